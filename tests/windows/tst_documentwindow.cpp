#include "document/documentsupport.h"

#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "document/plotfile.h"
#include "windows/findreplacedialog.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"
#include "windows/textview.h"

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
    QStringList fileNames;
    QStringList messages;
    // Captions of the buttons to press in the next message boxes; with
    // none queued, Yes or OK.
    QStringList buttons;

    ModalAnswerer() { tick(); }

private:
    void tick()
    {
        // A fresh timer each time, so that a box opened from inside an
        // answer is answered too.
        QTimer::singleShot(5, this, [this] { tick(); });
        QWidget *w = QApplication::activeModalWidget();
        if (auto *fd = qobject_cast<QFileDialog *>(w)) {
            const QString name = fileNames.isEmpty() ? QString() : fileNames.takeFirst();
            if (name.isEmpty()) {
                fd->reject();
            } else {
                // Typed into the name field, as a user would; the dialog's
                // own checks (existing file, default suffix) then run.
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
                static_cast<QDialog *>(fd)->accept();
            }
        } else if (auto *mb = qobject_cast<QMessageBox *>(w)) {
            messages << mb->text();
            QAbstractButton *b = mb->button(QMessageBox::Yes);
            if (!buttons.isEmpty()) {
                const QString caption = buttons.takeFirst();
                b = nullptr;
                for (QAbstractButton *candidate : mb->buttons())
                    if (candidate->text() == caption)
                        b = candidate;
            }
            if (!b)
                b = mb->button(QMessageBox::Ok);
            if (!b) {
                // No button of that name: fail visibly instead of hanging.
                messages << QStringLiteral("no button to press");
                mb->reject();
                return;
            }
            b->click();
        }
    }
};

// Notes the progress caption each time the message queue is let run.
class CaptionPump : public Pump {
public:
    QLabel *label = nullptr;
    QStringList captions;
    void processEvents() override
    {
        captions << label->text();
        Pump::processEvents();
    }
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    writePlotFile(path, bytes);
    return path;
}

} // namespace

// The main window's document controls as a user works them: clicks, keys
// and dialogs reach the document editor and what it reports shows in the
// controls. The editing rules themselves are tested without a window in
// tests/document/tst_documenteditor.cpp.
class TestDocumentWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadThroughDialog();
    void loadCancelledKeepsList();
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
    void listEditKeepsTypedText_data();
    void listEditKeepsTypedText();
    void replaceThenListEditKeepsReplacement();
    void editedDocumentAsks_data();
    void editedDocumentAsks();
    void longLineShownShortKeptWhole();

private:
    MainWindow &form() { return *m_windows->mainWindow; }
    void loadText(const QByteArray &bytes);
    void clickLine(int row);

    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_errors;
};

void TestDocumentWindow::init()
{
    m_errors.clear();
    ErrorBoundary::setReporter([this](const QString &m) { m_errors << m; });
    m_dir = std::make_unique<QTemporaryDir>();
    m_windows = createWindows();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
}

void TestDocumentWindow::cleanup()
{
    m_windows.reset();
    ErrorBoundary::resetReporter();
}

void TestDocumentWindow::loadText(const QByteArray &bytes)
{
    form().LoadFile(writeFile(*m_dir, QStringLiteral("in.plt"), bytes));
}

