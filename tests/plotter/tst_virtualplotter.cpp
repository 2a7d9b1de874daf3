// The virtual plotter as a black box: a client on its pseudo-terminal sends
// bytes and reads answers, as the program's port would.
#include "plotter/ptypeer.h"
#include "plotter/virtualplotter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace veldor;
using veldor::test::DeviceClient;
using veldor::test::escQuery;

namespace {

VirtualPlotter::Options fastLink()
{
    VirtualPlotter::Options o;
    o.baudRate = 0; // no line pacing unless a test is about it
    return o;
}

} // namespace

class TestVirtualPlotter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersQueries_data();
    void answersQueries();
    void queriesNeverEnterBuffer();
    void bufferFillsAndDrains();
    void idleTimeCountsGapsOnly();
    void overflowLosesDataAndSetsError16();
    void unknownInstructionSetsError11();
    void drainsAtPenPace();
    void longPolylineDrawnAsItComes();
    void initialiseTravelsHome_data();
    void initialiseTravelsHome();
    void replyDelay();
    void pacesInputAtBaudRate();
    void logFileHoldsEveryByte();
    void commandLineTool();
};

void TestVirtualPlotter::answersQueries_data()
{
    QTest::addColumn<int>("bufferBytes");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("ESC.B: free") << 1024 << escQuery('B') << QByteArray("1024\r");
    QTest::newRow("ESC.L: size") << 1024 << escQuery('L') << QByteArray("1024\r");
    QTest::newRow("ESC.O: empty") << 1024 << escQuery('O') << QByteArray("8\r");
    QTest::newRow("ESC.E: none") << 1024 << escQuery('E') << QByteArray("0\r");
    QTest::newRow("ESC.B without colon") << 1024 << QByteArray("\x1b.B") << QByteArray("1024\r");
    QTest::newRow("small buffer free") << 255 << escQuery('B') << QByteArray("255\r");
    QTest::newRow("small buffer size") << 60 << escQuery('L') << QByteArray("60\r");
    QTest::newRow("two at once") << 1024 << (escQuery('L') + escQuery('O')) << QByteArray("1024\r8\r");
}

void TestVirtualPlotter::answersQueries()
{
    QFETCH(int, bufferBytes);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, answer);
    VirtualPlotter::Options o = fastLink();
    o.bufferBytes = bufferBytes;
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QVERIFY(client.isValid());
    QVERIFY(client.write(query));
    QByteArray got;
    while (got.count('\r') < answer.count('\r')) {
        const QByteArray r = client.readReply();
        if (r.isEmpty())
            break;
        got += r;
    }
    QCOMPARE(got, answer);
}

void TestVirtualPlotter::queriesNeverEnterBuffer()
{
    VirtualPlotter plotter(fastLink());
    plotter.setViewPressed(true); // nothing drains
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QVERIFY(client.write("PU;"));
    // More query bytes than the buffer holds: none of them may take room.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(client.ask(escQuery('B')), 1021);
    QCOMPARE(client.ask(escQuery('E')), 0);
}

void TestVirtualPlotter::bufferFillsAndDrains()
{
    VirtualPlotter::Options o = fastLink();
    o.drainBytesPerSecond = 2000;
    VirtualPlotter plotter(o);
    plotter.setViewPressed(true);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    const QByteArray data = QByteArray("PA10,10;").repeated(50); // 400 bytes
    QVERIFY(client.write(data));
    QTRY_COMPARE(client.ask(escQuery('B')), 1024 - 400);
    // Held by VIEW, not empty: bit 16 alone.
    QCOMPARE(client.ask(escQuery('O')), 16);
    plotter.setViewPressed(false);
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('B')), 1024, 2000);
    QCOMPARE(client.ask(escQuery('O')), 8);
    plotter.setPaperLeverRaised(true);
    QCOMPARE(client.ask(escQuery('O')), 40);
}

