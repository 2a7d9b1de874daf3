// The run, the step, Stop, the pen controls, Clear and the status query,
// driven through the time seam against a pseudo-terminal peer that plays
// the plotter as each test wants.
#include "common/errors.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "plotter/statusquery.h"
#include "windows/bufferwindow.h"
#include "windows/mainwindow.h"
#include "windows/querywindow.h"
#include "windows/startup.h"
#include "runsupport.h"

#include <QCheckBox>
#include <QStatusBar>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace veldor;
using namespace veldor::test;

namespace {

// Writes into the spin box's inner line edit, as typing would. Calling setValue instead would
// clamp the number at once, and the out-of-range cases could not be tested.
void spinText(BufferWindow &b, const QString &text) { b.thresholdBox->findChild<QLineEdit *>()->setText(text); }

} // namespace

class TestRunLoop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void rangeRule_data();
    void rangeRule();
    void negativeStartReportsListIndex();
    void comUntickedSendsNothingAndPauses3ms();
    void wireOfLines_data();
    void wireOfLines();
    void queryRepeatsUntilThresholdReached();
    void incompleteOrBadReplies_data();
    void incompleteOrBadReplies();
    void stopDuringWaitSendsNothingMore();
    void stopBetweenLinesKeepsFocusOnLastHighlighted();
    void noRunInsideARun();
    void clearDuringTheWaitAsksAgain();
    void closeDuringRunEndsAfterTheLine();
    void noPortOpenFailsBeforeTheFirstLine();
    void streamingFromTheBufferWindow();
    void stepWalksDownAndStopsAtTheEnd();
    void stepPastTheEndSurvivesAFocusChange();

    void penButtons_data();
    void penButtons();
    void clearSends_data();
    void clearSends();

    void queryDecoding_data();
    void queryDecoding();
    void queryWindowFromReplies();
    void bufferWindowBounds();

private:
    // Owns the windows and the peer for one test row, along with the pump and the collected
    // errors.
    std::unique_ptr<RunRig> r;
    // Borrowed from the rig, so it is valid from init() until cleanup() and must not be kept
    // beyond that.
    MainWindow *f = nullptr;
};

// Qt Test calls this before each test function and each data row, so no list, port or pen state
// carries over. A failed check here skips the test body.
void TestRunLoop::init()
{
    r = std::make_unique<RunRig>();
    f = r->f;
    QVERIFY(r->peer->isValid());
}

void TestRunLoop::cleanup() { r.reset(); }

void TestRunLoop::rangeRule_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("one line in the middle runs to the end") << 4 << 4 << QList<int>{4, 5, 6, 7, 8, 9};
    QTest::newRow("block downwards") << 3 << 5 << QList<int>{3, 4, 5};
    QTest::newRow("block upwards ends at the focus") << 5 << 3 << QList<int>{1, 2, 3};
    QTest::newRow("nothing selected") << -1 << -1 << QList<int>{};
}

void TestRunLoop::rangeRule()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, expected);
    f->commandList().setItems(numberedLines(10));
    r->openLink();
    // While the run is at a line the list is in single selection, with no
    // more than the line handled last highlighted.
    QList<QPair<QAbstractItemView::SelectionMode, qsizetype>> duringRun;
    // The callback samples the list while the run is active. The samples are checked after the
    // run, since a failing QCOMPARE inside the lambda would leave just the lambda.
    r->answerQueries({"1024\r"}, [&] {
        if (f->runEngine().isRunning())
            duringRun.append({f->commandListView->selectionMode(), f->commandListView->selectionModel()->selectedRows().size()});
    });
    if (from >= 0)
        r->selectBlock(from, to);
    else
        f->commandListView->selectionModel()->setCurrentIndex(f->commandList().index(2), QItemSelectionModel::Clear);

    QVERIFY2(r->press(f->Plotter), r->stuck());
    // Fetches the bytes sent last, so that the log compared below is complete.
    r->peer->readSent();
    // Guards the loop that follows: without samples it would pass without checking anything.
    QCOMPARE(duringRun.isEmpty(), expected.isEmpty());
    for (const auto &[mode, selected] : duringRun) {
        QCOMPARE(mode, QAbstractItemView::SingleSelection);
        QCOMPARE(selected, 1);
    }

    // Builds one query and one line per expected index. For 3 to 5 that is
    // "?PA3,3;?PA4,4;?PA5,5;".
    QByteArray want;
    for (int i : expected)
        want += "?PA" + QByteArray::number(i) + ',' + QByteArray::number(i) + ';';
    QCOMPARE(readable(r->peer->log()), want);
    QVERIFY(r->errors.isEmpty());
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The selection is gone after the run, while the current index below stays on the last line.
    // The two must be handled separately.
    QVERIFY(f->commandListView->selectionModel()->selectedRows().isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(f->commandListView->currentIndex().row(), expected.last());
    QCOMPARE(f->errorLabel->text(), QStringLiteral("Vst. buffer"));
}

