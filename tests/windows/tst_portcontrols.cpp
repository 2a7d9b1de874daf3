// The main window's port controls over real pseudo-terminals: the picker,
// Com and the lamps, the settings dialog, and the replies in the log.
#include "common/errors.h"
#include "common/pump.h"
#include "plotter/afcomport.h"
#include "plotter/portsupport.h"
#include "plotter/ptypeer.h"
#include "plotter/virtualplotter.h"
#include "windows/led.h"
#include "windows/mainwindow.h"
#include "windows/portcombobox.h"
#include "windows/serialsettingsdialog.h"
#include "windows/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace veldor;
using veldor::test::PtyPeer;
using veldor::test::escQuery;
using veldor::test::sendError;
using veldor::test::writeError;

namespace {

// Collects what the error box would show.
struct ReportedErrors {
    QStringList messages;
    ReportedErrors()
    {
        // The lambda captures this, so the object has to outlive whatever may report an error. The
        // tests declare it before createWindows(), which makes the windows go first at scope exit.
        ErrorBoundary::setReporter([this](const QString &m) { messages.append(m); });
    }
    ~ReportedErrors() { ErrorBoundary::resetReporter(); }
};

// Goes through real key events in the picker's line edit, so a path that is not in the list can be
// chosen too. The final Return is what makes the choice.
void chooseByTyping(MainWindow &f, const QString &text)
{
    QLineEdit *edit = f.portPicker->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The order of the result is fixed: Ldtr, Ldsr, Lrlsd, LRTS, Lcts. So {true, false, false, true,
// false} means that the first and the fourth lamp are lit.
QList<bool> lamps(const MainWindow &f)
{
    return {f.Ldtr->isLit(), f.Ldsr->isLit(), f.Lrlsd->isLit(), f.LRTS->isLit(), f.Lcts->isLit()};
}

} // namespace

class TestPortControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replies_data();
    void replies();
    void repliesArriveOnlyInMessagePasses();
    void typedPathOpensAndTicksCom();
    void comWithoutPortLightsDtrAndRtsOnly();
    void openFailureKeepsComTicked();
    void virtualPlotterThroughPicker();
    void settingsDialog();
    void settingsDialogRoundTrip();
    void pickerOffersVirtualPlotterLast();
    void typedListedNameChosenOnce_data();
    void typedListedNameChosenOnce();
};

// The rows cover how line ends and split pieces turn into log text. In "CR LF split over two" the
// CR has already ended the line, so the LF that opens the second piece must add nothing, or an
// empty line would stand between 5 and 7. In the last row the unfinished 3 shows without waiting
// for its line end.
void TestPortControls::replies_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("afterFirst");
    QTest::addColumn<QString>("final");
    QTest::newRow("960 in two pieces") << QByteArrayList{"9", "60\r"} << "9" << "960\n";
    QTest::newRow("0 and 8 in one piece") << QByteArrayList{"0\r8\r"} << "0\n8\n" << "0\n8\n";
    QTest::newRow("CR LF split over two") << QByteArrayList{"5\r", "\n7\r"} << "5\n" << "5\n7\n";
    QTest::newRow("LF and CR LF") << QByteArrayList{"1\n2\r\n3"} << "1\n2\n3" << "1\n2\n3";
}

void TestPortControls::replies()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, afterFirst);
    QFETCH(QString, final);
    PtyPeer peer;
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.serialPort->PortOpen(peer.slavePath());
    for (int i = 0; i < pieces.size(); ++i) {
        // The wait below ends at the first change from this text, so a piece has to alter the log
        // visibly. "\n7\r" does so through its 7, although its LF leaves no trace.
        const QString before = f.replyLog->toPlainText();
        QVERIFY(peer.write(pieces[i]));
        QTRY_VERIFY(f.replyLog->toPlainText() != before);
        if (i == 0)
            QCOMPARE(f.replyLog->toPlainText(), afterFirst);
    }
    // Gives late or doubled text time to turn up before the final comparison.
    QTest::qWait(30);
    QCOMPARE(f.replyLog->toPlainText(), final);
    // A log line comes back without its line end: "960\n" gives "960".
    QCOMPARE(f.replyLogLine(0), final.section(QLatin1Char('\n'), 0, 0));
    f.serialPort->PortClose();
}

void TestPortControls::repliesArriveOnlyInMessagePasses()
{
    PtyPeer peer;
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.serialPort->PortOpen(peer.slavePath());
    QVERIFY(peer.write("1024\r"));
    veldor::sleepMs(60); // the reply is in the kernel, but no message ran
    QCOMPARE(f.replyLog->toPlainText(), QString());
    // At most 100 passes of 5 ms, about half a second. If the reply does not come, the comparison
    // below fails instead of the test hanging.
    for (int i = 0; i < 100 && f.replyLog->toPlainText().isEmpty(); ++i) {
        veldor::processMessages();
        veldor::sleepMs(5);
    }
    QCOMPARE(f.replyLogLine(0), QStringLiteral("1024"));
    f.serialPort->PortClose();
}