void TestVirtualPlotter::idleTimeCountsGapsOnly()
{
    VirtualPlotter::Options o = fastLink();
    o.drainBytesPerSecond = 2000;
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    // 0.1 s of work, a 0.4 s gap, 0.1 s of work, then quiet.
    QVERIFY(client.write(QByteArray("PA10,10;").repeated(25)));
    QTest::qWait(500);
    QVERIFY(client.write(QByteArray("PA10,10;").repeated(25)));
    QTest::qWait(400);
    const VirtualPlotter::Timing t = plotter.timing();
    QVERIFY2(t.idleSeconds > 0.25 && t.idleSeconds < 0.5, qPrintable(QString::number(t.idleSeconds)));
    // The quiet after the last work is no gap.
    QVERIFY2(t.workSeconds > 0.45 && t.workSeconds < 0.8, qPrintable(QString::number(t.workSeconds)));
}

void TestVirtualPlotter::overflowLosesDataAndSetsError16()
{
    VirtualPlotter::Options o = fastLink();
    o.bufferBytes = 64;
    o.drainBytesPerSecond = 1000;
    VirtualPlotter plotter(o);
    plotter.setViewPressed(true);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QByteArray sent;
    for (int i = 0; i < 10; ++i)
        sent += "PA" + QByteArray::number(i) + ",12345;";
    QVERIFY(sent.size() > 64);
    QVERIFY(client.write(sent));
    QTRY_COMPARE(plotter.receivedLog().size(), sent.size());
    QCOMPARE(client.ask(escQuery('B')), 0);
    QCOMPARE(client.ask(escQuery('E')), 16);
    QCOMPARE(client.ask(escQuery('E')), 0); // reading the error clears it
    // What overflowed is gone: after draining the plotter is empty at once,
    // it did not keep the excess somewhere.
    plotter.setViewPressed(false);
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('B')), 64, 2000);
    QTest::qWait(100);
    QCOMPARE(client.ask(escQuery('B')), 64);
    // The log holds everything that arrived, lost bytes included, in order.
    const QByteArray log = plotter.receivedLog();
    QVERIFY(log.startsWith(sent));
    QVERIFY(log.mid(sent.size()).startsWith(escQuery('B') + escQuery('E') + escQuery('E')));
}

void TestVirtualPlotter::unknownInstructionSetsError11()
{
    VirtualPlotter plotter(fastLink());
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QVERIFY(client.write(escQuery('W')));
    QCOMPARE(client.ask(escQuery('E')), 11);
    QCOMPARE(client.ask(escQuery('E')), 0);
    // Handshake settings with parameters are accepted quietly.
    QVERIFY(client.write("\x1b.@1024;0:\x1b.M10;13:"));
    QCOMPARE(client.ask(escQuery('E')), 0);
    // Only the ESC. pair of the unknown instruction is dropped: "W:" is data.
    QCOMPARE(client.ask(escQuery('B')), 1022);
    QVERIFY(client.write(escQuery('K'))); // discard the buffer
    QCOMPARE(client.ask(escQuery('B')), 1024);
}

void TestVirtualPlotter::drainsAtPenPace()
{
    VirtualPlotter plotter(fastLink());
    plotter.start();
    DeviceClient client(plotter.devicePath());
    // 15200 plotter units is 38 cm: one second of pen travel.
    QVERIFY(client.write("PU0,0;PD15200,0;"));
    QTest::qWait(300);
    QVERIFY(client.ask(escQuery('B')) < 1024);
    QCOMPARE(client.ask(escQuery('O')), 0);
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('B')), 1024, 3000);
}

void TestVirtualPlotter::longPolylineDrawnAsItComes()
{
    VirtualPlotter::Options o = fastLink();
    o.bufferBytes = 256;
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    // A short unfinished instruction waits for the rest.
    QVERIFY(client.write("PA1,2,"));
    QTest::qWait(200);
    QCOMPARE(client.ask(escQuery('B')), 250);
    QVERIFY(client.write("3,4;"));
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('B')), 256, 2000);
    // One longer than half the buffer is drawn by its pairs before its ';'
    // comes, so a sender can hand it over in pieces.
    QByteArray first = "PD";
    for (int i = 0; first.size() < 200; ++i)
        first += QByteArray::number(100 + i) + ",200,";
    QVERIFY(client.write(first));
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('B')), 256, 3000);
    QVERIFY(client.write("300,400;"));
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('B')), 256, 2000);
    QCOMPARE(plotter.errorCode(), 0);
}