void TestRunLoop::negativeStartReportsListIndex()
{
    f->commandList().setItems(numberedLines(10));
    r->openLink();
    r->answerQueries({"1024\r"});
    r->selectBlock(3, 1); // three lines selected, focus on line 1: starts at -1

    QVERIFY2(r->press(f->Plotter), r->stuck());

    // The start works out as 1 - 3 + 1 = -1. It is rejected before the first query, so the peer
    // receives nothing at all.
    QCOMPARE(r->errors, QStringList{QStringLiteral("List index out of bounds (-1)")});
    QCOMPARE(r->peer->readSent(), QByteArray());
    // Back in multi-selection, so that the next run works.
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!f->runEngine().isRunning());
}

void TestRunLoop::comUntickedSendsNothingAndPauses3ms()
{
    f->commandList().setItems(numberedLines(5));
    // Opened directly so that Com stays unticked: an open port alone must not make the run send.
    f->serialPort->PortOpen(r->peer->slavePath());
    // Marker text: a run without Com has no reason to empty the reply log, and the text must still
    // be there afterwards.
    f->replyLog->setPlainText(QStringLiteral("kept"));
    r->selectBlock(0, 0);
    r->pump.pauses.clear();

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->peer->readSent(), QByteArray());
    QCOMPARE(f->replyLog->toPlainText(), QStringLiteral("kept"));
    // The parentheses matter: this is five entries of 3, one pause for each line, and not a list
    // holding 5 and 3.
    QCOMPARE(r->pump.pauses, QList<int>(5, 3));
    // A run that reaches the end leaves the index one past the last line, which is 4 here.
    QCOMPARE(f->runEngine().currentIndex(), 5);
}

// A line that changes the pen box is followed by the box's own "PU;" or "PD;", without a query in
// front of it. In the first row "PU;" lifts the pen and "PD100,100;" lowers it, so both get an
// extra command; "PD200,200;" finds the pen down already and adds nothing.
void TestRunLoop::wireOfLines_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("error");
    // The pen box sends outside the buffer wait, right after its line.
    QTest::newRow("PD after the pen went up") << QList<QByteArray>{"PU;", "PD100,100;", "PD200,200;"}
                                              << QByteArray("?PU;PU;?PD100,100;PD;?PD200,200;") << QString();
    // IN counts as a pen change as well, so the box sends "PU;" although the line itself contains
    // none.
    QTest::newRow("IN lifts the pen") << QList<QByteArray>{"IN;", "PA5,5;"} << QByteArray("?IN;PU;?PA5,5;")
                                      << QString();
    // The line went out before the interpreter found the fault.
    QTest::newRow("interpreter error after the send")
        << QList<QByteArray>{"PA1,1;", "PA1x,2;", "PA3,3;"} << QByteArray("?PA1,1;?PA1x,2;")
        << QStringLiteral("'1x' is not a valid integer value");
}

