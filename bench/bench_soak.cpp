// Soak run: a plot of 20,000 lines through the window's run loop against the
// virtual plotter with a fast drain. The run's pauses are kept in shape but
// run 50 times fast. Prints the time, the memory of the process at start and
// end, and whether the plotter received every line exactly once, in order.
#include "windows/plotrig.h"
#include "windows/bufferwindow.h"

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <cstdio>

using namespace veldor;
using namespace veldor::test;

namespace {

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const int speedUp = argc > 2 ? QByteArray(argv[2]).toInt() : 50;

    QList<QByteArray> list;
    list.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const int x = (i * 37) % 10000;
        const int y = (i * 91) % 7000;
        switch (i % 4) {
        case 0: list << "PU" + QByteArray::number(x) + ',' + QByteArray::number(y) + ';'; break;
        case 1: list << "PD" + QByteArray::number(x + 50) + ',' + QByteArray::number(y) + ',' + QByteArray::number(x + 50) + ',' + QByteArray::number(y + 50) + ';'; break;
        case 2: list << "PA" + QByteArray::number(y) + ',' + QByteArray::number(x % 7000) + ';'; break;
        default: list << "SP" + QByteArray::number(i % 8 + 1) + ';'; break;
        }
    }

    PlotRig rig(200000, speedUp);
    MainWindow &f = rig.f;
    VirtualPlotter &plotter = rig.plotter;
    // The reply timeout runs on the fast clock too; keep it a real second.
    rig.windows->bufferWindow->ReplyTimeout->setValue(std::min(60000, 1000 * speedUp));
    f.commandList().setItems(list);
    rig.openLinkFromFirstLine();

    const long rssStart = rssKb();
    QElapsedTimer t;
    t.start();
    if (!rig.run(3600 * 1000))
        std::printf("soak  the run did not end within an hour\n");
    const double seconds = t.elapsed() / 1000.0;

    const QByteArray expected = expectedWire(list);
    QElapsedTimer settle;
    settle.start();
    while (plotter.receivedLog().size() < expected.size() && settle.elapsed() < 5000)
        QThread::msleep(10);
    const long rssEnd = rssKb();
    const bool exact = plotter.receivedLog() == expected;

    std::printf("soak  %d lines in %.1f s (pauses %dx fast), %.0f lines/s\n", lines, seconds, speedUp,
                lines / seconds);
    std::printf("soak  memory at start %ld kB, at end %ld kB\n", rssStart, rssEnd);
    std::printf("soak  plotter log %s (%lld of %lld bytes), plotter error code %d\n",
                exact ? "holds every line once, in order" : "DIFFERS",
                static_cast<long long>(plotter.receivedLog().size()), static_cast<long long>(expected.size()),
                plotter.errorCode());
    if (!rig.errors.isEmpty())
        std::printf("soak  error: %s\n", rig.errors.first().toLocal8Bit().constData());
    return exact && rig.errors.isEmpty() && plotter.errorCode() == 0 ? 0 : 1;
}
