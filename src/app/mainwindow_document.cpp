// Load, save, list editing, find and replace.
#include "app/mainwindow.h"

#include "app/findreplacedialog.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/plotfile.h"

#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <climits>
#include <functional>

namespace veldor {

namespace {

const QString kDelete = QStringLiteral("Vymaž");
const QString kReplace = QStringLiteral("Nahraď");

// Turns chosen events of a widget into handler calls. The callback says
// whether the event is consumed.
class EventHook : public QObject {
public:
    using Callback = std::function<bool(QEvent *)>;
    EventHook(QObject *owner, QObject *watched, Callback callback) : QObject(owner), m_callback(std::move(callback))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_callback(event); }

private:
    Callback m_callback;
};

bool isLeftButton(QEvent *event) { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; }

// Memo1's text as bytes, one line per paragraph, each followed by CR LF
// except a last line that is not ended. The raw text keeps no-break spaces
// (byte 160) that the plain text would turn into blanks.
QByteArray memoBytes(const QPlainTextEdit *memo)
{
    QString raw = memo->document()->toRawText();
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 8);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        const bool atEnd = i == raw.size();
        const QChar c = atEnd ? QChar() : raw.at(i);
        if (atEnd || c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n' || c == u'\r') {
            out += encodeCp1250(QStringView(raw).mid(lineStart, i - lineStart));
            if (!atEnd) {
                if (c == u'\r' && i + 1 < raw.size() && raw.at(i + 1) == u'\n')
                    ++i;
                out += "\r\n";
            }
            lineStart = i + 1;
        }
    }
    return out;
}

} // namespace

void MainWindow::connectDocumentHandlers()
{

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Výstup na Plotter (*.plt)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("plt"));

    ReplaceDialog1 = new FindReplaceDialog(this);
    connect(ReplaceDialog1, &FindReplaceDialog::findNext, this, ErrorBoundary::guard([this] { ReplaceDialog1Find(); }));
    connect(ReplaceDialog1, &FindReplaceDialog::replace, this, ErrorBoundary::guard([this] { ReplaceDialog1Replace(); }));
    connect(ReplaceDialog1, &FindReplaceDialog::replaceAll, this, ErrorBoundary::guard([this] { ReplaceDialog1Replace(); }));

    connect(Load, &QPushButton::clicked, this, ErrorBoundary::guard([this] { LoadClick(); }));
    connect(SaveAs, &QPushButton::clicked, this, ErrorBoundary::guard([this] { SaveAsClick(); }));
    connect(Nahradit, &QPushButton::clicked, this, ErrorBoundary::guard([this] { NahraditClick(); }));
    connect(Nahradit1, &QAction::triggered, this, ErrorBoundary::guard([this] { Nahradit1Click(); }));
    connect(Edit1, &QLineEdit::returnPressed, this, ErrorBoundary::guard([this] { Edit1KeyPress(13); }));

    // A click on a line, or the focus item moved with the keyboard. Lines
    // highlighted by a run do not count.
    m_documentHooks = std::make_unique<QObject>();
    QObject *hooks = m_documentHooks.get();
    connect(ListBox1, &QListView::clicked, hooks, ErrorBoundary::guard([this] { ListBox1Click(); }));
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, hooks, [this] {
        if (m_listKeyPressed)
            ErrorBoundary::run([this] { ListBox1Click(); });
    });
    new EventHook(hooks, ListBox1, [this](QEvent *e) {
        if (e->type() == QEvent::KeyPress)
            m_listKeyPressed = true;
        else if (e->type() == QEvent::KeyRelease)
            m_listKeyPressed = false;
        else if (e->type() == QEvent::FocusOut) {
            m_listKeyPressed = false;
            // Another window taking activation (a dialog, the query window)
            // is no move to another control of this one.
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ErrorBoundary::run([this] { ListBox1Exit(); });
        }
        return false;
    });
    // Double clicks anywhere in the box, also below the last line.
    new EventHook(hooks, ListBox1->viewport(), [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonDblClick || !isLeftButton(e))
            return false;
        ErrorBoundary::run([this] { ListBox1DblClick(); });
        return true;
    });
    new EventHook(hooks, Memo1->viewport(), [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonDblClick || !isLeftButton(e))
            return false;
        ErrorBoundary::run([this] { Memo1DblClick(); });
        return true;
    });
    new EventHook(hooks, Edit1, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease && isLeftButton(e))
            ErrorBoundary::run([this] { Edit1Click(); });
        return false;
    });
}

int MainWindow::currentLineIndex() const
{
    const QModelIndex i = ListBox1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool MainWindow::textViewShown() const { return !Memo1->isHidden(); }

QByteArray MainWindow::documentBytes() const
{
    return textViewShown() ? memoBytes(Memo1) : m_commandList->text();
}

// --- Loading

void MainWindow::LoadClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    m_commandList->clear();
    Memo1->clear();
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    loadChosenFile(OpenDialog1->selectedFiles().constFirst());
}

void MainWindow::LoadFile(const QString &fileName)
{
    if (Running)
        return; // the run reads the list; it must not change under it
    m_commandList->clear();
    Memo1->clear();
    loadChosenFile(fileName);
}

void MainWindow::loadChosenFile(const QString &chosen)
{
    const QString fileName = QFileInfo(chosen).absoluteFilePath();
    SourceText = readPlotFile(fileName);
    m_openFileName = fileName;
    Edit1->setText(fileName);
    PrevodClick();
    odradClick();
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    if (textViewShown())
        refreshMemo1();
    Memo1->moveCursor(QTextCursor::Start);
}

