// veldor --plot: a whole list sent from the command line, as the Plotter
// button would, with its exit codes.
#include "plotter/virtualplotter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace veldor;

// Runs the built program as a child process. The successful and interrupted runs write to a
// VirtualPlotter, whose log of received bytes is compared with what the plot file should produce.
class TestCliPlot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plotsTheWholeList_data();
    void plotsTheWholeList();
    void waitForRoomIsNeverSilent();
    void stopSignalEndsOnALineBoundary();
    void failures_data();
    void failures();
};

namespace {

QString veldorExe() { return QStringLiteral(VELDOR_BIN_DIR "/src/veldor"); }

// The two text lines hold five commands, which is why the progress messages count to 5. The file
// is closed when f goes out of scope, so the content is on disk before the program starts.
QString writeSmallPlot(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("small.plt"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write("IN;SP1;PU100,100;PD200,200,300,100;\r\nPU;\r\n");
    return file;
}

// The buffer size limits how much room the plotter can report, and the drain rate decides how soon
// used room comes back.
VirtualPlotter::Options plotterOptions(int bufferBytes, int drainBytesPerSecond)
{
    VirtualPlotter::Options o;
    o.baudRate = 0;
    o.bufferBytes = bufferBytes;
    o.drainBytesPerSecond = drainBytesPerSecond;
    return o;
}

} // namespace

void TestCliPlot::plotsTheWholeList_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<QByteArray>("wire");
    // Each line after its query; IN and PU lift the pen box, PD lowers it.
    QTest::newRow("careful") << QStringList{"--threshold", "1000"}
                             << QByteArray("\x1b.B:IN;PU;\x1b.B:SP1;\x1b.B:PU100,100;\x1b.B:PD200,200,300,100;PD;"
                                           "\x1b.B:PU;PU;");
    // The buffer's size, its room, then every line at once.
    QTest::newRow("streaming") << QStringList{"--stream"}
                               << QByteArray("\x1b.L:\x1b.B:IN;PU;SP1;PU100,100;PD200,200,300,100;PD;PU;PU;");
}

void TestCliPlot::plotsTheWholeList()
{
    QFETCH(QStringList, mode);
    QFETCH(QByteArray, wire);
    QTemporaryDir dir;
    // An empty buffer of 1024 bytes offers more than the careful row's threshold of 1000, and the
    // fast drain soon restores that room after each line.
    VirtualPlotter plotter(plotterOptions(1024, 100000));
    plotter.start();

    QProcess p;
    p.start(veldorExe(),
            QStringList{QStringLiteral("--plot"), writeSmallPlot(dir), QStringLiteral("--port"), plotter.devicePath()}
                + mode);
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains("řádek 1 z 5\n") && err.contains("řádek 5 z 5\n"), err.constData());
    // Retried because the last bytes can still be on their way to the plotter's log when the
    // process has already exited.
    QTRY_COMPARE(plotter.receivedLog(), wire);
    QCOMPARE(plotter.errorCode(), 0);
}

void TestCliPlot::waitForRoomIsNeverSilent()
{
    // A plotter whose whole buffer is smaller than the threshold of 960.
    QTemporaryDir dir;
    // At most 512 bytes can ever be free, so the wait for 960 cannot succeed and only the limit of
    // 6 seconds ends it.
    VirtualPlotter plotter(plotterOptions(512, 100000));
    plotter.start();

    QProcess p;
    p.start(veldorExe(), {QStringLiteral("--plot"), writeSmallPlot(dir), QStringLiteral("--port"),
                          plotter.devicePath(), QStringLiteral("--wait-limit"), QStringLiteral("6")});
    QVERIFY2(p.waitForFinished(20000), "veldor --plot waits silently");
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // The line break after 960 marks the message printed while waiting; the final error checked
    // next ends its numbers with a full stop and names the option to change.
    QVERIFY2(err.contains(QStringLiteral("čekám na místo v bufferu plotteru: volných 512 bajtů, práh 960\n")),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("ani po 6 s")) && err.contains(QStringLiteral("volných 512 bajtů, práh 960."))
                 && err.contains(QStringLiteral("--threshold")),
             qPrintable(err));
    // Queries may be in the log, but no plot command may be sent while there is too little room.
    QVERIFY(!plotter.receivedLog().contains("IN;"));
}

void TestCliPlot::stopSignalEndsOnALineBoundary()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.plt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The commands come to 3780 bytes: 10 of 6 bytes, 90 of 8 and 300 of 10. With 1024 in the
    // buffer and 200 drained per second, the remaining 2756 need nearly 14 seconds.
    for (int i = 0; i < 400; ++i)
        f.write("PA" + QByteArray::number(i) + ',' + QByteArray::number(i) + ";\n");
    f.close();
    // A slow pen: the run is far from done when the signal comes.
    VirtualPlotter plotter(plotterOptions(1024, 200));
    plotter.start();

    for (const char *mode : {"--stream", "--threshold"}) {
        // Both modes share one plotter, so the first run's bytes must not be compared with the
        // second's.
        plotter.clearLog();
        QProcess p;
        QStringList args{QStringLiteral("--plot"), file, QStringLiteral("--port"), plotter.devicePath(),
                         QString::fromLatin1(mode)};
        if (QByteArray(mode) == "--threshold")
            args << QStringLiteral("50");
        p.start(veldorExe(), args);
        QByteArray err;
        // Reading removes the bytes from the process, so each retry appends to err; otherwise a
        // message split between two reads would be missed.
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("řádek 3 z 400"), 20000);
        p.terminate(); // SIGTERM
        QVERIFY(p.waitForFinished(10000));
        err += p.readAllStandardError();
        // The program catches the signal and leaves with its own exit code instead of being killed
        // by it.
        QCOMPARE(p.exitCode(), 130);
        QVERIFY2(err.contains("Přerušeno"), err.constData());
        QVERIFY(!err.contains("řádek 400 z 400"));
        // Whole lines only, each once and in order.
        QTest::qWait(200);
        QByteArray wire = plotter.receivedLog();
        // Removes the queries, which differ between the modes, so that one comparison serves both.
        wire.replace("\x1b.L:", "").replace("\x1b.B:", "");
        QVERIFY(wire.endsWith(';'));
        QByteArray expected;
        // Adds whole commands until the text is at least as long as the log. A log of 12 bytes
        // must be "PA0,0;PA1,1;"; one cut inside a command would end up shorter than the expected
        // text and fail.
        for (int i = 0; expected.size() < wire.size(); ++i)
            expected += "PA" + QByteArray::number(i) + ',' + QByteArray::number(i) + ';';
        QCOMPARE(wire, expected);
    }
}

void TestCliPlot::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("missing device") << QStringList{"--plot", VELDOR_FIXTURES "/sample.plt", "--port", "/dev/veldor-none"}
                                    << QByteArray("Can't open device /dev/veldor-none");
    // /dev/null exists, so the plot file is the only thing missing and the message must name it.
    QTest::newRow("missing file") << QStringList{"--plot", "/nonexistent.plt", "--port", "/dev/null"}
                                  << QByteArray("Cannot open file /nonexistent.plt");
}

void TestCliPlot::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QProcess p;
    p.start(veldorExe(), arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    // Only a part is compared, because the program may add advice after the name of the device.
    QVERIFY2(err.contains(message), err.constData());
}

QTEST_GUILESS_MAIN(TestCliPlot)
#include "tst_cliplot.moc"
