/*
 * Drives the real main window with mouse clicks, key presses and direct calls of its handlers,
 * then checks the command list, the line box Edit1, the text view Memo1 and the files written. Qt
 * Test runs init before each test and cleanup after it, so every test starts with new windows and
 * a new temporary folder. Errors caught by ErrorBoundary end up in m_errors, which a test expects
 * to be empty or to hold exact messages. A modal dialog blocks the handler that opens it, so a
 * ModalAnswerer has to be alive beforehand to answer from a timer.
 */
#include "documentsupport.h"

#include "app/findreplacedialog.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "document/plotfile.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QFocusEvent>
#include <QTest>
#include <QTimer>

using namespace veldor;

namespace {

// Answers the modal dialogs a handler opens: file dialogs take the queued
// names (an empty name cancels), message boxes are noted and confirmed.
class ModalAnswerer : public QObject {
public:
    // Names are taken from the front, one for each file dialog; once the queue has run out, the
    // next file dialog is cancelled.
    QStringList fileNames;
    QStringList messages;

    // The first tick arms the timer, so the object must exist before the call that opens a dialog:
    // that call does not return until the dialog is closed.
    ModalAnswerer() { tick(); }

private:
    // Runs inside the event loop of the open dialog. The answerer is the timer's context object,
    // so the chain of ticks ends when it is destroyed.
    void tick()
    {
        // A fresh timer each time, so that a box opened from inside an
        // answer is answered too.
        QTimer::singleShot(5, this, [this] { tick(); });
        // Null while no modal window is open; both casts then give null and the tick does nothing
        // but keep the timer going.
        QWidget *w = QApplication::activeModalWidget();
        if (auto *fd = qobject_cast<QFileDialog *>(w)) {
            const QString name = fileNames.isEmpty() ? QString() : fileNames.takeFirst();
            if (name.isEmpty()) {
                fd->reject();
            } else {
                // Typed into the name field, as a user would; the dialog's
                // own checks (existing file, default suffix) then run.
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
                // QFileDialog::accept is protected while QDialog::accept is public; the call is
                // virtual, so the file dialog's own version runs all the same. It may open the
                // question about an existing file and wait in it, which the timer armed above then
                // answers.
                static_cast<QDialog *>(fd)->accept();
            }
        } else if (auto *mb = qobject_cast<QMessageBox *>(w)) {
            // The text is noted before the click, because the click closes the box.
            messages << mb->text();
            // Yes goes first so that a question is agreed to; a box without a Yes button gets its
            // Ok clicked.
            QAbstractButton *b = mb->button(QMessageBox::Yes);
            (b ? b : mb->button(QMessageBox::Ok))->click();
        }
    }
};

// Notes the progress caption each time the message queue is let run.
class CaptionPump : public Pump {
public:
    // Must be set before the pump is installed, as processEvents reads through it without a check.
    QLabel *label = nullptr;
    QStringList captions;
    void processEvents() override
    {
        // Read before the events run, so the entry is the caption as the caller had just set it.
        // Each call adds an entry, even when the caption is unchanged, so the list also counts the
        // calls.
        captions << label->text();
        Pump::processEvents();
    }
};

// Takes raw bytes, so a test decides the line ends and the code page bytes itself, and returns the
// full path for use as a file name.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    writePlotFile(path, bytes);
    return path;
}

} // namespace

class TestDocumentWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadThroughDialog();
    void loadCancelledEmptiesList();
    void loadMissingFile();
    void clickShowsLineAndDeletes();
    void editAndReplaceLine();
    void enterInsertsBeforeCurrent();
    void keyboardMovesCurrentLine();
    void noCurrentLine();
    void enterOnEmptyListAddsFirstLine();
    void listEditShowsInTextView();
    void switchViews();
    void saveWritesWhatIsShown();
    void saveRoundTripsLoadedFile();
    void labelTerminatorShownAndKept();
    void saveOverExistingAsks();
    void saveFailureKeepsOldFileAndName();
    void replaceWorksThroughText();
    void findThenReplaceTakesNext();
    void findIsCaseSensitive();
    void replaceAllChangesOnePerPress();

