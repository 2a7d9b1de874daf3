// The plotter link misbehaving on purpose. For each fault: what the user is
// told, that the run ends and the window stays usable, and that the wire
// holds every line sent exactly once, in order, with nothing after the fault.
#include "runsupport.h"

#include "windows/bufferwindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

using namespace veldor;
using namespace veldor::test;

class TestFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void badReplies_data();
    void badReplies();
    void lateReplyEndsTheRun();
    void peerVanishingMidRun();
    void outputBufferFull();
    void heldPlotterWaitsUntilStop();
    void babblingPlotterIsBounded();
    void stopAtEveryStep_data();
    void stopAtEveryStep();

private:
    // After the run the window is usable again: nothing running, the list
    // in multi-selection, and one more pass sends nothing new.
    void checkSettled();
    std::unique_ptr<RunRig> r;
    MainWindow *f = nullptr;
};

void TestFaults::init()
{
    r = std::make_unique<RunRig>();
    f = r->f;
    f->commandList().setItems(numberedLines(6));
    r->selectBlock(0, 0);
}

void TestFaults::cleanup() { r.reset(); }

void TestFaults::checkSettled()
{
    QVERIFY(!f->runEngine().isRunning());
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QByteArray before = r->wire();
    r->pump.onPass = nullptr;
    for (int i = 0; i < 5; ++i)
        processMessages();
    QCOMPARE(r->wire(), before);
}

void TestFaults::badReplies_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("error");
    QTest::newRow("silent at the third query") << QList<QByteArray>{"1024\r", "1024\r", ""}
                                               << QByteArray("?PA0,0;?PA1,1;?") << QStringLiteral("Plotter neodpovídá");
    QTest::newRow("garbage") << QList<QByteArray>{"1024\r", "abc\r"} << QByteArray("?PA0,0;?")
                             << QStringLiteral("'abc' is not a valid integer value");
    QTest::newRow("a number with blanks") << QList<QByteArray>{"1024\r", "9 60\r"} << QByteArray("?PA0,0;?")
                                          << QStringLiteral("'9 60' is not a valid integer value");
    const QByteArray longLine(300, '7');
    QTest::newRow("longer than a line") << QList<QByteArray>{longLine + '\r'} << QByteArray("?")
                                        << QStringLiteral("'%1…' is not a valid integer value").arg(QString(59, u'7'));
    // A reply that would set the terminal's title reaches the message escaped.
    QTest::newRow("control bytes") << QList<QByteArray>{"\x1b]0;TITLE\x07\r"} << QByteArray("?")
                                   << QStringLiteral("'\\x1b]0;TITLE\\x07' is not a valid integer value");
    QTest::newRow("two replies in one piece") << QList<QByteArray>{"1024\r1024\r"}
                                              << QByteArray("?PA0,0;?PA1,1;?PA2,2;?PA3,3;?PA4,4;?PA5,5;") << QString();
}

void TestFaults::badReplies()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QByteArray, wire);
    QFETCH(QString, error);
    r->openLink();
    r->answerQueries(replies);

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->wire(), wire);
    QCOMPARE(r->errors, error.isEmpty() ? QStringList() : QStringList{error});
    checkSettled();
}

void TestFaults::lateReplyEndsTheRun()
{
    r->openLink();
    const int timeout = r->w->bufferWindow->replyTimeoutMs();
    auto askedAt = std::make_shared<qint64>(-1);
    r->pump.onPass = [this, askedAt, timeout] {
        if (r->peer->readSent().contains(kFreeQuery))
            *askedAt = r->pump.clockMs;
        if (*askedAt >= 0 && r->pump.clockMs - *askedAt > timeout + 100) {
            r->peer->write("1024\r");
            *askedAt = -1;
        }
    };

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->errors, QStringList{QStringLiteral("Plotter neodpovídá")});
    QCOMPARE(r->wire(), QByteArray("?"));
    checkSettled();
}

