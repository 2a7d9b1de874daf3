#pragma once

#include <QString>

namespace veldor {

class Interpreter;

// The window caption and the mouse read-out, formatted from the
// interpreter's plot state. The interpreter keeps the state; the texts
// the user reads from it are made here.
namespace CaptionPresenter {

// The caption after a drawing command: the pen position, radius and
// the two angles of the last arc.
QString statusCaption(const Interpreter &plot);
// The caption a circle without a chord angle leaves: both ends of the
// pen's last move, then radius and angles.
QString circleCaption(const Interpreter &plot);
// The status caption followed by the mouse position over the image, in
// image pixels (x is the column, y the row).
QString mouseReadout(const Interpreter &plot, int x, int y);

} // namespace CaptionPresenter

} // namespace veldor