private:
    // Valid only between init and cleanup, since it reads through m_windows.
    MainWindow &form() { return *m_windows->Form1; }
    void loadText(const QByteArray &bytes);
    void clickLine(int row);

    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled by the reporter set in init, one entry for each reported error, in order.
    QStringList m_errors;
};

// The reporter is set before the windows are made, so that an error reported while they are being
// built is noted too. Replacing m_dir removes the folder of the test before.
void TestDocumentWindow::init()
{
    m_errors.clear();
    ErrorBoundary::setReporter([this](const QString &m) { m_errors << m; });
    m_dir = std::make_unique<QTemporaryDir>();
    m_windows = createWindows();
    form().show();
    // Clicks, focus changes and the row positions used by clickLine need a window that is really
    // on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
}

void TestDocumentWindow::cleanup()
{
    // The windows go while the reporter is still in place, so an error reported during their
    // destruction does not reach the default reporter. The reporter holds a pointer to this object
    // and is taken out afterwards.
    m_windows.reset();
    ErrorBoundary::resetReporter();
}

// Loads without the file dialog and outside ErrorBoundary::run, so an error thrown here would not
// be noted in m_errors. The name is the same each time, so a second call in one test overwrites
// the first file.
void TestDocumentWindow::loadText(const QByteArray &bytes)
{
    form().LoadFile(writeFile(*m_dir, QStringLiteral("in.plt"), bytes));
}

