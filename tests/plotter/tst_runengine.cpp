// The run engine on the simulated clock against a scripted link: the
// careful mode's timing and faults, the streaming mode's accounting (the
// reserve, lines that exactly fit, long lines in pieces, the output buffer),
// Stop at each step, an unplugged link and the limit of a wait for room.
#include "expectedwire.h"
#include "fakepump.h"
#include "scriptedlink.h"

#include "common/errors.h"
#include "document/commandlist.h"
#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "plotter/linkhost.h"
#include "plotter/runengine.h"

#include <QSignalSpy>
#include <QTest>

using namespace veldor;
using namespace veldor::test;

namespace {

using Replies = QList<ScriptedLink::Reply>;

QList<QByteArray> moves(int n)
{
    QList<QByteArray> lines;
    for (int i = 0; i < n; ++i)
        lines << "PA" + QByteArray::number(i) + ',' + QByteArray::number(i) + ';';
    return lines;
}

// A mix that moves the pen box too, of lengths from 4 to about 40 bytes.
QList<QByteArray> drawing(int n)
{
    QList<QByteArray> lines;
    for (int i = 0; i < n; ++i) {
        const QByteArray x = QByteArray::number((i * 37) % 10000), y = QByteArray::number((i * 91) % 7000);
        switch (i % 4) {
        case 0: lines << "PU" + x + ',' + y + ';'; break;
        case 1: lines << "PD" + x + ',' + y + ',' + y + ',' + x + ',' + x + ',' + x + ';'; break;
        case 2: lines << "PA" + y + ',' + x + ';'; break;
        default: lines << "SP" + QByteArray::number(i % 8 + 1) + ';'; break;
        }
    }
    return lines;
}

// A line far longer than a small buffer: PD with many coordinate pairs.
QByteArray longPolyline(int pairs)
{
    QByteArray line = "PD";
    for (int i = 0; i < pairs; ++i)
        line += QByteArray::number(1000 + i) + ',' + QByteArray::number(2000 + i) + (i + 1 < pairs ? "," : ";");
    return line;
}

// The engine with the screen interpreter, the window-less host and the
// scripted link, on the simulated clock.
struct EngineRig {
    FakePump pump;
    CommandList list;
    ScriptedLink link;
    LinkHost host{list, link};
    Canvas canvas;
    Interpreter in{host, canvas};
    int threshold = 960;
    bool linkOn = true;
    RunEngine engine{in, list, link, controls()};
    QStringList errors;
    QList<RunEngine::End> ends;
    qint64 endedAtMs = -1;

    EngineRig()
    {
        Pump::setInstance(&pump);
        ErrorBoundary::setReporter([this](const QString &m) { errors << m; });
        in.startAfresh(Qt::white);
        QObject::connect(&engine, &RunEngine::finished, &engine, [this](RunEngine::End end) {
            ends << end;
            endedAtMs = pump.clockMs;
        });
    }
    ~EngineRig()
    {
        Pump::setInstance(nullptr);
        ErrorBoundary::resetReporter();
    }
    RunEngine::Controls controls()
    {
        RunEngine::Controls c;
        c.linkOn = [this] { return linkOn; };
        c.threshold = [this] { return threshold; };
        c.replyTimeoutMs = [] { return 1000; };
        return c;
    }
    // Runs the whole list; false when the run has not ended within the
    // simulated limit.
    bool run(RunEngine::Mode mode, qint64 limitMs = 3600 * 1000)
    {
        engine.setMode(mode);
        ErrorBoundary::run([this] { engine.start(0, list.count()); });
        return pump.runUntil([this] { return !engine.isRunning(); }, limitMs);
    }
    // The replies for each query in turn; the last list answers the rest.
    void answerInTurn(QList<Replies> turns, int bufferSize = 1024)
    {
        auto queue = std::make_shared<QList<Replies>>(std::move(turns));
        link.script = [queue, bufferSize](char letter, int freeBytes) -> Replies {
            if (letter == 'L')
                return {{0, QByteArray::number(bufferSize) + '\r'}};
            Q_UNUSED(freeBytes);
            return queue->size() > 1 ? queue->takeFirst() : queue->value(0);
        };
    }
    // "time:bytes" for each write, queries as "?".
    QByteArray timeline() const
    {
        QByteArrayList parts;
        for (const ScriptedLink::Write &w : link.writes)
            parts << QByteArray::number(w.atMs) + ':' + QByteArray(w.bytes).replace("\x1b.B:", "?");
        return parts.join(' ');
    }
};

} // namespace

class TestRunEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void carefulTiming_data();
    void carefulTiming();
    void pauseFollowsTheLink_data();
    void pauseFollowsTheLink();
    void replyFaults_data();
    void replyFaults();
    void waitLimitEndsAHeldWait_data();
    void waitLimitEndsAHeldWait();

    void streamingKeepsTheBufferFull_data();
    void streamingKeepsTheBufferFull();
    void streamingRoom_data();
    void streamingRoom();
    void longLinesGoInPieces_data();
    void longLinesGoInPieces();
    void outputBufferFilledExactly();
    void stopAtEachStep_data();
    void stopAtEachStep();
    void stopAtNamesTheLineButFinishesTheOneSent();
    void unpluggedMidLine();
    void linkSwitchedOffMidRun_data();
    void linkSwitchedOffMidRun();
};

void TestRunEngine::carefulTiming_data()
{
    QTest::addColumn<QList<Replies>>("turns");
    QTest::addColumn<QByteArray>("timeline");
    // Query, 30 ms, the whole reply, the line, 175 ms, the next query.
    QTest::newRow("reply at once") << QList<Replies>{{{0, "1024\r"}}}
                                   << QByteArray("0:? 30:PA0,0; 205:? 235:PA1,1;");
    QTest::newRow("reply after 100 ms") << QList<Replies>{{{100, "1024\r"}}}
                                        << QByteArray("0:? 100:PA0,0; 275:? 375:PA1,1;");
    QTest::newRow("reply in two pieces") << QList<Replies>{{{10, "9"}, {50, "60\r"}}}
                                         << QByteArray("0:? 50:PA0,0; 225:? 275:PA1,1;");
    QTest::newRow("below the threshold, then enough")
        << QList<Replies>{{{0, "800\r"}}, {{0, "1000\r"}}} << QByteArray("0:? 30:? 60:PA0,0; 235:? 265:PA1,1;");
}

void TestRunEngine::carefulTiming()
{
    QFETCH(QList<Replies>, turns);
    QFETCH(QByteArray, timeline);
    EngineRig r;
    r.list.setItems(moves(2));
    r.answerInTurn(turns);

    QVERIFY(r.run(RunEngine::Mode::Careful));

    QCOMPARE(r.timeline(), timeline);
    QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::Done});
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
    QCOMPARE(r.engine.currentIndex(), 2); // one past the last line
}

void TestRunEngine::pauseFollowsTheLink_data()
{
    QTest::addColumn<bool>("linkAtStart");
    QTest::addColumn<bool>("linkAfterTwo");
    QTest::addColumn<QList<qint64>>("doneAtMs");
    // With the link: query, 30 ms, the line, 175 ms. Without: the line, 3 ms.
    QTest::newRow("on throughout") << true << true << QList<qint64>{205, 410, 615, 820};
    QTest::newRow("off throughout") << false << false << QList<qint64>{3, 6, 9, 12};
    QTest::newRow("switched off") << true << false << QList<qint64>{205, 410, 413, 416};
    QTest::newRow("switched on") << false << true << QList<qint64>{3, 6, 211, 416};
}

// The pause after a line follows the link as it stands after that line,
// whatever a VS in the list says.
void TestRunEngine::pauseFollowsTheLink()
{
    QFETCH(bool, linkAtStart);
    QFETCH(bool, linkAfterTwo);
    QFETCH(QList<qint64>, doneAtMs);
    EngineRig r;
    r.list.setItems({"VS5;", "PA0,0;", "VS30;", "PA1,1;"});
    r.answerInTurn({{{0, "1024\r"}}});
    r.linkOn = linkAtStart;
    QList<qint64> doneAt;
    QObject::connect(&r.engine, &RunEngine::lineDone, &r.engine, [&](int, int n) {
        doneAt << r.pump.clockMs;
        if (n == 2)
            r.linkOn = linkAfterTwo;
    });

    QVERIFY(r.run(RunEngine::Mode::Careful));

    QCOMPARE(doneAt, doneAtMs);
    QCOMPARE(r.engine.stepDelayMs(), linkAfterTwo ? 175 : 3);
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
}

