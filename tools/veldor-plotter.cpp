// A virtual HP-GL pen plotter on a pseudo-terminal: prints the device path
// it serves, then runs until interrupted (Ctrl+C) or terminated.
#include "common/errors.h"
#include "common/translations.h"
#include "plotter/virtualplotter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

using veldor::VirtualPlotter;

namespace {

// Returns the fallback unchecked when the option is absent; only a value given on the command line
// is tested against minimum. With minimum 1, "5" returns 5, while "0", "abc" and an empty value
// all throw a veldor::Error, which main turns into exit status 2.
int intOption(const QCommandLineParser &parser, const QString &name, int fallback, int minimum)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    // The two-argument arg() fills %1 with the option name and %2 with the rejected text; the
    // second arg() then fills %3 with the minimum.
    if (!ok || v < minimum)
        throw veldor::Error(QStringLiteral("Hodnota „%2“ volby --%1 není celé číslo, nejméně %3.")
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
    // New threads inherit the mask of the thread that creates them, so this has to come before
    // plotter.start(). A stop signal that arrives during startup stays pending and makes sigwait
    // return at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veldor-plotter"));
    veldor::installCzechTranslations();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Napodobuje perový plotter HP-GL na pseudoterminálu. Vypíše cestu k zařízení "
        "a obsluhuje ho, dokud není zastaven."));
    // Declared by hand so that its description is in Czech. parse() gives it no special treatment,
    // hence the isSet(help) test below.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Vypíše tuto nápovědu."));
    parser.addOption(help);
    parser.addOptions({
        {QStringLiteral("buffer"), QStringLiteral("Velikost vstupního bufferu v bajtech (výchozí 1024)."),
         QStringLiteral("bajty")},
        {QStringLiteral("drain"),
         QStringLiteral("Buffer se vyprazdňuje tolika bajty za sekundu místo tempem pera."), QStringLiteral("bajty/s")},
        {QStringLiteral("pen-speed"), QStringLiteral("Rychlost pera v cm/s (výchozí 38)."), QStringLiteral("cm/s")},
        {QStringLiteral("reply-delay"), QStringLiteral("Prodleva před každou odpovědí (výchozí 0)."),
         QStringLiteral("ms")},
        {QStringLiteral("baud"), QStringLiteral("Napodobená rychlost linky; 0 bez omezení (výchozí 9600)."),
         QStringLiteral("baud")},
        {QStringLiteral("log"), QStringLiteral("Každý přijatý bajt zapíše do tohoto souboru."), QStringLiteral("soubor")},
        {QStringLiteral("link"), QStringLiteral("Vytvoří k zařízení i tento symbolický odkaz."), QStringLiteral("cesta")},
    });
    // parse() only reports failure and leaves printing and exiting to main, unlike process().
    // Status 2 marks command line errors, 1 a failure to start or to create the link.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "veldor-plotter: %s Nápovědu vypíše veldor-plotter --help.\n",
                     parser.errorText().toLocal8Bit().constData());
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    VirtualPlotter::Options options;
    QString link;
    try {
        // The struct's own default serves as the fallback, so leaving out --buffer keeps it;
        // --baud works the same way.
        options.bufferBytes = intOption(parser, QStringLiteral("buffer"), options.bufferBytes, 1);
        // The fallback 0 lies below the minimum 1, so 0 reaches the plotter only when --drain is
        // absent; an explicit "--drain 0" is rejected.
        options.drainBytesPerSecond = intOption(parser, QStringLiteral("drain"), 0, 1);
        options.penSpeedCmPerSecond = intOption(parser, QStringLiteral("pen-speed"), 38, 1);
        options.replyDelayMs = intOption(parser, QStringLiteral("reply-delay"), 0, 0);
        options.baudRate = intOption(parser, QStringLiteral("baud"), options.baudRate, 0);
        options.logFile = parser.value(QStringLiteral("log"));
        // An option that was not given yields an empty string, which the checks below take as no
        // link wanted.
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
        // symlink() fails if the name already exists, so a link left by an earlier run has to go
        // first.
        QFile::remove(link);
        if (::symlink(device.constData(), link.toLocal8Bit().constData()) != 0) {
            std::fprintf(stderr, "veldor-plotter: odkaz %s nelze vytvořit: %s\n", link.toLocal8Bit().constData(),
                     std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", device.constData());
    // Stdout is fully buffered when piped, so without the flush a script waiting for the path
    // would get nothing until exit.
    std::fflush(stdout);

    int signal = 0;
    // The main thread sleeps here instead of running a Qt event loop. Which signal arrived makes
    // no difference to the shutdown.
    sigwait(&stopSignals, &signal);
    // The figures are copied before stop() and printed after it.
    const VirtualPlotter::Timing timing = plotter.timing();
    const qsizetype received = plotter.receivedLog().size();
    const int error = plotter.errorCode();
    plotter.stop();
    // The summary goes to stderr, so stdout carries only the device path during a run.
    std::fprintf(stderr,
                 "veldor-plotter: přijato %lld bajtů; kreslení trvalo %.1f s, z toho buffer stál prázdný %.1f s; "
                 "kód chyby %d\n",
                 static_cast<long long>(received), timing.workSeconds, timing.idleSeconds, error);
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}
