#pragma once

#include "document/commandlist.h"
#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpreterhost.h"
#include "interpreter/plotpresenter.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

namespace veldor {

struct CommandLine;

struct RenderOptions {
    QString input;
    QString output;
    int zoom = 100;
    bool trace = false;
    // Zoom and shift chosen so that the whole drawing fills the image.
    bool fit = false;

    // From a checked command line of the --render mode.
    static RenderOptions from(const CommandLine &commandLine);
};

// The window as the interpreter sees it when there is no window: the link
// is off, the Pen box is a flag, the caption a string the presenter writes.
class RenderHost : public InterpreterHost {
public:
    PackedLines lines;
    bool pen = true;
    int zoom = 100;
    QString caption;

    bool penDown() const override { return pen; }
    void setPenDown(bool down) override { pen = down; }
    int zoomPercent() const override { return zoom; }
    int lineCount() const override { return lines.count(); }
    QByteArray line(int index) const override;
};

// Draws a plot file without a window: loads it as Load does, executes every
// line as a run with the link off does (without the pauses) and writes the
// image; what the preview left out goes to `err`. Exit status: 0 done, 1 a line raised an error (the image is
// written as it stands), 2 the file could not be read or the image not
// written.
class PlotRenderer {
public:
    explicit PlotRenderer(const RenderOptions &options);

    int run(QTextStream &out, QTextStream &err);

    RenderHost host;
    Canvas canvas;
    Interpreter interpreter{host, canvas};
    PlotPresenter presenter{interpreter};
    // Executes a line of the list; replaceable in tests.
    std::function<void(Interpreter &, int index)> executeLine = [](Interpreter &in, int index) {
        in.ExecuteCommandLine(index);
    };

private:
    RenderOptions m_options;
};

} // namespace veldor