void TestRunEngine::replyFaults_data()
{
    QTest::addColumn<Replies>("replies");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("endsAtMs");
    QTest::newRow("silent") << Replies{} << QStringLiteral("Plotter neodpovídá") << qint64(1030);
    QTest::newRow("too late") << Replies{{1100, "1024\r"}} << QStringLiteral("Plotter neodpovídá") << qint64(1030);
    QTest::newRow("half a reply") << Replies{{5, "10"}} << QStringLiteral("Plotter neodpovídá") << qint64(1030);
    QTest::newRow("garbage") << Replies{{0, "abc\r"}} << QStringLiteral("'abc' is not a valid integer value")
                             << qint64(30);
    QTest::newRow("empty") << Replies{{0, "\r"}} << QStringLiteral("'' is not a valid integer value") << qint64(30);
    // Would keep the run asking for ever, as a reply below any threshold.
    QTest::newRow("negative") << Replies{{0, "-5\r"}}
                              << QStringLiteral("Neplatná odpověď plotteru: volné místo v bufferu -5") << qint64(30);
}

void TestRunEngine::replyFaults()
{
    QFETCH(Replies, replies);
    QFETCH(QString, error);
    QFETCH(qint64, endsAtMs);
    for (RunEngine::Mode mode : {RunEngine::Mode::Careful, RunEngine::Mode::Streaming}) {
        EngineRig r;
        r.list.setItems(moves(3));
        r.answerInTurn({replies});
        QVERIFY(r.run(mode));
        QCOMPARE(r.errors, QStringList{error});
        QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::Failed});
        // Nothing but the queries went out.
        QCOMPARE(r.link.data, QByteArray());
        // Streaming waits for the reply without the 30 ms pause.
        QCOMPARE(r.endedAtMs, mode == RunEngine::Mode::Careful ? endsAtMs : qMax<qint64>(0, endsAtMs - 30));
    }
}

void TestRunEngine::waitLimitEndsAHeldWait_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("numbers");
    QTest::newRow("careful, buffer smaller than the threshold")
        << int(RunEngine::Mode::Careful) << QStringLiteral("volných 500 bajtů, práh 960");
    QTest::newRow("streaming, buffer held full") << int(RunEngine::Mode::Streaming)
                                                 << QStringLiteral("volných 0 bajtů, práh 272");
}

void TestRunEngine::waitLimitEndsAHeldWait()
{
    QFETCH(int, mode);
    QFETCH(QString, numbers);
    EngineRig r;
    r.list.setItems(moves(3));
    if (mode == int(RunEngine::Mode::Careful)) {
        r.link.bufferBytes = 500;
    } else {
        r.link.bufferBytes = 1024;
        r.link.held = true;
        r.link.PortSend(QByteArray(1024, ' ')); // VIEW pressed on a full buffer
        r.link.data.clear();
    }
    r.engine.setWaitLimit(120000, QStringLiteral("(hint)"));
    QList<qint64> waited;
    QObject::connect(&r.engine, &RunEngine::waitingForRoom, &r.engine,
                     [&waited](int, int, qint64 ms) { waited << ms; });

    QVERIFY(r.run(RunEngine::Mode(mode)));

    QCOMPARE(r.errors.size(), 1);
    QVERIFY2(r.errors.first().contains(numbers) && r.errors.first().contains(QStringLiteral("(hint)"))
                 && r.errors.first().contains(QStringLiteral("120 s")),
             qPrintable(r.errors.first()));
    QVERIFY(r.endedAtMs >= 120000 && r.endedAtMs < 121000);
    QVERIFY(waited.size() > 100 && waited.last() >= 120000);
    QCOMPARE(r.link.data, QByteArray());
}