void TestDocumentWindow::clickLine(int row)
{
    QListView *list = form().ListBox1;
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the list. A row outside the list gives an invalid one; the check then fails the test
    // but returns only from this helper.
    const QRect r = list->visualRect(form().commandList().index(row));
    QVERIFY(r.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void TestDocumentWindow::loadThroughDialog()
{
    const QString path = writeFile(*m_dir, QStringLiteral("a.hpgl"), "IN;\r\nSP1;\r\nPA10.5,200;\r\nPU");
    CaptionPump pump;
    pump.label = form().progres;
    Pump::setInstance(&pump);
    ModalAnswerer answer;
    answer.fileNames << path;
    // Returns only after the dialog has been answered and the load is finished, so everything
    // below sees the end state.
    QTest::mouseClick(form().Load, Qt::LeftButton);
    // The pump is a local object and must not stay installed after this function ends.
    Pump::setInstance(nullptr);

    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP1;", "PA10.5,200;", "PU"}));
    QCOMPARE(form().Edit1->text(), path);
    // An exact comparison: for this small file the queue is let run once in each of the two
    // passes, cleaning first and splitting second.
    QCOMPARE(pump.captions, (QStringList{QStringLiteral("Převádí:"), QStringLiteral("Řádkuje:")}));
    QVERIFY(form().progres->text().isEmpty());
    QVERIFY(!form().progres->isEnabled());
    QCOMPARE(form().currentLineIndex(), 0);
    QVERIFY(!form().textViewShown());
}

// Cancelling is not the same as leaving the document alone: the two loaded lines are gone
// afterwards although no file was read.
void TestDocumentWindow::loadCancelledEmptiesList()
{
    loadText("IN;SP1;");
    QCOMPARE(form().commandList().count(), 2);
    ModalAnswerer answer; // no name queued: cancel
    form().LoadClick();
    QCOMPARE(form().commandList().count(), 0);
    QVERIFY(form().Memo1->toPlainText().isEmpty());
}

void TestDocumentWindow::loadMissingFile()
{
    loadText("IN;SP1;");
    const QString before = form().Edit1->text();
    const QString missing = m_dir->filePath(QStringLiteral("missing.plt"));
    // The boundary turns the thrown error into a reported message, so the test can go on and look
    // at the state left behind: an empty list, but Edit1 still naming the earlier file.
    ErrorBoundary::run([&] { form().LoadFile(missing); });
    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot open file %1").arg(missing)});
    QCOMPARE(form().commandList().count(), 0);
    QCOMPARE(form().Edit1->text(), before);
}

void TestDocumentWindow::clickShowsLineAndDeletes()
{
    loadText("IN;SP1;PA1,1;PA4,4;PD;");
    clickLine(3);
    QCOMPARE(form().Edit1->text(), QStringLiteral("PA4,4;"));
    // A click in the list sets the button to delete; rows count from 0, so the press below removes
    // the fourth line, PA4,4;.
    QCOMPARE(form().Nahradit->text(), QStringLiteral("Vymaž"));
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP1;", "PA1,1;", "PD;"}));
}

void TestDocumentWindow::editAndReplaceLine()
{
    loadText("IN;SP1;PA1,1;PA4,4;PD;");
    clickLine(3);
    // Moving the focus out of the list empties Edit1, so the line seen in the next check has been
    // put back by the click itself. The click also turns the button from delete to replace.
    QTest::mouseClick(form().Edit1, Qt::LeftButton);
    QCOMPARE(form().Edit1->text(), QStringLiteral("PA4,4;"));
    QCOMPARE(form().Nahradit->text(), QStringLiteral("Nahraď"));
    // The last letter is byte E0 in Windows-1250; the list holds bytes, not Unicode text, so the
    // check below compares with that byte.
    form().Edit1->setText(QStringLiteral("PA5,5;ŕ"));
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(form().commandList().at(3), QByteArray("PA5,5;\xE0"));
    QCOMPARE(form().commandList().count(), 5);
}

void TestDocumentWindow::enterInsertsBeforeCurrent()
{
    loadText("IN;SP1;PA1,1;PA4,4;PD;");
    clickLine(3);
    QTest::mouseClick(form().Edit1, Qt::LeftButton);
    // The copy goes in at row 3 and the old line moves to row 4. With both texts equal, it is the
    // number of lines that shows an insertion and not a replacement.
    QTest::keyClick(form().Edit1, Qt::Key_Return);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP1;", "PA1,1;", "PA4,4;", "PA4,4;", "PD;"}));
    QVERIFY(form().ListBox1->hasFocus());
}

void TestDocumentWindow::keyboardMovesCurrentLine()
{
    loadText("IN;SP1;PA1,1;");
    clickLine(0);
    QTest::keyClick(form().ListBox1, Qt::Key_Down);
    QCOMPARE(form().Edit1->text(), QStringLiteral("SP1;"));
    // A line made current by the program (a run) does not count as a click.
    form().Edit1->setText(QStringLiteral("unchanged"));
    // Row 2 holds PA1,1;, which would appear in Edit1 if this counted as a click.
    form().ListBox1->setCurrentIndex(form().commandList().index(2));
    QCOMPARE(form().Edit1->text(), QStringLiteral("unchanged"));
    // Another window taking activation is no leaving of the list.
    form().Edit1->setText(QStringLiteral("kept"));
    // The event is sent by hand, so the list keeps the real focus and only the reason given in the
    // event is tested.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(form().ListBox1, &away);
    QCOMPARE(form().Edit1->text(), QStringLiteral("kept"));
    // Leaving the list empties Edit1.
    form().SpinEdit1->setFocus();
    QVERIFY(form().Edit1->text().isEmpty());
}

void TestDocumentWindow::noCurrentLine()
{
    form().commandList().clear();
    // Each handler has its own boundary, because an error ends the run it is thrown in; with a
    // single one the later handlers would not be reached.
    ErrorBoundary::run([&] { form().ListBox1Click(); });
    ErrorBoundary::run([&] { form().Edit1Click(); });
    ErrorBoundary::run([&] { form().NahraditClick(); });
    QCOMPARE(m_errors, QStringList(3, QStringLiteral("List index out of bounds (-1)")));
}

void TestDocumentWindow::enterOnEmptyListAddsFirstLine()
{
    form().commandList().clear();
    form().Edit1->setText(QStringLiteral("IN;"));
    // 13 is the character code of Enter. Unlike the three handlers in noCurrentLine, this one
    // accepts having no current line.
    ErrorBoundary::run([&] { form().Edit1KeyPress(13); });
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;"}));
}

void TestDocumentWindow::listEditShowsInTextView()
{
    loadText("IN;PA1,1;");
    clickLine(1);
    // Find and replace opens the text view with Nahradit still usable.
    ErrorBoundary::run([&] { form().Nahradit1Click(); });
    form().ReplaceDialog1->hide();
    form().Edit1->setText(QStringLiteral("SP2;"));
    ErrorBoundary::run([&] { form().Edit1KeyPress(13); });
    // The new line stands before row 1 in the memo as in the list. The memo parts lines with a
    // bare line feed, while the bytes to save carry CR LF.
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("IN;\nSP2;\nPA1,1;\n"));
    QCOMPARE(form().documentBytes(), QByteArray("IN;\r\nSP2;\r\nPA1,1;\r\n"));
    // Back in the list, the edit is still there.
    ErrorBoundary::run([&] { form().Memo1DblClick(); });
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP2;", "PA1,1;"}));
    QVERIFY(m_errors.isEmpty());
}

void TestDocumentWindow::switchViews()
{
    loadText("IN;SP1;");
    // The text view shows the list as it is now, edits included.
    form().commandList().replace(1, "SP2;");
    QTest::mouseDClick(form().ListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
    QVERIFY(form().textViewShown());
    QVERIFY(form().ListBox1->isHidden());
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("IN;\nSP2;\n"));
    // These are switched off only when the text is opened from the list; replaceWorksThroughText
    // shows them staying on when the menu opens it.
    for (QPushButton *b : {form().Nahradit, form().Plotter, form().Krok})
        QVERIFY(!b->isEnabled());

    QTextCursor c = form().Memo1->textCursor();
    c.movePosition(QTextCursor::End);
    // The memo ends with a line feed, so PU; starts a line of its own. PU;PD; stays one list entry
    // below: going back to the list splits at line ends, not at semicolons as a load does.
    c.insertText(QStringLiteral("PU;\nPD;\nPU;PD;"));
    QTest::mouseDClick(form().Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form().textViewShown());
    QVERIFY(form().Memo1->isHidden());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP2;", "PU;", "PD;", "PU;PD;"}));
    // The rebuilt list has its first line as the focus item.
    QCOMPARE(form().ListBox1->currentIndex().row(), 0);
    for (QPushButton *b : {form().Nahradit, form().Plotter, form().Krok})
        QVERIFY(b->isEnabled());
    QVERIFY(m_errors.isEmpty());
}

void TestDocumentWindow::saveWritesWhatIsShown()
{
    loadText("IN;SP1;PA1,1;");
    clickLine(1);
    QTest::mouseClick(form().Nahradit, Qt::LeftButton); // deletes SP1;
    const QString out = m_dir->filePath(QStringLiteral("out"));
    {
        // The block ends this answerer before the next one is made, so two of them never answer
        // the same dialog.
        ModalAnswerer answer;
        answer.fileNames << out;
        form().SaveAsClick();
    }
    // The default suffix is added.
    QCOMPARE(readPlotFile(out + QStringLiteral(".plt")), QByteArray("IN;\r\nPA1,1;\r\n"));

    // In the text view the memo, as edited, is saved.
    form().ListBox1DblClick();
    // The last line has no line end, and the saved bytes below show that none is added.
    form().Memo1->setPlainText(QStringLiteral("PU;\nPD;"));
    const QString memoOut = m_dir->filePath(QStringLiteral("memo.plt"));
    {
        ModalAnswerer answer;
        answer.fileNames << memoOut;
        form().SaveAsClick();
    }
    QCOMPARE(readPlotFile(memoOut), QByteArray("PU;\r\nPD;"));
    QVERIFY(m_errors.isEmpty());
}

void TestDocumentWindow::saveRoundTripsLoadedFile()
{
    // Loading drops byte A0 and the lone semicolon before SP1 but keeps the ordinary space, which
    // gives the expected bytes below. Byte A0 is lost only on loading; typed into the memo it is
    // kept.
    QByteArray raw("IN;\r\nPA\xE0\xA0 1.5,2;\r\n;SP1;\r\n");
    loadText(raw);
    const QByteArray expected("IN;\r\nPA\xE0 1.5,2;\r\nSP1;\r\n");
    QCOMPARE(form().documentBytes(), expected);
    // Through the text view and back the bytes stay the same.
    form().ListBox1DblClick();
    QCOMPARE(form().documentBytes(), expected);
    form().Memo1DblClick();
    QCOMPARE(form().documentBytes(), expected);
    // A no-break space (byte 160) typed into the memo survives too.
    form().ListBox1DblClick();
    form().Memo1->setPlainText(QString(QChar(0xA0)) + QStringLiteral("x\n"));
    form().Memo1DblClick();
    QCOMPARE(form().commandList().at(0), QByteArray("\xA0x"));
}

// The ETX that ends a label is seen in the list, in Edit1 and in the text
// view, and an edit or a trip through the text view keeps it.
void TestDocumentWindow::labelTerminatorShownAndKept()
{
    // The semicolon inside the label does not split it: the entry runs on to byte 3, and loading
    // puts a semicolon behind that byte.
    loadText("SP1;LBA;B\x03PU;");
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"SP1;", "LBA;B\x03;", "PU;"}));
    QCOMPARE(form().ListBox1->model()->index(1, 0).data().toString(), QStringLiteral("LBA;B␃;"));
    clickLine(1);
    QTest::mouseClick(form().Edit1, Qt::LeftButton);
    QCOMPARE(form().Edit1->text(), QStringLiteral("LBA;B␃;"));
    // The visible sign for ETX is turned back into byte 3 when the line is stored, so a user can
    // edit around it.
    form().Edit1->setText(QStringLiteral("LBA;C␃;"));
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QCOMPARE(form().commandList().at(1), QByteArray("LBA;C\x03;"));
    form().ListBox1DblClick();
    QVERIFY(form().Memo1->toPlainText().contains(QStringLiteral("LBA;C␃;\n")));
    form().Memo1DblClick();
    QCOMPARE(form().documentBytes(), QByteArray("SP1;\r\nLBA;C\x03;\r\nPU;\r\n"));
    QVERIFY(m_errors.isEmpty());
}