void TestDocumentWindow::clickLine(int row)
{
    QListView *list = form().commandListView;
    const QRect r = list->visualRect(form().commandList().index(row));
    QVERIFY(r.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void TestDocumentWindow::loadThroughDialog()
{
    const QString path = writeFile(*m_dir, QStringLiteral("a.hpgl"), "IN;\r\nSP1;\r\nPA10.5,200;\r\nPU");
    CaptionPump pump;
    pump.label = form().progressCaption;
    Pump::setInstance(&pump);
    ModalAnswerer answer;
    answer.fileNames << path;
    QTest::mouseClick(form().Load, Qt::LeftButton);
    Pump::setInstance(nullptr);

    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP1;", "PA10.5,200;", "PU"}));
    QCOMPARE(form().lineEdit->text(), path);
    QCOMPARE(pump.captions, (QStringList{QStringLiteral("Převádí:"), QStringLiteral("Řádkuje:")}));
    QVERIFY(form().progressCaption->text().isEmpty());
    QVERIFY(!form().progressCaption->isEnabled());
    QCOMPARE(form().currentLineIndex(), 0);
    QVERIFY(!form().textViewShown());
}

void TestDocumentWindow::loadCancelledKeepsList()
{
    loadText("IN;SP1;");
    clickLine(1);
    QTest::mouseClick(form().Nahradit, Qt::LeftButton); // an edit: deletes SP1;
    form().onListDoubleClicked();
    ModalAnswerer answer; // no name queued: cancel
    answer.buttons << QStringLiteral("Zahodit");
    form().LoadClick();
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Uložit změny?")});
    QCOMPARE(items(form().commandList()), QList<QByteArray>{"IN;"});
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("IN;\n"));
}

void TestDocumentWindow::loadMissingFile()
{
    loadText("IN;SP1;");
    const QString before = form().lineEdit->text();
    const QString missing = m_dir->filePath(QStringLiteral("missing.plt"));
    ErrorBoundary::run([&] { form().LoadFile(missing); });
    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot open file %1").arg(missing)});
    QCOMPARE(form().commandList().count(), 0);
    QCOMPARE(form().lineEdit->text(), before);
}

void TestDocumentWindow::clickShowsLineAndDeletes()
{
    loadText("IN;SP1;PA1,1;PA4,4;PD;");
    clickLine(3);
    QCOMPARE(form().lineEdit->text(), QStringLiteral("PA4,4;"));
    QCOMPARE(form().Nahradit->text(), QStringLiteral("Vymaž"));
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP1;", "PA1,1;", "PD;"}));
}

void TestDocumentWindow::editAndReplaceLine()
{
    loadText("IN;SP1;PA1,1;PA4,4;PD;");
    clickLine(3);
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QCOMPARE(form().lineEdit->text(), QStringLiteral("PA4,4;"));
    QCOMPARE(form().Nahradit->text(), QStringLiteral("Nahraď"));
    form().lineEdit->setText(QStringLiteral("PA5,5;ŕ"));
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(form().commandList().at(3), QByteArray("PA5,5;\xE0"));
    QCOMPARE(form().commandList().count(), 5);
}

void TestDocumentWindow::enterInsertsBeforeCurrent()
{
    loadText("IN;SP1;PA1,1;PA4,4;PD;");
    clickLine(3);
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QTest::keyClick(form().lineEdit, Qt::Key_Return);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP1;", "PA1,1;", "PA4,4;", "PA4,4;", "PD;"}));
    QVERIFY(form().commandListView->hasFocus());
}

void TestDocumentWindow::keyboardMovesCurrentLine()
{
    loadText("IN;SP1;PA1,1;");
    clickLine(0);
    QTest::keyClick(form().commandListView, Qt::Key_Down);
    QCOMPARE(form().lineEdit->text(), QStringLiteral("SP1;"));
    // A line made current by the program (a run) does not count as a click.
    form().lineEdit->setText(QStringLiteral("unchanged"));
    form().commandListView->setCurrentIndex(form().commandList().index(2));
    QCOMPARE(form().lineEdit->text(), QStringLiteral("unchanged"));
    // Another window taking activation is no leaving of the list.
    form().lineEdit->setText(QStringLiteral("kept"));
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(form().commandListView, &away);
    QCOMPARE(form().lineEdit->text(), QStringLiteral("kept"));
    // Leaving the list empties lineEdit.
    form().zoomBox->setFocus();
    QVERIFY(form().lineEdit->text().isEmpty());
}

void TestDocumentWindow::noCurrentLine()
{
    form().commandList().clear();
    ErrorBoundary::run([&] { form().onListClicked(); });
    ErrorBoundary::run([&] { form().NahraditClick(); });
    QCOMPARE(m_errors, QStringList(2, QStringLiteral("List index out of bounds (-1)")));
    // A click into lineEdit has nothing to show and leaves what is typed there.
    m_errors.clear();
    form().lineEdit->setText(QStringLiteral("IN;"));
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(form().lineEdit->text(), QStringLiteral("IN;"));
    QCOMPARE(form().Nahradit->text(), QStringLiteral("Nahraď"));
}

void TestDocumentWindow::enterOnEmptyListAddsFirstLine()
{
    form().commandList().clear();
    form().lineEdit->setText(QStringLiteral("IN;"));
    ErrorBoundary::run([&] { form().onLineEditKey(13); });
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;"}));
}

void TestDocumentWindow::listEditShowsInTextView()
{
    loadText("IN;PA1,1;");
    clickLine(1);
    // Find and replace opens the text view with Nahradit still usable.
    ErrorBoundary::run([&] { form().onReplaceMenu(); });
    form().replaceDialog->hide();
    form().lineEdit->setText(QStringLiteral("SP2;"));
    ErrorBoundary::run([&] { form().onLineEditKey(13); });
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("IN;\nSP2;\nPA1,1;\n"));
    QCOMPARE(form().documentBytes(), QByteArray("IN;\r\nSP2;\r\nPA1,1;\r\n"));
    // Back in the list, the edit is still there.
    ErrorBoundary::run([&] { form().onTextViewDoubleClicked(); });
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP2;", "PA1,1;"}));
    QVERIFY(m_errors.isEmpty());
}

