// A virtual HP-GL pen plotter on a pseudo-terminal: prints the device path
// it serves, then runs until interrupted (Ctrl+C) or terminated.
#include "common/errors.h"
#include "plotter/virtualplotter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

using veldor::VirtualPlotter;

namespace {

int intOption(const QCommandLineParser &parser, const QString &name, int fallback, int minimum)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok || v < minimum)
        throw veldor::Error(QStringLiteral("--%1: '%2' is not a number of at least %3")
                                .arg(name, parser.value(name))
                                .arg(minimum));
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    // Block the stop signals before the plotter's thread starts, so only
    // sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veldor-plotter"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Emulates an HP-GL pen plotter on a pseudo-terminal. Prints the device path, "
        "then serves it until stopped."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("buffer"), QStringLiteral("Input buffer size in bytes (default 1024)."), QStringLiteral("bytes")},
        {QStringLiteral("drain"),
         QStringLiteral("Drain the buffer at this many bytes per second instead of the pen's pace."),
         QStringLiteral("bytes/s")},
        {QStringLiteral("pen-speed"), QStringLiteral("Pen speed in cm/s (default 38)."), QStringLiteral("cm/s")},
        {QStringLiteral("reply-delay"), QStringLiteral("Delay before each answer (default 0)."), QStringLiteral("ms")},
        {QStringLiteral("baud"), QStringLiteral("Line speed to emulate; 0 for no pacing (default 9600)."),
         QStringLiteral("baud")},
        {QStringLiteral("log"), QStringLiteral("Write every byte received to this file."), QStringLiteral("file")},
        {QStringLiteral("link"), QStringLiteral("Also make this symbolic link to the device."), QStringLiteral("path")},
    });
    parser.process(app);

    VirtualPlotter::Options options;
    QString link;
    try {
        options.bufferBytes = intOption(parser, QStringLiteral("buffer"), options.bufferBytes, 1);
        options.drainBytesPerSecond = intOption(parser, QStringLiteral("drain"), 0, 1);
        options.penSpeedCmPerSecond = intOption(parser, QStringLiteral("pen-speed"), 38, 1);
        options.replyDelayMs = intOption(parser, QStringLiteral("reply-delay"), 0, 0);
        options.baudRate = intOption(parser, QStringLiteral("baud"), options.baudRate, 0);
        options.logFile = parser.value(QStringLiteral("log"));
        link = parser.value(QStringLiteral("link"));
    } catch (const veldor::Error &e) {
        std::fprintf(stderr, "veldor-plotter: %s\n", e.what());
        return 2;
    }

    VirtualPlotter plotter(options);
    try {
        plotter.start();
    } catch (const veldor::Error &e) {
        std::fprintf(stderr, "veldor-plotter: %s\n", e.what());
        return 1;
    }
    const QByteArray device = plotter.devicePath().toLocal8Bit();
    if (!link.isEmpty()) {
        QFile::remove(link);
        if (::symlink(device.constData(), link.toLocal8Bit().constData()) != 0) {
            std::perror("veldor-plotter: symlink");
            return 1;
        }
    }
    std::printf("%s\n", device.constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    const VirtualPlotter::Timing timing = plotter.timing();
    const qsizetype received = plotter.receivedLog().size();
    const int error = plotter.errorCode();
    plotter.stop();
    std::fprintf(stderr,
                 "veldor-plotter: received %lld bytes; plotted for %.1f s, of which the buffer stood empty %.1f s; "
                 "error code %d\n",
                 static_cast<long long>(received), timing.workSeconds, timing.idleSeconds, error);
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}