void TestPortControls::typedPathOpensAndTicksCom()
{
    ReportedErrors errors;
    PtyPeer peer;
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    // Set to the other mode first, so that the later check proves that choosing a port puts
    // multi-selection back.
    f.commandListView->setSelectionMode(QAbstractItemView::SingleSelection);
    QVERIFY(!f.Com->isChecked());
    chooseByTyping(f, peer.slavePath());
    QVERIFY(f.Com->isChecked());
    // 175 ms is the delay with Com ticked; unticked it is 3 ms.
    QCOMPARE(f.runEngine().stepDelayMs(), 175);
    QVERIFY(f.lampTimer->isActive());
    QCOMPARE(f.commandListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(f.serialPort->isOpen());
    QCOMPARE(f.serialPort->device(), peer.slavePath());
    QCOMPARE(f.portPicker->currentText(), peer.slavePath());
    // A pseudo-terminal has no modem lines: DTR and RTS show their
    // settings, the inputs stay dark, and nothing is reported.
    QTRY_COMPARE(lamps(f), (QList<bool>{true, false, false, true, false}));
    // Leaves the active lamp timer time to work on the open port, so that an error raised there
    // would be in the list by now.
    QTest::qWait(250);
    QCOMPARE(errors.messages, QStringList());
    f.serialPort->PortSend("PU;");
    QCOMPARE(peer.read(3), QByteArray("PU;"));
    f.serialPort->PortClose();
}

void TestPortControls::comWithoutPortLightsDtrAndRtsOnly()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.Com->click();
    QVERIFY(f.Com->isChecked());
    QCOMPARE(f.runEngine().stepDelayMs(), 175);
    QTRY_COMPARE(lamps(f), (QList<bool>{true, false, false, true, false}));
    // The 3 is the length of "PU;" and the 0 is the room without an open port. A ticked Com
    // therefore does not mean that sending works.
    QCOMPARE(sendError(*f.serialPort, "PU;"), writeError(3, 0));
    f.Com->click();
    QCOMPARE(f.runEngine().stepDelayMs(), 3);
    // Compared without retrying: the lamps must go dark within the click itself, not at some later
    // tick.
    QCOMPARE(lamps(f), (QList<bool>{false, false, false, false, false}));
    QVERIFY(!f.lampTimer->isActive());
    // A tick still on its way would relight lamps during this wait.
    QTest::qWait(300);
    QCOMPARE(lamps(f), (QList<bool>{false, false, false, false, false}));
}

void TestPortControls::openFailureKeepsComTicked()
{
    ReportedErrors errors;
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    chooseByTyping(f, QStringLiteral("/dev/ttyNOSUCH7"));
    // Comparing the whole list also proves that the failure is reported once. The tick stays on
    // although the port is closed, so ask isOpen() about the link, not Com.
    QCOMPARE(errors.messages,
             QStringList{QStringLiteral("Can't open device /dev/ttyNOSUCH7: zařízení neexistuje; zkontrolujte, že je "
                                        "připojené a že je název správný")});
    QVERIFY(f.Com->isChecked());
    QVERIFY(!f.serialPort->isOpen());
}

void TestPortControls::virtualPlotterThroughPicker()
{
    ReportedErrors errors;
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    PortComboBox *picker = f.portPicker;
    const int index = picker->findText(QStringLiteral("Virtuální plotter"));
    QVERIFY(index >= 0);
    // Emitting the signal stands in for a click in the popup. The index comes from the search
    // above because the entry's position depends on the ports the machine has.
    Q_EMIT picker->activated(index);
    QCOMPARE(errors.messages, QStringList());
    QVERIFY(f.Com->isChecked());
    QVERIFY(picker->virtualPlotter());
    QVERIFY(f.serialPort->isOpen());
    // The virtual plotter is reached through a device path like any other port, so the serial code
    // needs no special case for it.
    QCOMPARE(f.serialPort->device(), picker->virtualPlotter()->devicePath());

    // As the run loop asks: send the query, then let messages run in short
    // passes until line 0 is complete.
    f.replyLog->clear();
    f.serialPort->PortSend(escQuery('B'));
    veldor::sleepMs(30);
    for (int i = 0; i < 200 && f.replyLog->blockCount() < 2; ++i) {
        veldor::processMessages();
        veldor::sleepMs(5);
    }
    QCOMPARE(f.replyLogLine(0), QStringLiteral("1024"));
    f.serialPort->PortSend("PU0,0;");
    QTRY_COMPARE(picker->virtualPlotter()->receivedLog(), escQuery('B') + "PU0,0;");

    // The plotter goes away: told once, the port closed, sends refused.
    picker->virtualPlotter()->stop();
    QTRY_VERIFY(!f.serialPort->isOpen());
    QTRY_COMPARE(errors.messages.size(), 1);
    QTest::qWait(300);
    // A second report of the same loss during the wait would make this 2.
    QCOMPARE(errors.messages.size(), 1);
    QCOMPARE(sendError(*f.serialPort, "PU;"), writeError(3, 0));
}