void TestDocumentWindow::switchViews()
{
    loadText("IN;SP1;");
    // The text view shows the list as it is now, edits included.
    form().commandList().replace(1, "SP2;");
    QTest::mouseDClick(form().commandListView->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
    QVERIFY(form().textViewShown());
    QVERIFY(form().commandListView->isHidden());
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("IN;\nSP2;\n"));
    for (QPushButton *b : {form().Nahradit, form().Plotter, form().Krok})
        QVERIFY(!b->isEnabled());

    const qint64 end = form().textView->document().length();
    form().textView->setSelection(end, end);
    form().textView->insertText(QStringLiteral("PU;\nPD;\nPU;PD;"));
    QTest::mouseDClick(form().textView->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form().textViewShown());
    QVERIFY(form().textView->isHidden());
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", "SP2;", "PU;", "PD;", "PU;PD;"}));
    // The rebuilt list has its first line as the focus item.
    QCOMPARE(form().commandListView->currentIndex().row(), 0);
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
        ModalAnswerer answer;
        answer.fileNames << out;
        form().SaveAsClick();
    }
    // The default suffix is added.
    QCOMPARE(readPlotFile(out + QStringLiteral(".plt")), QByteArray("IN;\r\nPA1,1;\r\n"));

    // In the text view the memo, as edited, is saved.
    form().onListDoubleClicked();
    form().textView->setPlainText(QStringLiteral("PU;\nPD;"));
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
    QByteArray raw("IN;\r\nPA\xE0\xA0 1.5,2;\r\n;SP1;\r\n");
    loadText(raw);
    const QByteArray expected("IN;\r\nPA\xE0 1.5,2;\r\nSP1;\r\n");
    QCOMPARE(form().documentBytes(), expected);
    // Through the text view and back the bytes stay the same.
    form().onListDoubleClicked();
    QCOMPARE(form().documentBytes(), expected);
    form().onTextViewDoubleClicked();
    QCOMPARE(form().documentBytes(), expected);
    // A no-break space (byte 160) typed into the memo survives too.
    form().onListDoubleClicked();
    form().textView->setPlainText(QString(QChar(0xA0)) + QStringLiteral("x\n"));
    form().onTextViewDoubleClicked();
    QCOMPARE(form().commandList().at(0), QByteArray("\xA0x"));
}

// The ETX that ends a label is seen in the list and in lineEdit, and an edit
// or a trip through the text view keeps it.
void TestDocumentWindow::labelTerminatorShownAndKept()
{
    loadText("SP1;LBA;B\x03PU;");
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"SP1;", "LBA;B\x03;", "PU;"}));
    QCOMPARE(form().commandListView->model()->index(1, 0).data().toString(), QStringLiteral("LBA;B␃;"));
    clickLine(1);
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QCOMPARE(form().lineEdit->text(), QStringLiteral("LBA;B␃;"));
    form().lineEdit->setText(QStringLiteral("LBA;C␃;"));
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QCOMPARE(form().commandList().at(1), QByteArray("LBA;C\x03;"));
    // The text view holds the bytes themselves.
    form().onListDoubleClicked();
    QVERIFY(form().textView->toPlainText().contains(QStringLiteral("LBA;C\x03;\n")));
    form().onTextViewDoubleClicked();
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
    QCOMPARE(answer.messages.size(), 1); // the question before replacing
    QCOMPARE(readPlotFile(target), QByteArray("IN;\r\n"));
}