void TestFaults::peerVanishingMidRun()
{
    r->openLink();
    r->answerQueries({"1024\r"}, [this] {
        if (r->peer->log().endsWith("PA1,1;"))
            r->peer->vanish();
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());
    QCoreApplication::processEvents(); // the report comes queued

    // One message in plain words, not a flood and not a second box for the
    // send that can no longer happen.
    QCOMPARE(r->errors.size(), 1);
    QVERIFY2(r->errors.first().contains(r->peer->slavePath()), qPrintable(r->errors.first()));
    QCOMPARE(readable(r->peer->log()), QByteArray("?PA0,0;?PA1,1;"));
    QVERIFY(!f->serialPort->isOpen());
    QVERIFY(!f->runEngine().isRunning());
    // Later sends fail as on a closed port.
    r->errors.clear();
    f->Krok->click();
    QCOMPARE(r->errors.size(), 1);
    QVERIFY(r->errors.first().startsWith(QStringLiteral("AfComPort1 - Write data error")));
}

void TestFaults::outputBufferFull()
{
    // The plotter stops reading; its replies still come. Long lines fill the
    // pseudo-terminal and then the port's own output buffer.
    QList<QByteArray> lines;
    for (int i = 0; i < 40; ++i)
        lines << "PA" + QByteArray::number(i) + ',' + QByteArray::number(i) + QByteArray(900, ' ') + ';';
    f->commandList().setItems(lines);
    r->selectBlock(0, 0);
    r->openLink();
    r->pump.onPass = [this] { r->peer->write("1024\r"); };

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->errors.size(), 1);
    QVERIFY2(r->errors.first().startsWith(QStringLiteral("AfComPort1 - Write data error [requested: ")),
             qPrintable(r->errors.first()));
    // Whatever went out are whole lines, each once and in order.
    r->peer->readSent();
    QByteArray expected;
    int k = 0;
    while (expected.size() < r->peer->log().size() && k < lines.size()) {
        expected += kFreeQuery;
        if (expected.size() < r->peer->log().size())
            expected += lines.at(k++);
    }
    QCOMPARE(r->peer->log(), expected);
    QVERIFY(k > 0 && k < lines.size());
    QVERIFY(!f->runEngine().isRunning());
}

void TestFaults::heldPlotterWaitsUntilStop()
{
    // VIEW pressed: the buffer does not drain, the free space stays low.
    r->openLink();
    auto passes = std::make_shared<int>(0);
    auto shown = std::make_shared<QString>();
    r->answerQueries({"1024\r", "100\r"}, [this, passes, shown] {
        if (++*passes == 40) {
            *shown = f->statusBar()->currentMessage();
            f->Stop->click();
        }
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QVERIFY(r->errors.isEmpty());
    const QByteArray wire = r->wire();
    QVERIFY(wire.startsWith("?PA0,0;??"));
    QVERIFY(!wire.contains("PA1,1;"));
    QCOMPARE(f->commandListView->currentIndex().row(), 0);
    // The window says what the run waits for, and forgets it at the end.
    QCOMPARE(*shown, QStringLiteral("čekám na místo v bufferu plotteru: volných 100 bajtů, práh 960"));
    QVERIFY(f->statusBar()->currentMessage().isEmpty());
    checkSettled();
}

void TestFaults::babblingPlotterIsBounded()
{
    // Noise without a line break, half a megabyte of it while the run waits.
    r->w->bufferWindow->ReplyTimeout->setValue(10000);
    r->openLink();
    r->pump.onPass = [this] {
        r->peer->readSent();
        r->peer->write(QByteArray(8192, 'x'));
    };

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->errors, QStringList{QStringLiteral("Plotter neodpovídá")});
    QCOMPARE(r->wire(), QByteArray("?"));
    QVERIFY2(f->replyLog->toPlainText().size() <= 64 * 1024, qPrintable(QString::number(f->replyLog->toPlainText().size())));
    QVERIFY(f->replyLog->toPlainText().size() >= 32 * 1024); // the latest noise is still shown
    checkSettled();
}

void TestFaults::stopAtEveryStep_data()
{
    QTest::addColumn<QByteArray>("stopWhen");
    QTest::newRow("while the first query waits") << QByteArray("?");
    QTest::newRow("after the first line") << QByteArray("?PA0,0;");
    QTest::newRow("while the second query waits") << QByteArray("?PA0,0;?");
    QTest::newRow("after the second line") << QByteArray("?PA0,0;?PA1,1;");
    QTest::newRow("after the last line") << QByteArray("?PA0,0;?PA1,1;?PA2,2;?PA3,3;?PA4,4;?PA5,5;");
}

void TestFaults::stopAtEveryStep()
{
    QFETCH(QByteArray, stopWhen);
    r->openLink();
    auto stopped = std::make_shared<bool>(false);
    r->answerQueries({"1024\r"}, [this, stopWhen, stopped] {
        if (readable(r->peer->log()) == stopWhen && !*stopped) {
            *stopped = true;
            f->Stop->click();
        }
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());

    // Stop lets nothing more out.
    QCOMPARE(r->wire(), stopWhen);
    QVERIFY(r->errors.isEmpty());
    checkSettled();
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