void TestRunEngine::streamingKeepsTheBufferFull_data()
{
    QTest::addColumn<double>("drainBytesPerMs");
    QTest::addColumn<double>("wireByteMs");
    QTest::newRow("the pen sets the pace") << 0.4 << 0.0;
    // At 9600 baud a burst of a buffer's worth is a second on the wire, and
    // its query is answered only after it: no timeout for that.
    QTest::newRow("the pen, at 9600 baud") << 0.4 << 1.04;
    QTest::newRow("the wire sets the pace") << 5.0 << 1.04;
}

void TestRunEngine::streamingKeepsTheBufferFull()
{
    QFETCH(double, drainBytesPerMs);
    QFETCH(double, wireByteMs);
    EngineRig r;
    const QList<QByteArray> lines = drawing(600);
    r.list.setItems(lines);
    r.link.replyDelayMs = 5;
    r.link.drainBytesPerMs = drainBytesPerMs;
    r.link.wireByteMs = wireByteMs;
    QList<int> done;
    QObject::connect(&r.engine, &RunEngine::lineDone, &r.engine, [&done](int index, int) { done << index; });

    QVERIFY(r.run(RunEngine::Mode::Streaming));
    QVERIFY(r.pump.runUntil([&r] { return r.link.outputFree() == PlotterLink::kOutputBufferBytes; }));

    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
    QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::Done});
    QCOMPARE(r.link.data, expectedWire(lines, {})); // every line once, in order, with the pen box
    QVERIFY(!r.link.overflowed);
    QCOMPARE(done.size(), lines.size());
    QCOMPARE(done.last(), lines.size() - 1);
    // Kept full, the plotter draws without a pause: it is done within 15 %
    // of its own drawing time, or of the wire's time where that is longer.
    const double drawingMs = r.link.data.size() / r.link.drainBytesPerMs;
    const double wireMs = r.link.wire().size() * wireByteMs;
    QVERIFY2(r.link.drawnByMs() <= 1.15 * qMax(drawingMs, wireMs),
             qPrintable(QStringLiteral("%1 ms for %2 ms of drawing, %3 ms on the wire")
                            .arg(r.link.drawnByMs())
                            .arg(drawingMs)
                            .arg(wireMs)));
    if (wireByteMs == 0)
        QVERIFY(r.link.peakHeld > 1024 - 16 - 40);
    const qsizetype queries = r.link.wire().count("\x1b.B:");
    QVERIFY2(queries < lines.size() / 2, qPrintable(QString::number(queries)));
}

void TestRunEngine::streamingRoom_data()
{
    QTest::addColumn<int>("freeBytes");
    QTest::addColumn<QByteArray>("wire");
    // Lines of 9 bytes; 16 bytes are kept in reserve, and a batch starts
    // with a quarter of the buffer (25 of 100 bytes) free.
    QTest::newRow("three lines fit exactly") << 43 << QByteArray("L?PA10,100;PA11,101;PA12,102;?");
    QTest::newRow("one byte short of three") << 42 << QByteArray("L?PA10,100;PA11,101;?");
    QTest::newRow("room below a quarter of the buffer") << 40 << QByteArray("L??");
}

void TestRunEngine::streamingRoom()
{
    QFETCH(int, freeBytes);
    QFETCH(QByteArray, wire);
    EngineRig r;
    QList<QByteArray> lines;
    for (int i = 0; i < 4; ++i)
        lines << "PA1" + QByteArray::number(i) + ",10" + QByteArray::number(i) + ';';
    r.list.setItems(lines);
    // The first answer is scripted; afterwards the plotter has room.
    r.answerInTurn({{{0, QByteArray::number(freeBytes) + '\r'}}, {{0, "100\r"}}}, 100);

    QVERIFY(r.run(RunEngine::Mode::Streaming));

    QVERIFY2(r.link.readableWire().startsWith(wire), r.link.readableWire().constData());
    QCOMPARE(r.link.data, lines.join());
    QVERIFY(r.errors.isEmpty());
}

void TestRunEngine::longLinesGoInPieces_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("cutAfterCommas");
    QTest::newRow("polyline of 300 pairs") << longPolyline(300) << true;
    QTest::newRow("no comma at all") << "LB" + QByteArray(700, 'x') + ';' << false;
}

