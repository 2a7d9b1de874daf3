#pragma once

#include <QByteArray>

namespace veldor {

// What the screen interpreter sees of the main window. The window
// implements it; tests implement it over plain fields and run the
// interpreter on a bare image.
class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;

    // The Pen check box: ticked = pen down.
    virtual bool penDown() const = 0;
    // Changes the box as a user's click would: when the state changes, the
    // box's click handler runs (and may raise, e.g. a failed send).
    virtual void setPenDown(bool down) = 0;
    // The size percentage of the zoom box.
    virtual int zoomPercent() const = 0;
    // The command list.
    virtual int lineCount() const = 0;
    virtual QByteArray line(int index) const = 0;
};

} // namespace veldor
