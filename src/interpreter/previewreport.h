#pragma once

#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpreterhost.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veldor {

// The mapping that makes the whole drawing of the host's lines fill the
// image with a small margin, keeping the aspect: the lines are executed
// from the start values on a canvas that only measures (up to the first
// line that raises). Nothing drawn gives nullopt.
std::optional<ViewFit> fitDrawingToImage(const InterpreterHost &lines);

// What a run's preview did not show, one sentence each: nothing drawn at
// all, or all of it off the image; and the instructions it left out
// ("Náhled vynechal: RR 21×, AR 3×"). Empty when everything showed.
// `fitSwitch` names what shows the whole drawing; `wholeRun` is false for a
// single step, which need not draw.
QStringList previewNotes(const Interpreter &interpreter, const Canvas &canvas, const QString &fitSwitch,
                         bool wholeRun = true);

} // namespace veldor