void TestRunLoop::wireOfLines()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, wire);
    QFETCH(QString, error);
    f->commandList().setItems(lines);
    r->openLink();
    r->answerQueries({"1024\r"});
    r->selectBlock(0, 0);

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->wire(), wire);
    // An interpreter error ends the run: in the last row "PA3,3;" is missing from the wire, and
    // the message is reported once.
    QCOMPARE(r->errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestRunLoop::queryRepeatsUntilThresholdReached()
{
    f->commandList().setItems(numberedLines(2));
    r->openLink();
    r->answerQueries({"800\r", "1000\r", "500\r", "960\r"});
    r->selectBlock(0, 0);

    QVERIFY2(r->press(f->Plotter), r->stuck());
    r->peer->readSent();

    QVERIFY2(r->errors.isEmpty(), qPrintable(r->errors.join('\n')));
    QCOMPARE(readable(r->peer->log()), QByteArray("??PA0,0;??PA1,1;"));
    // The threshold is read afresh at every comparison.
    r->w->bufferWindow->thresholdBox->setValue(1024);
    r->peer->clearLog();
    // With the threshold at 1024 the 1000 that was enough before now leads to another query.
    r->answerQueries({"1000\r", "1024\r"});
    r->selectBlock(1, 1);
    QVERIFY2(r->press(f->Plotter), r->stuck());
    r->peer->readSent();
    QCOMPARE(readable(r->peer->log()), QByteArray("??PA1,1;"));
}

// The replies fall into three groups: a number that lets the line go, a finished line that is no
// number and fails at once, and a reply without its line end, which counts as no answer and runs
// into the timeout.
void TestRunLoop::incompleteOrBadReplies_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("sent");
    // "9" alone would compare as 9 and hold the line back for good.
    QTest::newRow("reply in two pieces") << QList<QByteArray>{"9", "60\r"} << QString() << true;
    QTest::newRow("no reply") << QList<QByteArray>{} << QStringLiteral("Plotter neodpovídá") << false;
    QTest::newRow("cut reply never completed") << QList<QByteArray>{"9"} << QStringLiteral("Plotter neodpovídá")
                                               << false;
    // The CR completes the reply, so this is a conversion error on an empty text and not a
    // timeout.
    QTest::newRow("empty reply") << QList<QByteArray>{"\r"} << QStringLiteral("'' is not a valid integer value")
                                 << false;
    QTest::newRow("not a number") << QList<QByteArray>{"abc\r"}
                                  << QStringLiteral("'abc' is not a valid integer value") << false;
    // Blanks in front of the number are accepted.
    QTest::newRow("leading blanks") << QList<QByteArray>{"  1000\r"} << QString() << true;
}

void TestRunLoop::incompleteOrBadReplies()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QString, error);
    QFETCH(bool, sent);
    f->commandList().setItems(numberedLines(1));
    r->openLink();
    r->selectBlock(0, 0);
    // One piece per pass of the queue after the query went out.
    auto queried = std::make_shared<bool>(false);
    // Held by shared pointers because the callback stays in the pump until cleanup(), after this
    // function's locals are gone.
    auto rest = std::make_shared<QList<QByteArray>>(pieces);
    // The pass that sees the query just notes it, and the pieces follow one per later pass. So the
    // run meets "9" alone in the log before "60\r" arrives.
    r->pump.onPass = [this, queried, rest] {
        if (!*queried)
            *queried = r->peer->readSent().contains(kFreeQuery);
        else if (!rest->isEmpty())
            r->peer->write(rest->takeFirst());
    };

    QVERIFY2(r->press(f->Plotter), r->stuck());
    r->peer->readSent();

    QCOMPARE(r->errors, error.isEmpty() ? QStringList() : QStringList{error});
    // On any error the line must be held back: the run may send it after a good reply and not
    // otherwise.
    QCOMPARE(r->peer->log().contains("PA0,0;"), sent);
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!f->runEngine().isRunning());
    // The wait is measured on the pump's clock, so the full timeout is proved without spending it
    // in real time.
    if (error == QStringLiteral("Plotter neodpovídá"))
        QVERIFY(r->pump.clockMs >= r->w->bufferWindow->replyTimeoutMs());
}

void TestRunLoop::stopDuringWaitSendsNothingMore()
{
    f->commandList().setItems(numberedLines(10));
    r->openLink();
    r->selectBlock(5, 5);
    // Line 5 goes through; line 6's query is never answered, and Stop is
    // pressed while the run waits.
    auto answered = std::make_shared<int>(0);
    // Answers the first query and leaves the second open. Stop comes in a pass that brings no new
    // bytes and lies past 300 ms on the pump's clock, when the run is waiting for a reply.
    r->pump.onPass = [this, answered] {
        const QByteArray got = r->peer->readSent();
        if (got.contains(kFreeQuery) && *answered == 0) {
            ++*answered;
            r->peer->write("1024\r");
        } else if (*answered == 1 && got.isEmpty() && r->pump.clockMs > 300) {
            f->Stop->click();
        }
    };

    QVERIFY2(r->press(f->Plotter), r->stuck());
    r->peer->readSent();

    QVERIFY2(r->errors.isEmpty(), qPrintable(r->errors.join('\n')));
    QCOMPARE(readable(r->peer->log()), QByteArray("?PA5,5;?"));
    QCOMPARE(f->commandListView->currentIndex().row(), 5);
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!f->runEngine().isRunning());
}