void TestRunEngine::longLinesGoInPieces()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, cutAfterCommas);
    EngineRig r;
    r.link.bufferBytes = 256;
    r.list.setItems({"PA0,0;", line, "PA1,1;"});

    QVERIFY(r.run(RunEngine::Mode::Streaming));

    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
    QCOMPARE(r.link.data, "PA0,0;" + line + "PA1,1;");
    QVERIFY(!r.link.overflowed);
    QByteArrayList pieces;
    for (const ScriptedLink::Write &w : r.link.writes)
        if (!w.bytes.startsWith('\x1b') && w.bytes != "PA0,0;" && w.bytes != "PA1,1;")
            pieces << w.bytes;
    QVERIFY(pieces.size() > 2);
    QCOMPARE(pieces.join(), line);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QVERIFY(pieces[i].size() <= 256 - 16);
        if (cutAfterCommas && i + 1 < pieces.size())
            QVERIFY2(pieces[i].endsWith(','), pieces[i].constData());
    }
}

void TestRunEngine::outputBufferFilledExactly()
{
    // The port's own buffer takes 2048 bytes: a text that fills it exactly
    // goes in, one byte more does not.
    {
        ScriptedLink link;
        link.wireStalled = true;
        link.PortSend(QByteArray(2000, 'a'));
        link.PortSend(QByteArray(48, 'b'));
        QCOMPARE(link.outputFree(), 0);
        try {
            link.PortSend("c");
            QFAIL("a full output buffer took one more byte");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("AfComPort1 - Write data error [requested: 1, free: 0]"));
        }
        link.releaseWire();
        QCOMPARE(link.data.size(), 2048);
    }
    // A big plotter reports more room than the port's buffer holds, and the
    // wire stalls: the stream waits for the port instead of failing.
    EngineRig r;
    r.link.bufferBytes = 12800;
    QList<QByteArray> lines;
    for (int i = 0; i < 300; ++i)
        lines << "PA" + QByteArray::number(10000 + i) + ",1234567;"; // 16 bytes: 128 fill the port
    r.list.setItems(lines);
    // The wire stalls right after the first answer of the free space.
    r.link.script = [&r](char letter, int freeBytes) -> Replies {
        if (letter == 'B' && !r.link.wire().contains("PA"))
            r.link.wireStalled = true;
        return {{0, QByteArray::number(letter == 'L' ? 12800 : freeBytes) + '\r'}};
    };
    int leastFree = PlotterLink::kOutputBufferBytes;
    r.pump.onPass = [&r, &leastFree] {
        leastFree = qMin(leastFree, r.link.outputFree());
        if (r.link.wireStalled && r.pump.clockMs > 200)
            r.link.releaseWire();
    };

    QVERIFY(r.run(RunEngine::Mode::Streaming));

    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
    QCOMPARE(leastFree, 0);
    QCOMPARE(r.link.data, lines.join());
}

void TestRunEngine::stopAtEachStep_data()
{
    QTest::addColumn<QByteArray>("stopWhen"); // how the wire ends when Stop comes
    QTest::addColumn<int>("bufferBytes");
    QTest::addColumn<bool>("finishesLongLine");
    QTest::newRow("waiting for the buffer size") << QByteArray("L") << 1024 << false;
    QTest::newRow("waiting for the free space") << QByteArray("L?") << 1024 << false;
    QTest::newRow("after the first lines") << QByteArray(";?") << 1024 << false;
    // Half an instruction left in the plotter would join the next run's
    // first line, so the long line goes out whole and nothing after it.
    QTest::newRow("between pieces of a long line") << QByteArray(",?") << 256 << true;
}

void TestRunEngine::stopAtEachStep()
{
    QFETCH(QByteArray, stopWhen);
    QFETCH(int, bufferBytes);
    QFETCH(bool, finishesLongLine);
    EngineRig r;
    r.link.bufferBytes = bufferBytes;
    r.link.replyDelayMs = 10;
    QList<QByteArray> lines = moves(200);
    const QByteArray longLine = longPolyline(300);
    lines << longLine << moves(5);
    r.list.setItems(lines);
    QByteArray wireAtStop;
    r.pump.onPass = [&] {
        if (!wireAtStop.isEmpty())
            return;
        const QByteArray wire = r.link.readableWire();
        if (wire.endsWith(stopWhen)) {
            wireAtStop = wire;
            r.engine.stop();
        }
    };

    QVERIFY(r.run(RunEngine::Mode::Streaming));

    QVERIFY2(!wireAtStop.isEmpty(), "Stop never came");
    if (finishesLongLine) {
        QVERIFY(r.link.readableWire().startsWith(wireAtStop));
        QVERIFY(r.link.data.endsWith(longLine));
        QCOMPARE(r.link.data, QByteArrayList(lines.mid(0, 201)).join());
    } else {
        QCOMPARE(r.link.readableWire(), wireAtStop); // nothing more went out
    }
    QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::Stopped});
    QVERIFY(r.errors.isEmpty());
}