// A write that fails half-way (the file size limit stands in for a full
// disk; as root no folder is unwritable) reports the error, keeps the old
// file and leaves lineEdit as it was.
void TestDocumentWindow::saveFailureKeepsOldFileAndName()
{
    const QString target = writeFile(*m_dir, QStringLiteral("old.plt"), "OLD;\r\n");
    loadText(QByteArray(5000, 'A') + ";");
    const QString loaded = form().lineEdit->text();
    form().lineEdit->setText(QStringLiteral("typed"));

    {
        FileSizeLimit limit(16);
        ModalAnswerer answer;
        answer.fileNames << target;
        ErrorBoundary::run([&] { form().SaveAsClick(); });
    }

    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot create file %1").arg(target)});
    QCOMPARE(readPlotFile(target), QByteArray("OLD;\r\n"));
    QCOMPARE(form().lineEdit->text(), QStringLiteral("typed"));

    // After a cancelled save lineEdit names the loaded file again.
    ModalAnswerer answer;
    form().SaveAsClick();
    QCOMPARE(form().lineEdit->text(), loaded);
}

void TestDocumentWindow::replaceWorksThroughText()
{
    loadText("PA10,10;PA20,20;");
    ModalAnswerer answer;
    form().onReplaceMenu();
    QVERIFY(form().textViewShown());
    QVERIFY(form().replaceDialog->isVisible());
    // Opened by the menu, the text view leaves the run buttons enabled.
    QVERIFY(form().Plotter->isEnabled());
    form().replaceDialog->FindEdit->setText(QStringLiteral("PA"));
    form().replaceDialog->ReplaceEdit->setText(QStringLiteral("PD"));
    QTest::mouseClick(form().replaceDialog->ReplaceButton, Qt::LeftButton);
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("PD10,10;\nPA20,20;\n"));
    QCOMPARE(form().textView->cursorPosition(), 2);
    QTest::mouseClick(form().replaceDialog->ReplaceButton, Qt::LeftButton);
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("PD10,10;\nPD20,20;\n"));
    QVERIFY(answer.messages.isEmpty());
    QTest::mouseClick(form().replaceDialog->ReplaceButton, Qt::LeftButton);
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Text not found")});
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("PD10,10;\nPD20,20;\n"));
    // The list follows only when the memo is double-clicked.
    QCOMPARE(form().commandList().at(0), QByteArray("PA10,10;"));
    form().onTextViewDoubleClicked();
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"PD10,10;", "PD20,20;"}));
}

void TestDocumentWindow::findThenReplaceTakesNext()
{
    loadText("PA10,10;PA20,20;PA30,30;");
    ModalAnswerer answer;
    form().onReplaceMenu();
    form().replaceDialog->FindEdit->setText(QStringLiteral("PA"));
    form().replaceDialog->ReplaceEdit->setText(QStringLiteral("PD"));
    QTest::mouseClick(form().replaceDialog->FindNextButton, Qt::LeftButton);
    QCOMPARE(form().textView->selectionStart(), 0);
    QCOMPARE(form().textView->selectedText(), QStringLiteral("PA"));
    QTest::mouseClick(form().replaceDialog->ReplaceButton, Qt::LeftButton);
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("PA10,10;\nPD20,20;\nPA30,30;\n"));
    // Find next goes on behind the caret and does not wrap round.
    QTest::mouseClick(form().replaceDialog->FindNextButton, Qt::LeftButton);
    QCOMPARE(form().textView->selectionStart(), 18);
    QTest::mouseClick(form().replaceDialog->FindNextButton, Qt::LeftButton);
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Text not found")});
    QCOMPARE(form().textView->selectionStart(), 18);
    QCOMPARE(form().textView->selectedText(), QStringLiteral("PA"));
}

void TestDocumentWindow::findIsCaseSensitive()
{
    loadText("PA10,10;SPA1;");
    ModalAnswerer answer;
    form().onReplaceMenu();
    form().replaceDialog->FindEdit->setText(QStringLiteral("pa"));
    form().onReplaceDialogFind();
    QCOMPARE(answer.messages, QStringList{QStringLiteral("Text not found")});
    // Inside a longer word it is found.
    form().replaceDialog->FindEdit->setText(QStringLiteral("A1;"));
    form().onReplaceDialogFind();
    QCOMPARE(form().textView->selectionStart(), 11);
    // An empty text to find is never found.
    form().replaceDialog->FindEdit->clear();
    form().onReplaceDialogFind();
    QCOMPARE(answer.messages.size(), 2);
}

