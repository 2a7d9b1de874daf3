// veldor --plot: a whole list sent from the command line, as the Plotter
// button would, with its exit codes.
#include "plotter/virtualplotter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace veldor;

// Runs the built program as a separate process and judges it from outside: by exit code, by
// standard error and by what the simulated plotter received.
class TestCliPlot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plotsTheWholeList();
    void failures_data();
    void failures();
};

namespace {

QString veldorExe() { return QStringLiteral(VELDOR_BIN_DIR "/src/veldor"); }

} // namespace

void TestCliPlot::plotsTheWholeList()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("small.plt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Five commands on two lines of the file. The progress text checked below counts to 5, so it
    // counts commands, not file lines.
    f.write("IN;SP1;PU100,100;PD200,200,300,100;\r\nPU;\r\n");
    // Closing writes out the buffered bytes before the other process opens the file.
    f.close();
    VirtualPlotter::Options o;
    o.baudRate = 0;
    o.drainBytesPerSecond = 100000;
    VirtualPlotter plotter(o);
    plotter.start();

    QProcess p;
    p.start(veldorExe(), {QStringLiteral("--plot"), file, QStringLiteral("--port"), plotter.devicePath(),
                          QStringLiteral("--threshold"), QStringLiteral("1000")});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 0);
    // Compared as the bytes of this source's literals, so the program has to write its messages in
    // the same encoding.
    QVERIFY2(err.contains("řádek 1 z 5\n") && err.contains("řádek 5 z 5\n"), err.constData());
    // Each line after its query; IN and PU lift the pen box, PD lowers it.
    QTRY_COMPARE(plotter.receivedLog(),
                 QByteArray("\x1b.B:IN;PU;\x1b.B:SP1;\x1b.B:PU100,100;\x1b.B:PD200,200,300,100;PD;\x1b.B:PU;PU;"));
    // Read only after the log is complete, so it covers the whole list.
    QCOMPARE(plotter.errorCode(), 0);
}

// The column names and types must match the QFETCH calls in failures(). Each row has one wrong
// argument: the first names a list from the fixtures and a missing device, the second a missing
// list and a device path that exists.
void TestCliPlot::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("missing device") << QStringList{"--plot", VELDOR_FIXTURES "/sample.plt", "--port", "/dev/veldor-none"}
                                    << QByteArray("Can't open device /dev/veldor-none");
    QTest::newRow("missing file") << QStringList{"--plot", "/nonexistent.plt", "--port", "/dev/null"}
                                  << QByteArray("Cannot open file /nonexistent.plt");
}

// Runs once per row. Both failures must end with exit code 1, and the message may stand among
// other output.
void TestCliPlot::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QProcess p;
    p.start(veldorExe(), arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains(message), err.constData());
}

// No widgets are used here, so the test needs no display.
QTEST_GUILESS_MAIN(TestCliPlot)
#include "tst_cliplot.moc"