// Stop from the user names the line highlighted then. A long line partly
// sent still goes out whole, and it is that line which is drawn.
void TestRunEngine::stopAtNamesTheLineButFinishesTheOneSent()
{
    EngineRig r;
    r.link.bufferBytes = 256;
    r.link.replyDelayMs = 10;
    const QByteArray longLine = longPolyline(300);
    r.list.setItems({"PA0,0;", "PA1,1;", longLine, "PA2,2;"});
    QList<int> reported;
    QObject::connect(&r.engine, &RunEngine::lineDone, &r.engine, [&](int index) { reported << index; });
    bool stopped = false;
    r.pump.onPass = [&] {
        if (!stopped && r.link.readableWire().endsWith(",?")) {
            stopped = true;
            r.engine.stopAt(1);
        }
    };

    QVERIFY(r.run(RunEngine::Mode::Streaming));

    QVERIFY(stopped);
    QCOMPARE(r.link.data, "PA0,0;PA1,1;" + longLine);
    QCOMPARE(r.in.lastLine(), longLine);
    QCOMPARE(reported, (QList<int>{0, 1, 1}));
    QCOMPARE(r.engine.currentIndex(), 1);
    QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::Stopped});
    QVERIFY(r.errors.isEmpty());
}

void TestRunEngine::unpluggedMidLine()
{
    EngineRig r;
    r.link.bufferBytes = 256;
    r.list.setItems({"PA0,0;", longPolyline(300), "PA1,1;"});
    QSignalSpy lost(&r.link, &PlotterLink::linkFailed);
    r.pump.onPass = [&r] {
        if (r.link.isOpen() && r.link.readableWire().endsWith(",?"))
            r.link.unplug();
    };

    QVERIFY(r.run(RunEngine::Mode::Streaming));

    // Told once by the link; the run adds no second message of its own.
    QCOMPARE(lost.count(), 1);
    QVERIFY(lost.at(0).at(0).toString().contains(QStringLiteral("/dev/scripted")));
    QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::LinkLost});
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join('\n')));
    QVERIFY(r.link.readableWire().endsWith(",?"));
    QVERIFY(!r.link.isOpen());
    try {
        r.link.PortSend("PU;");
        QFAIL("a send on the lost link went through");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("AfComPort1 - Write data error [requested: 3, free: 0]"));
    }
}

void TestRunEngine::linkSwitchedOffMidRun_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("careful") << int(RunEngine::Mode::Careful);
    QTest::newRow("streaming") << int(RunEngine::Mode::Streaming);
}

void TestRunEngine::linkSwitchedOffMidRun()
{
    QFETCH(int, mode);
    EngineRig r;
    const QList<QByteArray> lines = moves(400);
    r.list.setItems(lines);
    r.link.replyDelayMs = 5;
    int done = 0;
    // Com is unticked once the first lines have gone out.
    QObject::connect(&r.engine, &RunEngine::lineDone, &r.engine, [&](int, int n) {
        done = n;
        if (n == 3)
            r.linkOn = false;
    });

    QVERIFY(r.run(RunEngine::Mode(mode)));

    QCOMPARE(r.ends, QList<RunEngine::End>{RunEngine::End::Done});
    QCOMPARE(done, lines.size()); // the rest drawn on the screen only
    const QByteArray sent = r.link.data;
    QVERIFY(sent.startsWith(lines.mid(0, 3).join()));
    QVERIFY(!sent.contains(lines.last()));
    QVERIFY(r.errors.isEmpty());
}

QTEST_MAIN(TestRunEngine)
#include "tst_runengine.moc"
