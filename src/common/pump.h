#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace veldor {

// The one seam for time: every fixed pause of the program and every
// "let the message queue run" goes through here, so tests of the run loop
// can replace real sleeping with a simulated clock.
class Pump {
public:
    virtual ~Pump() = default;
    // Blocks the GUI thread for the given milliseconds.
    virtual void sleepMs(int ms);
    // Lets the message queue run once (events posted so far are handled).
    virtual void processEvents();
    // Milliseconds on this pump's clock; used for timeouts.
    virtual qint64 nowMs();
    // Calls fn once, ms milliseconds from now on this pump's clock, from the
    // event loop; not at all once context is gone. What drives the run:
    // nothing waits, the next step is called when it is due.
    virtual void singleShot(int ms, QObject *context, std::function<void()> fn);

    static Pump &instance();
    // Installs a pump (not owned); nullptr restores the real one.
    static void setInstance(Pump *pump);
};

inline void sleepMs(int ms) { Pump::instance().sleepMs(ms); }
inline void processMessages() { Pump::instance().processEvents(); }
inline void callLater(int ms, QObject *context, std::function<void()> fn)
{
    Pump::instance().singleShot(ms, context, std::move(fn));
}

} // namespace veldor