void TestDocumentWindow::replaceAllChangesOnePerPress()
{
    loadText("PA1;PA2;PA3;");
    ModalAnswerer answer;
    form().onReplaceMenu();
    form().replaceDialog->FindEdit->setText(QStringLiteral("PA"));
    form().replaceDialog->ReplaceEdit->setText(QStringLiteral("PU"));
    QTest::mouseClick(form().replaceDialog->ReplaceAllButton, Qt::LeftButton);
    QCOMPARE(form().textView->toPlainText(), QStringLiteral("PU1;\nPA2;\nPA3;\n"));
    QVERIFY(m_errors.isEmpty());
}

// With the text shown, a line edit from lineEdit goes into the text as the
// same line edit: what was typed there stays.
void TestDocumentWindow::listEditKeepsTypedText_data()
{
    QTest::addColumn<bool>("findView");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("text view, Enter") << false << "enter" << "IN;\nSP1;\nSP1;\nPA1,1;\nPU;";
    QTest::newRow("find view, Enter") << true << "enter" << "IN;\nSP1;\nSP1;\nPA1,1;\nPU;";
    QTest::newRow("find view, Vymaž") << true << "delete" << "IN;\nPA1,1;\nPU;";
    QTest::newRow("find view, Nahraď") << true << "replace" << "IN;\nSP9;\nPA1,1;\nPU;";
}

