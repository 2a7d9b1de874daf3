#pragma once
// The window's run loop against the virtual plotter, with the run's pauses
// kept in shape but running fast. Shared by the end-to-end test and the
// soak benchmark.

#include "common/errors.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"
#include "plotter/expectedwire.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "plotter/virtualplotter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringList>
#include <QThread>
#include <memory>

namespace veldor::test {

// Real sleeps and a real clock, both running speedUp times fast, so the run
// keeps its shape (query, pause, reply, line, pause) in a fraction of the time.
class FastPump : public Pump {
public:
    explicit FastPump(int speedUp) : m_speedUp(speedUp) { m_clock.start(); }
    void sleepMs(int ms) override { QThread::usleep(static_cast<unsigned long>(ms) * 1000 / m_speedUp); }
    qint64 nowMs() override { return m_clock.elapsed() * m_speedUp; }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        Pump::singleShot(ms / m_speedUp, context, std::move(fn));
    }

private:
    int m_speedUp;
    QElapsedTimer m_clock;
};

// A started virtual plotter with a fast pen (the link is what is tested),
// the fast pump, and the windows, with the errors they would show kept.
struct PlotRig {
    VirtualPlotter plotter;
    FastPump pump;
    QStringList errors;
    std::unique_ptr<Windows> windows;
    MainWindow &f;

    PlotRig(int drainBytesPerSecond, int speedUp)
        : plotter(fastPen(drainBytesPerSecond)), pump(speedUp), windows(start()), f(*windows->mainWindow)
    {
    }
    ~PlotRig() { settle(); }

    // Opens the plotter's device, ticks Com and puts the focus item on the
    // first line, so that the run goes from there to the end.
    void openLinkFromFirstLine()
    {
        f.serialPort->PortOpen(plotter.devicePath());
        f.setComChecked(true);
        f.commandListView->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::ClearAndSelect);
    }
    // Presses Plotter and lets the event loop run until the run has ended;
    // false when it has not within timeoutMs.
    bool run(int timeoutMs)
    {
        ErrorBoundary::run([this] { f.PlotterClick(); });
        QElapsedTimer t;
        t.start();
        while (f.runEngine().isRunning() && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !f.runEngine().isRunning();
    }
    // The real pump and the window's own error box again.
    void settle()
    {
        Pump::setInstance(nullptr);
        ErrorBoundary::resetReporter();
    }

private:
    static VirtualPlotter::Options fastPen(int drainBytesPerSecond)
    {
        VirtualPlotter::Options o;
        o.drainBytesPerSecond = drainBytesPerSecond;
        o.baudRate = 0;
        return o;
    }
    std::unique_ptr<Windows> start()
    {
        plotter.start();
        Pump::setInstance(&pump);
        ErrorBoundary::setReporter([this](const QString &m) { errors << m; });
        return createWindows();
    }
};

} // namespace veldor::test