void TestDocumentWindow::saveOverExistingAsks()
{
    const QString target = writeFile(*m_dir, QStringLiteral("old.plt"), "OLD;\r\n");
    loadText("IN;");
    ModalAnswerer answer;
    answer.fileNames << target;
    form().SaveAsClick();
    // Shows that the file dialog's own check ran: it asks from inside accept, and the answerer
    // confirms.
    QCOMPARE(answer.messages.size(), 1); // the question before replacing
    QCOMPARE(readPlotFile(target), QByteArray("IN;\r\n"));
}

// A write that fails half-way (the file size limit stands in for a full
// disk; as root no folder is unwritable) reports the error, keeps the old
// file and leaves Edit1 as it was.
void TestDocumentWindow::saveFailureKeepsOldFileAndName()
{
    const QString target = writeFile(*m_dir, QStringLiteral("old.plt"), "OLD;\r\n");
    // One command of 5001 bytes gives the write enough data to run into the limit set below.
    loadText(QByteArray(5000, 'A') + ";");
    const QString loaded = form().Edit1->text();
    form().Edit1->setText(QStringLiteral("typed"));

    {
        // Kept to this block, so that the limit is lifted before the checks and the second save.
        FileSizeLimit limit(16);
        ModalAnswerer answer;
        answer.fileNames << target;
        ErrorBoundary::run([&] { form().SaveAsClick(); });
    }

    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot create file %1").arg(target)});
    QCOMPARE(readPlotFile(target), QByteArray("OLD;\r\n"));
    QCOMPARE(form().Edit1->text(), QStringLiteral("typed"));

    // After a cancelled save Edit1 names the loaded file again.
    ModalAnswerer answer;
    // No name is queued, so the dialog is cancelled. Here the typed text gives way to the file
    // name, whereas the failed save above left it alone.
    form().SaveAsClick();
    QCOMPARE(form().Edit1->text(), loaded);
}