void TestDocumentWindow::listEditKeepsTypedText()
{
    QFETCH(bool, findView);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    loadText("IN;SP1;PA1,1;");
    clickLine(1);
    ModalAnswerer answer;
    if (findView) {
        form().onReplaceMenu();
        form().replaceDialog->hide();
    } else {
        QTest::mouseDClick(form().commandListView->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    QVERIFY(form().textViewShown());
    const qint64 end = form().textView->document().length();
    form().textView->setSelection(end, end);
    QTest::keyClicks(form().textView, QStringLiteral("PU;"));

    if (edit != u"delete")
        QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    if (edit == u"enter") {
        QTest::keyClick(form().lineEdit, Qt::Key_Return);
    } else {
        if (edit == u"replace")
            form().lineEdit->setText(QStringLiteral("SP9;"));
        QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    }
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(form().textView->toPlainText(), text);
    // Back to the list, the text is the list.
    QTest::mouseDClick(form().textView->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QList<QByteArray> lines;
    for (const QString &line : text.split(u'\n'))
        lines << line.toLatin1();
    QCOMPARE(items(form().commandList()), lines);
}

void TestDocumentWindow::replaceThenListEditKeepsReplacement()
{
    loadText("PA1;PU;PA2;");
    const QString path = form().lineEdit->text();
    ModalAnswerer answer;
    form().onReplaceMenu();
    form().replaceDialog->FindEdit->setText(QStringLiteral("PA2"));
    form().replaceDialog->ReplaceEdit->setText(QStringLiteral("PD2"));
    QTest::mouseClick(form().replaceDialog->ReplaceButton, Qt::LeftButton);
    form().replaceDialog->hide();
    // Nahraď puts lineEdit's text (the file's name) into the first line, of
    // the list and of the text alike; the replacement further down stays.
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QCOMPARE(form().textView->toPlainText(), path + QStringLiteral("\nPU;\nPD2;\n"));
    QCOMPARE(form().commandList().at(0), path.toLatin1());
    QVERIFY(answer.messages.isEmpty());
}

// An edit not yet saved is not dropped without a question, by Load, by a
// file dropped on the window or by closing it.
void TestDocumentWindow::editedDocumentAsks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("fileNames"); // "save" and "other" stand for the test's files
    QTest::addColumn<QList<QByteArray>>("after");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<int>("questions");
    const QList<QByteArray> edited{"IN;"};
    const QList<QByteArray> other{"PU;"};
    QTest::newRow("load, Zahodit") << "load" << QStringList{"Zahodit"} << QStringList{"other"} << other << QByteArray() << 1;
    QTest::newRow("load, Zrušit") << "load" << QStringList{"Zrušit"} << QStringList{"other"} << edited << QByteArray() << 1;
    QTest::newRow("load, Uložit") << "load" << QStringList{"Uložit"} << QStringList{"save", "other"} << other
                                  << QByteArray("IN;\r\n") << 1;
    QTest::newRow("load, Uložit, save cancelled") << "load" << QStringList{"Uložit"} << QStringList{""} << edited
                                                  << QByteArray() << 1;
    QTest::newRow("load after a save") << "save, load" << QStringList{} << QStringList{"save", "other"} << other
                                       << QByteArray("IN;\r\n") << 0;
    QTest::newRow("drop, Zrušit") << "drop" << QStringList{"Zrušit"} << QStringList{} << edited << QByteArray() << 1;
    QTest::newRow("drop, Zahodit") << "drop" << QStringList{"Zahodit"} << QStringList{} << other << QByteArray() << 1;
    QTest::newRow("close, Zrušit") << "close" << QStringList{"Zrušit"} << QStringList{} << edited << QByteArray() << 1;
    QTest::newRow("close, Uložit") << "close" << QStringList{"Uložit"} << QStringList{"save"} << edited
                                   << QByteArray("IN;\r\n") << 1;
}

void TestDocumentWindow::editedDocumentAsks()
{
    QFETCH(QString, action);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, fileNames);
    QFETCH(QList<QByteArray>, after);
    QFETCH(QByteArray, saved);
    QFETCH(int, questions);
    const QString otherFile = writeFile(*m_dir, QStringLiteral("other.plt"), "PU;");
    const QString saveFile = m_dir->filePath(QStringLiteral("saved.plt"));
    loadText("IN;SP1;");
    QVERIFY(!form().documentEdited());
    clickLine(1);
    QTest::mouseClick(form().Nahradit, Qt::LeftButton); // deletes SP1;
    QVERIFY(form().documentEdited());

    ModalAnswerer answer;
    answer.buttons = buttons;
    for (const QString &name : fileNames)
        answer.fileNames << (name == u"save" ? saveFile : name == u"other" ? otherFile : QString());
    bool closed = false;
    if (action == u"save, load") {
        form().SaveAsClick();
        QVERIFY(!form().documentEdited());
        form().LoadClick();
    } else if (action == u"load") {
        form().LoadClick();
    } else if (action == u"drop") {
        form().openFileLater(otherFile);
        QTRY_VERIFY(answer.messages.size() == questions);
        QCoreApplication::processEvents();
    } else {
        closed = form().close();
    }
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(answer.messages, QStringList(questions, QStringLiteral("Uložit změny?")));
    QCOMPARE(items(form().commandList()), after);
    QCOMPARE(QFile::exists(saveFile), !saved.isEmpty());
    if (!saved.isEmpty())
        QCOMPARE(readPlotFile(saveFile), saved);
    if (action == u"close")
        QCOMPARE(closed, !saved.isEmpty());
    // A load or a save leaves nothing edited.
    QCOMPARE(form().documentEdited(), after == QList<QByteArray>{"IN;"} && saved.isEmpty());
}

// A line of megabytes is shown shortened, in the list and in lineEdit, and
// kept whole everywhere else.
void TestDocumentWindow::longLineShownShortKeptWhole()
{
    const QByteArray longLine = "PD" + QByteArray(100000, '1') + ';';
    loadText("IN;" + longLine);
    const QString shown = form().commandList().data(form().commandList().index(1)).toString();
    QCOMPARE(shown, QStringLiteral("PD") + QString(298, u'1') + QStringLiteral("… (100003 znaků)"));
    QCOMPARE(form().commandList().data(form().commandList().index(0)).toString(), QStringLiteral("IN;"));

    clickLine(1);
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QCOMPARE(form().lineEdit->text(), shown);
    QVERIFY(form().lineEdit->isReadOnly());
    // Enter copies the whole line, Nahraď keeps it whole.
    QTest::keyClick(form().lineEdit, Qt::Key_Return);
    clickLine(2);
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QTest::mouseClick(form().Nahradit, Qt::LeftButton);
    QCOMPARE(items(form().commandList()), (QList<QByteArray>{"IN;", longLine, longLine}));
    QCOMPARE(form().documentBytes(), "IN;\r\n" + longLine + "\r\n" + longLine + "\r\n");
    // A short line makes lineEdit editable again.
    clickLine(0);
    QTest::mouseClick(form().lineEdit, Qt::LeftButton);
    QVERIFY(!form().lineEdit->isReadOnly());
    QCOMPARE(form().lineEdit->text(), QStringLiteral("IN;"));
    // The text view holds it whole too.
    form().onListDoubleClicked();
    QCOMPARE(form().textView->document().line(1).size(), longLine.size());
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
