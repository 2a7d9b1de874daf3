#pragma once

#include "interpreter/canvas.h"
#include "interpreter/interpreterhost.h"

#include <QByteArray>
#include <QColor>
#include <QString>

namespace veldor {

// The screen interpreter: executes one command line of the list on the
// canvas. State, mapping and caption, parsing and dispatch, the handlers.
class Interpreter {
public:
    Interpreter(InterpreterHost &host, Canvas &canvas);

    // Index in the command list of the line to execute; set by the caller.
    int CurrentIndex = 0;
    // The line last taken from the list.
    QByteArray CurrentLine;

    // Executes line CurrentIndex of the list. Raises Error on a bad
    // parameter or index.
    void ExecuteCommandLine();

    // Writes the status caption into the window title.
    void UpdateStatusCaption();
    // Mouse read-out over the image, in image pixels.
    void Image1MouseMove(int x, int y);

    // The interpreter's part of the window's creation: fills the image
    // with the window colour and sets the start values.
    void FormCreate(const QColor &windowColour);
    // The screen side of Clear: wipes the image in the window colour and
    // resets canvas, position, figure values, mapping, ticks and width.
    void ClearScreen(const QColor &windowColour);

    // The pen controls' colour change: canvas pen and brush colour and
    // PenColor, as SP sets them.
    void SelectPenColour(const QColor &colour);

    Canvas &canvas() { return m_canvas; }

private:
    InterpreterHost &m_host;
    Canvas &m_canvas;
};

} // namespace veldor
