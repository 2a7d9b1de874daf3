/*
 * Supplies real time behind the Pump interface, reached through one replaceable pointer that
 * starts at the real pump.
 */
#include "common/pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace veldor {

void Pump::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void Pump::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

qint64 Pump::nowMs()
{
    // The clock starts with the first call, so only differences between two readings mean
    // anything.
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

void Pump::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    // Precise: the 3 ms pause of a run without the link must stay 3 ms.
    QTimer::singleShot(qMax(0, ms), Qt::PreciseTimer, context, std::move(fn));
}

namespace {
Pump *realPump()
{
    static Pump p;
    return &p;
}
Pump *&current()
{
    static Pump *p = realPump();
    return p;
}
} // namespace

Pump &Pump::instance() { return *current(); }
// Only the pointer is kept: an installed pump must stay alive until another takes its place.
void Pump::setInstance(Pump *pump) { current() = pump ? pump : realPump(); }

} // namespace veldor