void TestDocumentWindow::replaceWorksThroughText()
{
    loadText("PA10,10;PA20,20;");
    ModalAnswerer answer;
    form().Nahradit1Click();
    QVERIFY(form().textViewShown());
    QVERIFY(form().ReplaceDialog1->isVisible());
    // Opened by the menu, the text view leaves the run buttons enabled.
    QVERIFY(form().Plotter->isEnabled());
    form().ReplaceDialog1->FindEdit->setText(QStringLiteral("PA"));
    form().ReplaceDialog1->ReplaceEdit->setText(QStringLiteral("PD"));
    // One press both searches and replaces. The caret ends at 2, behind the new PD, so the next
    // press goes on to the PA in the second line and the third finds nothing.
    QTest::mouseClick(form().ReplaceDialog1->ReplaceButton, Qt::LeftButton);
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("PD10,10;\nPA20,20;\n"));
    QCOMPARE(form().Memo1->textCursor().position(), 2);
    QTest::mouseClick(form().ReplaceDialog1->ReplaceButton, Qt::LeftButton);
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("PD10,10;\nPD20,20;\n"));
    QVERIFY(answer.messages.isEmpty());
    QTest::mouseClick(form().ReplaceDialog1->ReplaceButton, Qt::LeftButton);
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Text not found")});
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("PD10,10;\nPD20,20;\n"));
    // The list follows only when the memo is double-clicked.
    QCOMPARE(form().commandList().at(0), QByteArray("PA10,10;"));
    form().Memo1DblClick();
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"PD10,10;", "PD20,20;"}));
}

