#include "interpreter/interpreter.h"

namespace veldor {

Interpreter::Interpreter(InterpreterHost &host, Canvas &canvas) : m_host(host), m_canvas(canvas) {}

void Interpreter::ExecuteCommandLine() { CurrentLine = m_host.line(CurrentIndex); }
void Interpreter::UpdateStatusCaption() {}
void Interpreter::Image1MouseMove(int, int) {}
void Interpreter::FormCreate(const QColor &windowColour) { m_canvas.image().fill(windowColour); }
void Interpreter::SelectPenColour(const QColor &colour)
{
    m_canvas.setPenColor(colour);
    m_canvas.setBrushColor(colour);
}
void Interpreter::ClearScreen(const QColor &windowColour) { m_canvas.image().fill(windowColour); }

} // namespace veldor