// The bar's range is an int; a file beyond 2 GB is shown in coarser steps.
void MainWindow::startProgress(const QString &caption, qint64 total)
{
    m_progressShift = 0;
    while ((total >> m_progressShift) > INT_MAX)
        ++m_progressShift;
    ProgressBar1->setRange(0, static_cast<int>(total >> m_progressShift));
    ProgressBar1->setValue(0);
    progres->setText(caption);
    progres->setEnabled(true);
    processMessages();
}

// Called once per slice of work, not per byte: painting at that pace costs
// a few milliseconds for a big file. The message queue does not run here.
void MainWindow::showProgress(qint64 done)
{
    ScanPos = done;
    ProgressBar1->setValue(static_cast<int>(done >> m_progressShift));
    ProgressBar1->repaint();
}

void MainWindow::stopProgress()
{
    ProgressBar1->setValue(0);
    progres->clear();
    progres->setEnabled(false);
}

void MainWindow::PrevodClick()
{
    // Cleaned in place: the loaded bytes become the cleaned text.
    CleanText = std::move(SourceText);
    SourceText.clear();
    startProgress(QStringLiteral("Převádí:"), CleanText.size());
    cleanPlotText(CleanText, [this](qint64 done, qint64) { showProgress(done); });
}

void MainWindow::odradClick()
{
    m_commandList->clear();
    startProgress(QStringLiteral("Řádkuje:"), CleanText.size());
    PackedLines lines = splitCommandLines(std::move(CleanText), [this](qint64 done, qint64) { showProgress(done); });
    CleanText.clear();
    m_commandList->setPacked(std::move(lines));
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    stopProgress();
}

// --- Saving

void MainWindow::SaveAsClick()
{
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        writePlotFile(SaveDialog1->selectedFiles().constFirst(), documentBytes());
    Edit1->setText(m_openFileName);
}

// --- List editing

void MainWindow::ListBox1Click()
{
    Edit1->setText(decodeCp1250Visible(m_commandList->view(currentLineIndex())));
    Nahradit->setText(kDelete);
}

void MainWindow::ListBox1Exit() { Edit1->clear(); }

void MainWindow::Edit1Click()
{
    Edit1->setText(decodeCp1250Visible(m_commandList->view(currentLineIndex())));
    Nahradit->setText(kReplace);
}

void MainWindow::Edit1KeyPress(int key)
{
    if (Running)
        return; // the run reads the list; it must not change under it
    if (key != 13)
        return;
    // An empty list has its focus at 0, where the first line goes.
    const int at = m_commandList->count() == 0 ? 0 : currentLineIndex();
    m_commandList->insert(at, encodeCp1250(Edit1->text()));
    followListInMemo1();
    ListBox1->setFocus();
}

void MainWindow::NahraditClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    if (Nahradit->text() == kDelete)
        m_commandList->remove(currentLineIndex());
    else
        m_commandList->replace(currentLineIndex(), encodeCp1250(Edit1->text()));
    followListInMemo1();
}

// A list edit made while the text view is shown (Enter in Edit1, Nahradit
// in the find-and-replace view) shows there at once, and a save or the
// switch back to the list keeps it.
void MainWindow::followListInMemo1()
{
    if (textViewShown())
        refreshMemo1();
}

// The memo is filled only when it is about to be seen, so that clicks on a
// list of millions of lines stay instant.
void MainWindow::refreshMemo1()
{
    const int n = m_commandList->count();
    qsizetype size = 0;
    for (int i = 0; i < n; ++i)
        size += m_commandList->view(i).size() + 1;
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < n; ++i) {
        const QByteArrayView line = m_commandList->view(i);
        decodeCp1250VisibleInto(line, out);
        out += line.size();
        *out++ = u'\n';
    }
    Memo1->setPlainText(text);
}

void MainWindow::showTextView()
{
    if (!textViewShown())
        refreshMemo1();
    ListBox1->hide();
    Memo1->show();
}

void MainWindow::ListBox1DblClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    showTextView();
    Memo1->verticalScrollBar()->setValue(0);
    Nahradit->setEnabled(false);
    Plotter->setEnabled(false);
    Krok->setEnabled(false);
}

void MainWindow::Memo1DblClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    m_commandList->setPacked(splitTextLines(memoBytes(Memo1)));
    // The rebuilt list starts with its first line as the focus item, as
    // after a load, so a step or an edit has a line to work on.
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    Memo1->hide();
    ListBox1->show();
    Nahradit->setEnabled(true);
    Plotter->setEnabled(true);
    Krok->setEnabled(true);
}

// --- Find and replace

void MainWindow::Nahradit1Click()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    showTextView();
    Memo1->moveCursor(QTextCursor::Start);
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

bool MainWindow::findInMemo1(const QString &what)
{
    QTextCursor cursor = Memo1->textCursor();
    const qsizetype from = cursor.selectionEnd();
    // Positions of the raw text are the document's positions: one
    // character per paragraph break.
    const qsizetype found = what.isEmpty() ? -1 : Memo1->document()->toRawText().indexOf(what, from, Qt::CaseSensitive);
    if (found < 0) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QStringLiteral("Text not found"),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("TextNotFound"));
        box.exec();
        return false;
    }
    Memo1->setFocus();
    cursor.setPosition(static_cast<int>(found));
    cursor.setPosition(static_cast<int>(found + what.size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    return true;
}

void MainWindow::FindDialog1Find() { findInMemo1(FindDialog1Text); }

void MainWindow::ReplaceDialog1Find()
{
    FindDialog1Text = ReplaceDialog1->findText();
    FindDialog1Find();
}

void MainWindow::ReplaceDialog1Replace()
{
    if (!findInMemo1(ReplaceDialog1->findText()))
        return;
    QTextCursor cursor = Memo1->textCursor();
    cursor.insertText(ReplaceDialog1->replaceText());
    Memo1->setTextCursor(cursor);
}

} // namespace veldor