void TestVirtualPlotter::initialiseTravelsHome_data()
{
    QTest::addColumn<QByteArray>("plot");
    QTest::addColumn<double>("seconds"); // pen travel at 38 cm/s
    // 3040 plotter units take 0.2 s.
    QTest::newRow("IN from a point off the axes") << QByteArray("PU1824,2432;IN;") << 0.4;
    QTest::newRow("moves after IN start at the origin") << QByteArray("PU3040,0;IN;PA3040,0;") << 0.6;
}

// IN sends the pen back to the origin: it costs drawing time like any move,
// and the next absolute move starts from there.
void TestVirtualPlotter::initialiseTravelsHome()
{
    QFETCH(QByteArray, plot);
    QFETCH(double, seconds);
    VirtualPlotter::Options o = fastLink();
    o.instructionCostMs = 0;
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QVERIFY(client.write(plot));
    QTRY_COMPARE_WITH_TIMEOUT(client.ask(escQuery('O')), 8, 3000);
    const double work = plotter.timing().workSeconds;
    // Late polling can only add time.
    QVERIFY2(work > seconds - 0.04 && work < seconds + 0.3, qPrintable(QString::number(work)));
}

void TestVirtualPlotter::replyDelay()
{
    VirtualPlotter::Options o = fastLink();
    o.replyDelayMs = 200;
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QVERIFY(client.write(escQuery('L')));
    QCOMPARE(client.readReply(50), QByteArray());
    QCOMPARE(client.readReply(1000), QByteArray("1024\r"));
}

void TestVirtualPlotter::pacesInputAtBaudRate()
{
    VirtualPlotter::Options o;
    o.baudRate = 9600; // about 960 bytes a second
    o.drainBytesPerSecond = 100000;
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QVERIFY(client.write(QByteArray(480, 'x')));
    QTest::qWait(150);
    QVERIFY2(plotter.receivedLog().size() < 300, QByteArray::number(plotter.receivedLog().size()));
    QTRY_COMPARE_WITH_TIMEOUT(plotter.receivedLog().size(), 480, 3000);
}

void TestVirtualPlotter::logFileHoldsEveryByte()
{
    QTemporaryDir dir;
    VirtualPlotter::Options o = fastLink();
    o.logFile = dir.filePath(QStringLiteral("received.bin"));
    VirtualPlotter plotter(o);
    plotter.start();
    DeviceClient client(plotter.devicePath());
    QByteArray sent = "IN;SP1;PA0,0;\r\n" + escQuery('B') + "PD100,100;" + QByteArray(1, '\xe0') + "PU;";
    QVERIFY(client.write(sent));
    QTRY_COMPARE(plotter.receivedLog(), sent);
    plotter.stop();
    QFile f(o.logFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), sent);
}

void TestVirtualPlotter::commandLineTool()
{
    QProcess tool;
    tool.start(QStringLiteral(VELDOR_BIN_DIR "/tools/veldor-plotter"),
               {QStringLiteral("--buffer"), QStringLiteral("512"), QStringLiteral("--reply-delay"),
                QStringLiteral("5")});
    QVERIFY(tool.waitForStarted());
    QVERIFY(tool.waitForReadyRead(3000));
    const QString path = QString::fromLocal8Bit(tool.readLine()).trimmed();
    QVERIFY2(path.startsWith(QLatin1String("/dev/")), qPrintable(path));
    {
        DeviceClient client(path);
        QVERIFY(client.isValid());
        QCOMPARE(client.ask(escQuery('L')), 512);
        QCOMPARE(client.ask(escQuery('B')), 512);
    }
    tool.terminate();
    QVERIFY(tool.waitForFinished(3000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    QProcess bad;
    bad.start(QStringLiteral(VELDOR_BIN_DIR "/tools/veldor-plotter"), {QStringLiteral("--buffer"), QStringLiteral("x")});
    QVERIFY(bad.waitForFinished(3000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("--buffer"));
}

QTEST_GUILESS_MAIN(TestVirtualPlotter)
#include "tst_virtualplotter.moc"