void TestPortControls::settingsDialog()
{
    PtyPeer peer;
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    bool shown = false;
    // Has to be called before the click on NastavCom: the click does not return while the modal
    // dialog is up, so the answer must come from a timer that fires inside the dialog's own event
    // loop.
    auto answerDialog = [&](const QString &baud) {
        QTimer::singleShot(200, [&shown, baud] {
            // With no dialog on screen the cast gives null and shown stays false, which is what
            // the first half of the test relies on.
            auto *d = qobject_cast<SerialSettingsDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            shown = true;
            d->baudRate()->setCurrentText(baud);
            // Looked up by the stored value instead of the visible text, so the wording of the
            // entries may change.
            d->parity()->setCurrentIndex(d->parity()->findData(int(QSerialPort::EvenParity)));
            d->accept();
        });
    };
    // No port chosen yet: no dialog, nothing changes.
    answerDialog(QStringLiteral("1200"));
    f.NastavCom->click();
    // Longer than the 200 ms timer. It makes the check below meaningful and keeps this timer from
    // answering the second dialog with 1200.
    QTest::qWait(300);
    QVERIFY(!shown);
    QCOMPARE(f.serialPort->settings(), AfComPort::Settings{});

    f.serialPort->PortOpen(peer.slavePath());
    answerDialog(QStringLiteral("19200"));
    f.NastavCom->click();
    QVERIFY(shown);
    // Starts from the defaults, so a change to a field the dialog was not asked to touch fails the
    // comparison.
    AfComPort::Settings expected;
    expected.baudRate = 19200;
    expected.parity = QSerialPort::EvenParity;
    QCOMPARE(f.serialPort->settings(), expected);
    // Still a working link after the settings were applied.
    f.serialPort->PortSend("PU;");
    QCOMPARE(peer.read(3), QByteArray("PU;"));
    f.serialPort->PortClose();
}

// What goes into the dialog must come out unchanged when nobody edits it, or a plain OK would
// alter the port. No port is opened here.
void TestPortControls::settingsDialogRoundTrip()
{
    AfComPort::Settings s;
    s.baudRate = 4800;
    s.dataBits = QSerialPort::Data7;
    s.parity = QSerialPort::OddParity;
    s.stopBits = QSerialPort::TwoStop;
    s.flowControl = QSerialPort::SoftwareControl;
    SerialSettingsDialog dialog(QStringLiteral("/dev/ttyS0"), s);
    QCOMPARE(dialog.settings(), s);
    QVERIFY(dialog.windowTitle().contains(QLatin1String("/dev/ttyS0")));
}

void TestPortControls::pickerOffersVirtualPlotterLast()
{
    PortComboBox picker;
    QVERIFY(picker.isEditable());
    // Holds on a machine without serial ports too, because the virtual plotter is still listed. It
    // also keeps the index count() - 1 below valid.
    QVERIFY(picker.count() >= 1);
    QCOMPARE(picker.itemText(picker.count() - 1), QStringLiteral("Virtuální plotter"));
    // Leaves out the last entry. With the virtual plotter alone in the list the body does not run.
    for (int i = 0; i + 1 < picker.count(); ++i)
        QVERIFY2(picker.itemText(i).startsWith(QLatin1String("/dev/")), qPrintable(picker.itemText(i)));
    QCOMPARE(picker.currentText(), QString()); // nothing chosen at start
}

void TestPortControls::typedListedNameChosenOnce_data()
{
    QTest::addColumn<bool>("first");
    // Index 0 is where a "not in the list" check is easiest to get wrong.
    QTest::newRow("first listed entry") << true;
    QTest::newRow("virtual plotter, listed last") << false;
}

// A listed name typed in full and Enter chooses it, once.
void TestPortControls::typedListedNameChosenOnce()
{
    QFETCH(bool, first);
    PortComboBox picker;
    // With one entry in the list both rows test that same entry, as count() - 1 is then 0.
    const QString name = picker.itemText(first ? 0 : picker.count() - 1);
    QVERIFY(!name.isEmpty());
    // A count of 1 rules out both a choice that is missed and one that is signalled twice.
    QSignalSpy chosen(&picker, &PortComboBox::portChosen);
    picker.lineEdit()->setText(name);
    QTest::keyClick(picker.lineEdit(), Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), name);
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below, or
// the meta-object would be undefined at link time.
QTEST_MAIN(TestPortControls)
#include "tst_portcontrols.moc"
