// The command line as a user on a machine without a display meets it:
// help, version, and every kind of bad command line, each with its exit
// code and its one line on standard error.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void modesPrintOnlyTheirOwnMessages();
};

namespace {

struct Result {
    // Stays -1 when the program does not finish in time or crashes, a value no test expects.
    int exitCode = -1;
    QString out;
    QString err;
};

// No display server, no runtime directory and no platform chosen: what a
// plotter's headless machine or a plain ssh session offers.
Result runBare(const QStringList &arguments)
{
    // Starts from the full environment and takes out only the display settings, so library paths
    // and the locale still reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELDOR_BIN_DIR "/src/veldor"), arguments);
    if (!p.waitForFinished(60000))
        return {};
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Rows with exit code 0 are matched against standard output, rows with 2 against standard error.
// The Czech fragments are the part of each message that tells one fault from another.
void TestCommandLine::rules_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // What standard output (for 0) or the one line of standard error (for
    // 2) must contain.
    QTest::addColumn<QString>("expected");

    const QString sample = QStringLiteral(VELDOR_FIXTURES "/sample.plt");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "veldor --render SOUBOR OBRÁZEK.png [--zoom P] [--fit] [--trace]";
    // Help wins even though --plot alone lacks its file and port.
    QTest::newRow("help, short, beside a mode") << QStringList{"--plot", "-h"} << 0 << "--threshold N";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "VELDOR 7341 1.0";
    // Qt takes these options for itself, so the program's own check must not report them as
    // unknown.
    QTest::newRow("Qt's own options pass") << QStringList{"-style", "fusion", "-reverse", "--version"} << 0
                                           << "VELDOR 7341 1.0";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "Neznámá volba 'bogus'";
    // Options are still checked after a file name, and a longer word that merely begins with
    // --stream is not taken for it.
    QTest::newRow("unknown option after a file") << QStringList{sample, "--streaming"} << 2 << "'streaming'";
    QTest::newRow("missing value") << QStringList{"--render", "a", "b.png", "--zoom"} << 2 << "Chybějící hodnota";
    // --trace takes no value, so giving it one with "=" is a fault and not silently ignored.
    QTest::newRow("value of a switch") << QStringList{"--render", "a", "b.png", "--trace=1"} << 2 << "--trace";
    QTest::newRow("zoom not a number") << QStringList{"--render", "a", "b.png", "--zoom", "x"} << 2 << "„x“ volby --zoom";
    // 1000 is the first value above the range and 0 in the next row the first below it. The two
    // rows also cover both spellings, a separate value and one after "=".
    QTest::newRow("zoom too large") << QStringList{"--render", "a", "b.png", "--zoom", "1000"} << 2 << "od 1 do 999";
    QTest::newRow("zoom too small") << QStringList{"--render", "a", "b.png", "--zoom=0"} << 2 << "od 1 do 999";
    QTest::newRow("threshold out of range") << QStringList{"--plot", sample, "--port", "/dev/null", "--threshold", "2000"}
                                            << 2 << "od 50 do 1024";
    // Zero is refused: the shortest wait that can be asked for is one second.
    QTest::newRow("wait limit out of range")
        << QStringList{"--plot", sample, "--port", "/dev/null", "--wait-limit", "0"} << 2 << "od 1 do 86400";
    QTest::newRow("stream without its mode") << QStringList{"--stream", sample} << 2 << "jen k --plot";
    // An option given with an empty value is refused just like one left out, which the next row
    // covers.
    QTest::newRow("empty port") << QStringList{"--plot", sample, "--port="} << 2 << "--port";
    QTest::newRow("no port") << QStringList{"--plot", sample} << 2 << "--port ZAŘÍZENÍ";
    QTest::newRow("render without output") << QStringList{"--render", "in.plt"} << 2 << "SOUBOR OBRÁZEK.png";
    // The command line would be complete without --zoom; the option is refused because it belongs
    // to the other mode.
    QTest::newRow("option of another mode") << QStringList{"--plot", sample, "--port", "/dev/null", "--zoom", "50"} << 2
                                            << "jen k --render";
    QTest::newRow("window option without its mode") << QStringList{"--threshold", "100", sample} << 2 << "jen k --plot";
    QTest::newRow("two modes") << QStringList{"--render", "--plot", "a", "b"} << 2 << "spolu";
    // One file on its own is for the window to open, so a second one has no place to go.
    QTest::newRow("two files for the window") << QStringList{sample, sample} << 2 << "jeden soubor";
}

void TestCommandLine::rules()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    const Result r = runBare(arguments);
    // Compared first, since a crash or a timeout gives -1 and would make the text checks below
    // misleading.
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
        // With the display variables removed, a complaint from Qt about a missing display would
        // land here and fail the row.
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        return;
    }
    // A bad command line leaves standard output empty, so a script that reads it never takes an
    // error for data.
    QVERIFY(r.out.isEmpty());
    // One line: the fault and where to read more.
    QVERIFY2(r.err.startsWith(QStringLiteral("veldor: ")) && r.err.count(QLatin1Char('\n')) == 1 &&
                 r.err.endsWith(QStringLiteral("veldor --help.\n")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(expected), qPrintable(r.err));
}

void TestCommandLine::modesPrintOnlyTheirOwnMessages()
{
    QTemporaryDir dir;
    const Result render =
        runBare({QStringLiteral("--render"), QStringLiteral(VELDOR_FIXTURES "/sample.plt"), dir.filePath("out.png")});
    QCOMPARE(render.exitCode, 0);
    // Without --trace a successful render is silent on both streams.
    QVERIFY2(render.err.isEmpty() && render.out.isEmpty(), qPrintable(render.err));

    const Result plot = runBare({QStringLiteral("--plot"), QStringLiteral(VELDOR_FIXTURES "/sample.plt"),
                                 QStringLiteral("--port"), QStringLiteral("/dev/veldor-none")});
    // The command line is valid and the run itself fails, hence 1 and not the 2 of a bad command
    // line.
    QCOMPARE(plot.exitCode, 1);
    // The whole of standard error is compared, so any extra line printed beside the program's own
    // message fails the test.
    QCOMPARE(plot.err, QStringLiteral("Can't open device /dev/veldor-none: zařízení neexistuje; zkontrolujte, že je "
                                      "připojené a že je název správný\n"));
}

// Needs only a QCoreApplication, so the test can itself run on a machine without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