void TestRunLoop::stopBetweenLinesKeepsFocusOnLastHighlighted()
{
    f->commandList().setItems(numberedLines(10));
    r->openLink();
    r->selectBlock(2, 2);
    // In the pass after line 4 was sent: Stop.
    r->answerQueries({"1024\r"}, [this] {
        if (r->peer->log().endsWith("PA4,4;"))
            f->Stop->click();
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());
    QCOMPARE(r->wire(), QByteArray("?PA2,2;?PA3,3;?PA4,4;"));
    // The line highlighted when Stop came keeps the focus frame.
    QCOMPARE(f->commandListView->currentIndex().row(), 3);
    QCOMPARE(f->runEngine().currentIndex(), 3);
}

void TestRunLoop::noRunInsideARun()
{
    f->commandList().setItems(numberedLines(4));
    r->openLink();
    r->selectBlock(0, 0);
    // A second press of Plotter or Krok mid-run must not send anything, and
    // the list must not change under the run.
    r->answerQueries({"1024\r"}, [this] {
        // The new selection must not redirect the run, which goes on by its own index. The calls
        // after it try the other ways to start a run, replace the list, edit a line or switch to
        // the text view.
        r->selectBlock(0, 0);
        f->Plotter->click();
        f->Krok->click();
        f->LoadFile(QStringLiteral(VELDOR_FIXTURES "/sample.plt"));
        f->Nahradit->click();
        f->lineEdit->setText(QStringLiteral("PU;"));
        f->onLineEditKey(13);
        f->onListDoubleClicked();
        f->onTextViewDoubleClicked();
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());
    // Each line appears once and in order, so none of the clicks in the callback got a command of
    // its own through.
    QCOMPARE(r->wire(), QByteArray("?PA0,0;?PA1,1;?PA2,2;?PA3,3;"));
    QVERIFY(r->errors.isEmpty());
    QCOMPARE(f->commandList().count(), 4);
    QVERIFY(!f->textViewShown());
}

void TestRunLoop::clearDuringTheWaitAsksAgain()
{
    f->commandList().setItems(numberedLines(2));
    r->openLink();
    r->selectBlock(0, 0);
    // Clear pressed just after the first reply reached replyLog: the reply is
    // wiped, and the run must not wait for it in vain.
    auto cleared = std::make_shared<bool>(false);
    r->answerQueries({"1024\r"}, [this, cleared] {
        // Acts once, in a pass where the query is the last thing sent, so its reply is on the way
        // and the line is still held back.
        if (*cleared || !r->peer->log().endsWith(kFreeQuery))
            return;
        // Waits until the program has taken the reply out of the pseudo-terminal, and the extra
        // pass below lets it reach the log. Clearing any earlier would leave the reply to arrive
        // after the wipe, and the test would miss its case.
        while (r->peer->pendingForProgram() > 0)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        *cleared = true;
        f->Clear->click();
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QVERIFY2(r->errors.isEmpty(), qPrintable(r->errors.join('\n')));
    QCOMPARE(r->wire(), QByteArray("?SP0;PU;IN;PU0,0;PD;?PA0,0;?PA1,1;"));
}

void TestRunLoop::closeDuringRunEndsAfterTheLine()
{
    f->commandList().setItems(numberedLines(10));
    r->openLink();
    r->selectBlock(0, 0);
    // The window has to be visible, because the callback uses isVisible() to close it once and not
    // in every later pass.
    f->show();
    r->answerQueries({"1024\r"}, [this] {
        if (r->peer->log().endsWith("PA1,1;") && f->isVisible())
            f->close();
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());
    QCoreApplication::processEvents();
    // The line in progress is finished and the eight after it are dropped. Closing also shuts the
    // port, as checked below.
    QCOMPARE(r->wire(), QByteArray("?PA0,0;?PA1,1;"));
    QVERIFY(r->errors.isEmpty());
    QVERIFY(!f->runEngine().isRunning());
    QVERIFY(!f->serialPort->isOpen());
}

void TestRunLoop::noPortOpenFailsBeforeTheFirstLine()
{
    f->commandList().setItems(numberedLines(3));
    // Ticks Com without a port, the state a failed open leaves behind.
    f->setComChecked(true);
    r->selectBlock(0, 0);

    QVERIFY2(r->press(f->Plotter), r->stuck());

    QCOMPARE(r->errors, QStringList{QStringLiteral("AfComPort1 - Write data error [requested: 4, free: 0]")});
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The next run works once the port is there.
    f->serialPort->PortOpen(r->peer->slavePath());
    r->answerQueries({"1024\r"});
    r->selectBlock(2, 2);
    QVERIFY2(r->press(f->Plotter), r->stuck());
    r->peer->readSent();
    QCOMPARE(readable(r->peer->log()), QByteArray("?PA2,2;"));
}

void TestRunLoop::streamingFromTheBufferWindow()
{
    const QList<QByteArray> lines = numberedLines(200);
    f->commandList().setItems(lines);
    r->openLink();
    r->selectBlock(0, 0);
    QVERIFY(!r->w->bufferWindow->Streaming->isChecked());
    r->w->bufferWindow->Streaming->setChecked(true);
    // Room for a few dozen lines at a time. The status query mid-stream
    // would mix its answers with the stream's.
    auto asked = std::make_shared<bool>(false);
    // The 200 lines come to 60 + 720 + 1000 = 1780 bytes, so with 300 free at a time at least six
    // fillings are needed.
    r->answerQueries({"300\r"}, [this, asked] {
        if (!*asked && r->peer->log().contains("PA")) {
            *asked = true;
            f->Dotaz->click();
        }
    });

    QVERIFY2(r->press(f->Plotter), r->stuck());

    const QByteArray wire = r->wire();
    QVERIFY(*asked);
    // Streaming asks for the buffer size once before the first free-space query; a run line by
    // line does not.
    QVERIFY(wire.startsWith("\x1b.L:?PA0,0;"));
    // The status query window opens its questions with this one, so its absence shows that the
    // click on Dotaz was ignored during the run.
    QVERIFY(!wire.contains("\x1b.E:"));
    // Far fewer queries than lines, but more than a single one: the run has to ask again whenever
    // the room is used up.
    QVERIFY2(wire.count('?') > 4, wire.constData());
    // With the queries taken out the rest must be the lines joined, which rules out lost, doubled
    // or reordered bytes.
    QCOMPARE(QByteArray(wire).replace(kSizeQuery, "").replace("?", ""), lines.join());
    QVERIFY2(r->errors.isEmpty(), qPrintable(r->errors.join('\n')));
    QCOMPARE(f->commandListView->currentIndex().row(), 199);
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(f->runEngine().currentIndex(), 200);
}

void TestRunLoop::stepWalksDownAndStopsAtTheEnd()
{
    f->commandList().setItems(numberedLines(3));
    r->openLink();
    r->selectBlock(1, 1);
    // Drops what the setup recorded, so that the empty lists checked below speak for the steps
    // alone.
    r->pump.sleeps.clear();
    r->pump.pauses.clear();

    f->Krok->click();
    QCOMPARE(f->commandListView->currentIndex().row(), 2);
    f->Krok->click();
    // Past the last line nothing is focused and nothing selected.
    QVERIFY(!f->commandListView->currentIndex().isValid());
    QVERIFY(f->commandListView->selectionModel()->selectedRows().isEmpty());
    f->Krok->click();
    f->Krok->click();

    // No query, no pause: the step sends at once.
    QCOMPARE(r->peer->readSent(), QByteArray("PA1,1;PA2,2;"));
    QVERIFY(r->pump.sleeps.isEmpty());
    QVERIFY(r->pump.pauses.isEmpty());
    QVERIFY2(r->errors.isEmpty(), qPrintable(r->errors.join('\n')));

    // A step whose line fails still leaves the list in multi-selection.
    f->commandList().setItems({"PA1x,2;", "PA3,3;"});
    r->selectBlock(0, 0);
    // The interpreter's error must not leave the step half done: the list would stay in single
    // selection, and no block could be chosen any more.
    f->Krok->click();
    QCOMPARE(r->errors, QStringList{QStringLiteral("'1x' is not a valid integer value")});
    QCOMPARE(f->commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestRunLoop::stepPastTheEndSurvivesAFocusChange()
{
    f->commandList().setItems(numberedLines(3));
    r->openLink();
    f->show();
    // hasFocus() is true just in the active window, so the focus checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(f));
    r->selectBlock(2, 2);
    // The focus is elsewhere, so the step's move of the focus to the list
    // is a real change: a list without a current item makes its first line
    // current when it gets the focus.
    f->lineEdit->setFocus();
    QTRY_VERIFY(f->lineEdit->hasFocus());

    f->Krok->click();
    QTRY_VERIFY(f->commandListView->hasFocus());
    f->Krok->click();

    QCOMPARE(r->peer->readSent(), QByteArray("PA2,2;"));
    QVERIFY(!f->commandListView->currentIndex().isValid());
    QVERIFY(r->errors.isEmpty());
}

// Choosing a pen also lowers it, and putting it away lifts it. The extra "PD;" or "PU;" goes out
// when that changes the pen box, so button 2 with the pen already down sends "SP2;" alone. With
// Com off the box still changes, but the wire stays empty.
void TestRunLoop::penButtons_data()
{
    QTest::addColumn<bool>("com");
    QTest::addColumn<bool>("penDown");
    QTest::addColumn<int>("button"); // 0 = Odlož
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("penAfter");
    QTest::newRow("3 with Com off") << false << false << 3 << QByteArray() << true;
    QTest::newRow("2 with the pen up") << true << false << 2 << QByteArray("SP2;PD;") << true;
    QTest::newRow("2 with the pen down") << true << true << 2 << QByteArray("SP2;") << true;
    QTest::newRow("Odlož with the pen down") << true << true << 0 << QByteArray("SP0;PU;") << false;
    QTest::newRow("Odlož with the pen up") << true << false << 0 << QByteArray("SP0;") << false;
}

void TestRunLoop::penButtons()
{
    QFETCH(bool, com);
    QFETCH(bool, penDown);
    QFETCH(int, button);
    QFETCH(QByteArray, wire);
    QFETCH(bool, penAfter);
    f->serialPort->PortOpen(r->peer->slavePath());
    f->setComChecked(com);
    f->setPenChecked(penDown);
    // Setting the two boxes can send commands of its own. Both the unread bytes and the log are
    // dropped, so that what follows belongs to the button.
    r->peer->readSent();
    r->peer->clearLog();
    (button ? f->PenButtons[button - 1] : f->Odloz)->click();

    QCOMPARE(r->peer->readSent(), wire);
    QCOMPARE(f->Pen->isChecked(), penAfter);
    // The button of the pen in use is disabled. For Odlož, button 0, the condition holds for all
    // eight, so all are enabled again.
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(f->PenButtons[n - 1]->isEnabled(), n != button);
    // Indexed by pen number; 0, no pen, draws in black just as pen 1 does.
    const QColor colours[9] = {Qt::black, Qt::black, Qt::red, Qt::blue, Qt::green,
                               Qt::yellow, Qt::cyan, Qt::magenta, QColor(0, 0, 128)};
    QCOMPARE(f->canvas().penColor(), colours[button]);
    QCOMPARE(f->canvas().brushColor(), colours[button]);
}

// With the pen down the wire has a "PU;" after "SP0;", because putting the pen away changes the
// box. With the pen up there is no change and no command. Both end in "PD;", since Clear ticks the
// box again.
void TestRunLoop::clearSends_data()
{
    QTest::addColumn<bool>("com");
    QTest::addColumn<bool>("penDown");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("Com off") << false << true << QByteArray();
    QTest::newRow("pen down") << true << true << QByteArray("SP0;PU;IN;PU0,0;PD;");
    QTest::newRow("pen up") << true << false << QByteArray("SP0;IN;PU0,0;PD;");
}

void TestRunLoop::clearSends()
{
    QFETCH(bool, com);
    QFETCH(bool, penDown);
    QFETCH(QByteArray, wire);
    f->serialPort->PortOpen(r->peer->slavePath());
    f->setComChecked(com);
    // Gives Clear something to undo: a disabled button and a colour other than black. It has to
    // come before setPenChecked, because choosing a pen lowers it and would override the row's
    // penDown.
    f->PenButtons[3]->click();
    f->setPenChecked(penDown);
    f->replyLog->setPlainText(QStringLiteral("960"));
    r->peer->readSent();

    f->Clear->click();

    QCOMPARE(r->peer->readSent(), wire);
    QVERIFY(f->Pen->isChecked());
    QVERIFY(f->replyLog->toPlainText().isEmpty());
    // Clear resets the pen, the log and the picture but leaves Com as it was, together with its
    // delay and the lamp timer.
    QCOMPARE(f->runEngine().stepDelayMs(), com ? 175 : 3);
    QCOMPARE(f->lampTimer->isActive(), com);
    for (QPushButton *b : f->PenButtons)
        QVERIFY(b->isEnabled());
    QCOMPARE(f->canvas().penColor(), QColor(Qt::black));
    // The picture is wiped in the window colour.
    const QColor face = f->palette().color(QPalette::Button);
    QCOMPARE(f->canvas().image().pixelColor(0, 0), face);
    QCOMPARE(f->canvas().image().pixelColor(808, 703), face);
}

// The replies are, in order, the error code, the status, the buffer size and the free space. Of
// the nine labels the first is the heading, 2 to 4 tell the error, 5 to 7 the status, and 8 and 9
// the two sizes.
void TestRunLoop::queryDecoding_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("labels"); // the query window's nine lines
    const QString connected = QStringLiteral("    PLOTTER PŘIPOJEN:      ");
    QTest::newRow("idle plotter")
        << QStringList{"0", "8", "1024", "1024"}
        << QStringList{connected,
                       QStringLiteral("Kód technické chyby je 0:"),
                       QStringLiteral("(Technická chyba nenastala)"),
                       QString(),
                       QStringLiteral("Kód aktuálního technického stavu zapisovače je 8:"),
                       QStringLiteral(" Vstupní buffer prázdný."),
                       QString(),
                       QStringLiteral(" Velikost pracovního bufferu: 1024"),
                       QStringLiteral(" Volné místo ve vstupním bufferu: 1024")};
    QTest::newRow("status 24, error 16")
        << QStringList{"16", "24", "1024", "12"}
        << QStringList{connected,
                       QStringLiteral("Kód technické chyby je 16:"),
                       QStringLiteral("-- Přetečení vstupního bufferu:"),
                       QStringLiteral(" Nadbytečné znaky ztraceny, takže důsledkem je pravděpodobně i programová chyba."),
                       QStringLiteral("Kód aktuálního technického stavu zapisovače je 24:"),
                       QStringLiteral(" Vstupní buffer prázdný. Kreslící list založen a stisknuto tlačítko VIEW "
                                      "(Zpracování grafických instrukcí potlačeno)."),
                       QString(),
                       QStringLiteral(" Velikost pracovního bufferu: 1024"),
                       QStringLiteral(" Volné místo ve vstupním bufferu: 12")};
    // With the fourth answer missing the plotter still counts as connected, and label 9 ends after
    // its colon. Error 5 shows its number without an explanation.
    QTest::newRow("status 40, error 5, three answers")
        << QStringList{"5", "40", "1024"}
        << QStringList{connected,
                       QStringLiteral("Kód technické chyby je 5:"),
                       QString(),
                       QString(),
                       QStringLiteral("Kód aktuálního technického stavu zapisovače je 40:"),
                       QStringLiteral(" Vstupní buffer prázdný. Zakládací páka v klidové poloze"),
                       QStringLiteral("(kladky zvednuty)."),
                       QStringLiteral(" Velikost pracovního bufferu: 1024"),
                       QStringLiteral(" Volné místo ve vstupním bufferu: ")};
    // Status 9 has no text of its own, so labels 6 and 7 stay empty while label 5 still gives the
    // number. A free space of 0 is shown like any other value.
    QTest::newRow("status 0 and 9 decode nothing")
        << QStringList{"11", "9", "1024", "0"}
        << QStringList{connected,
                       QStringLiteral("Kód technické chyby je 11:"),
                       QStringLiteral("-- Neznámá řídící instrukce(nesprávný znak za instrukcí ESC.):"),
                       QStringLiteral(" Dvojice ESC. ignorována."),
                       QStringLiteral("Kód aktuálního technického stavu zapisovače je 9:"),
                       QString(),
                       QString(),
                       QStringLiteral(" Velikost pracovního bufferu: 1024"),
                       QStringLiteral(" Volné místo ve vstupním bufferu: 0")};
    QTest::newRow("status 48 keeps its missing blank")
        << QStringList{"0", "48", "1024", "1024"}
        << QStringList{connected,
                       QStringLiteral("Kód technické chyby je 0:"),
                       QStringLiteral("(Technická chyba nenastala)"),
                       QString(),
                       QStringLiteral("Kód aktuálního technického stavu zapisovače je 48:"),
                       QStringLiteral(" Kreslící list založen a stisknuto tlačítko VIEW(Zpracování grafických "
                                      "instrukcí potlačeno)."),
                       QStringLiteral(" Zakládací páka v klidové poloze (kladky zvednuty)."),
                       QStringLiteral(" Velikost pracovního bufferu: 1024"),
                       QStringLiteral(" Volné místo ve vstupním bufferu: 1024")};
}

void TestRunLoop::queryDecoding()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, labels);
    // Nine empty strings to start with, so a label the decoder does not set compares equal to the
    // QString() in the rows.
    QStringList got(9);
    // The decoder numbers labels from 1, as the query window does, hence the n - 1.
    decodeQueryReplies(replies, [&](int n, const QString &text) { got[n - 1] = text; });
    for (int i = 0; i < 9; ++i)
        QCOMPARE(got.at(i), labels.at(i));
}

void TestRunLoop::queryWindowFromReplies()
{
    r->openLink();
    // The plotter answers each question when it arrives.
    auto pending = std::make_shared<QByteArray>();
    auto answers = std::make_shared<QList<QByteArray>>(QList<QByteArray>{"0\r", "8\r", "1024\r", "1024\r"});
    r->pump.onPass = [this, pending, answers] {
        *pending += r->peer->readSent();
        // A question is four bytes long. Collecting them first means that one split over two
        // passes, or several arriving in one, still get one answer apiece.
        while (pending->size() >= 4 && !answers->isEmpty()) {
            pending->remove(0, 4);
            r->peer->write(answers->takeFirst());
        }
    };

    f->Dotaz->click();

    QCOMPARE(r->peer->log(), QByteArray("\x1b.E:\x1b.O:\x1b.L:\x1b.B:"));
    QVERIFY(r->w->queryWindow->label(1)->text() != QStringLiteral("PLOTTER NEODPOVÍDÁ!"));
    QVERIFY(r->w->queryWindow->isVisible());
    QCOMPARE(r->w->queryWindow->label(2)->text(), QStringLiteral("Kód technické chyby je 0:"));
    QCOMPARE(r->w->queryWindow->label(9)->text(), QStringLiteral(" Volné místo ve vstupním bufferu: 1024"));
    QCOMPARE(f->errorLabel->text(), QStringLiteral("Error"));
    QCOMPARE(f->bufferFreeLabel->text(), QStringLiteral("Vol. bufferu"));

    // Two answers only: the plotter counts as silent.
    answers->append({"0\r", "8\r"});
    // Bytes left over from the first round would be counted as questions and use up the two new
    // answers too early.
    r->peer->readSent();
    pending->clear();
    f->Dotaz->click();
    // Two answers are too few, while the decoding test above still accepts three.
    QCOMPARE(r->w->queryWindow->label(1)->text(), QStringLiteral("PLOTTER NEODPOVÍDÁ!"));
    QVERIFY(r->w->queryWindow->label(2)->text().isEmpty());
}

void TestRunLoop::bufferWindowBounds()
{
    BufferWindow &b = *r->w->bufferWindow;
    QCOMPARE(b.threshold(), 960);
    // Both ends lead to the same place: 2000 is too high and 30 too low, yet either one becomes
    // 1000 when the window is left. The small value is not raised to a lower bound.
    for (const char *typed : {"2000", "30"}) {
        spinText(b, QString::fromLatin1(typed));
        b.FormDeactivate();
        QCOMPARE(b.threshold(), 1000);
    }
    spinText(b, QStringLiteral("abc"));
    // Read without leaving the window first: text that is no number already counts as 50.
    QCOMPARE(b.threshold(), 50);
    spinText(b, QStringLiteral("700"));
    b.FormDeactivate();
    QCOMPARE(b.threshold(), 700);
}

QTEST_MAIN(TestRunLoop)
#include "tst_runloop.moc"