void TestDocumentWindow::findThenReplaceTakesNext()
{
    loadText("PA10,10;PA20,20;PA30,30;");
    ModalAnswerer answer;
    form().Nahradit1Click();
    form().ReplaceDialog1->FindEdit->setText(QStringLiteral("PA"));
    form().ReplaceDialog1->ReplaceEdit->setText(QStringLiteral("PD"));
    QTest::mouseClick(form().ReplaceDialog1->FindNextButton, Qt::LeftButton);
    QCOMPARE(form().Memo1->textCursor().selectionStart(), 0);
    QCOMPARE(form().Memo1->textCursor().selectedText(), QStringLiteral("PA"));
    // Replace searches on from behind the selection before it changes anything, so the PA just
    // found at 0 stays and the one at 9 is replaced.
    QTest::mouseClick(form().ReplaceDialog1->ReplaceButton, Qt::LeftButton);
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("PA10,10;\nPD20,20;\nPA30,30;\n"));
    // Find next goes on behind the caret and does not wrap round.
    QTest::mouseClick(form().ReplaceDialog1->FindNextButton, Qt::LeftButton);
    // Each line takes 9 characters with its line feed, so the third one starts at 18.
    QCOMPARE(form().Memo1->textCursor().selectionStart(), 18);
    // The untouched PA at 0 would be found if the search wrapped round; the miss also leaves the
    // selection on the last match.
    QTest::mouseClick(form().ReplaceDialog1->FindNextButton, Qt::LeftButton);
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Text not found")});
    QCOMPARE(form().Memo1->textCursor().selectionStart(), 18);
    QCOMPARE(form().Memo1->textCursor().selectedText(), QStringLiteral("PA"));
}

void TestDocumentWindow::findIsCaseSensitive()
{
    loadText("PA10,10;SPA1;");
    ModalAnswerer answer;
    form().Nahradit1Click();
    form().ReplaceDialog1->FindEdit->setText(QStringLiteral("pa"));
    form().ReplaceDialog1Find();
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Text not found")});
    // Inside a longer word it is found.
    form().ReplaceDialog1->FindEdit->setText(QStringLiteral("A1;"));
    form().ReplaceDialog1Find();
    // The first line takes positions 0 to 8, S and P stand at 9 and 10, so the A is at 11. The A1
    // in PA10 does not match, as a 0 follows it.
    QCOMPARE(form().Memo1->textCursor().selectionStart(), 11);
    // An empty text to find is never found.
    form().ReplaceDialog1->FindEdit->clear();
    form().ReplaceDialog1Find();
    // The empty text adds the second message; the successful search in between added none.
    QCOMPARE(answer.messages.size(), 2);
}

void TestDocumentWindow::replaceAllChangesOnePerPress()
{
    loadText("PA1;PA2;PA3;");
    ModalAnswerer answer;
    form().Nahradit1Click();
    form().ReplaceDialog1->FindEdit->setText(QStringLiteral("PA"));
    form().ReplaceDialog1->ReplaceEdit->setText(QStringLiteral("PU"));
    QTest::mouseClick(form().ReplaceDialog1->ReplaceAllButton, Qt::LeftButton);
    // The press stops after the first match, so PA2 and PA3 stay as they were.
    QCOMPARE(form().Memo1->toPlainText(), QStringLiteral("PU1;\nPA2;\nPA3;\n"));
    QVERIFY(m_errors.isEmpty());
}

// Makes a QApplication, which the widgets need; the tests of the model alone do with the guiless
// main.
QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
