// Load, save, list editing, find and replace.
#include "app/mainwindow.h"

#include "app/findreplacedialog.h"
#include "app/textview.h"
#include "app/windowtexts.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/plotfile.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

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

    // The file name's completion list is a popup of its own, which the
    // dialog leaves open when Enter accepts a typed name.
    for (QFileDialog *dialog : {OpenDialog1, SaveDialog1})
        connect(dialog, &QDialog::finished, dialog, [dialog] {
            for (QCompleter *completer : dialog->findChildren<QCompleter *>())
                if (completer->popup())
                    completer->popup()->hide();
        });

    ReplaceDialog1 = new FindReplaceDialog(this);
    connect(ReplaceDialog1, &FindReplaceDialog::findNext, this, ErrorBoundary::guard([this] { ReplaceDialog1Find(); }));
    connect(ReplaceDialog1, &FindReplaceDialog::replace, this, ErrorBoundary::guard([this] { ReplaceDialog1Replace(); }));
    connect(ReplaceDialog1, &FindReplaceDialog::replaceAll, this, ErrorBoundary::guard([this] { ReplaceDialog1Replace(); }));

    connect(Load, &QPushButton::clicked, this, ErrorBoundary::guard([this] { LoadClick(); }));
    connect(SaveAs, &QPushButton::clicked, this, ErrorBoundary::guard([this] { SaveAsClick(); }));
    connect(Nahradit, &QPushButton::clicked, this, ErrorBoundary::guard([this] { NahraditClick(); }));
    connect(Nahradit1, &QAction::triggered, this, ErrorBoundary::guard([this] { Nahradit1Click(); }));
    connect(Edit1, &QLineEdit::returnPressed, this, ErrorBoundary::guard([this] { Edit1KeyPress(13); }));
    connect(Memo1, &TextView::textEdited, this, [this] { m_documentEdited = true; });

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
    return textViewShown() ? Memo1->document().bytes() : m_commandList->text();
}

bool MainWindow::confirmDiscardEdits()
{
    if (!m_documentEdited)
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("Uložit změny?"), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SaveChanges"));
    QPushButton *save = box.addButton(QStringLiteral("Uložit"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Zahodit"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() == save)
        return saveDocument();
    return false;
}

// --- Loading

void MainWindow::LoadClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    if (!confirmDiscardEdits())
        return;
    // A cancelled dialog leaves the list and the text as they were.
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    loadChosenFile(OpenDialog1->selectedFiles().constFirst());
}

void MainWindow::LoadFile(const QString &fileName)
{
    if (Running)
        return; // the run reads the list; it must not change under it
    if (!confirmDiscardEdits())
        return;
    loadChosenFile(fileName);
}

void MainWindow::loadChosenFile(const QString &chosen)
{
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    m_commandList->clear();
    Memo1->clear();
    m_documentEdited = false;
    const QString fileName = QFileInfo(chosen).absoluteFilePath();
    SourceText = readPlotFile(fileName);
    m_openFileName = fileName;
    setEdit1Text(fileName);
    PrevodClick();
    odradClick();
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    if (textViewShown())
        Memo1->setFromList(m_commandList->packed());
    Memo1->moveCursorToStart();
    m_documentEdited = false;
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
    startProgress(kCleaningCaption, CleanText.size());
    cleanPlotText(CleanText, [this](qint64 done, qint64) { showProgress(done); });
}

void MainWindow::odradClick()
{
    m_commandList->clear();
    startProgress(kSplittingCaption, CleanText.size());
    PackedLines lines = splitCommandLines(std::move(CleanText), [this](qint64 done, qint64) { showProgress(done); });
    CleanText.clear();
    m_commandList->setPacked(std::move(lines));
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    stopProgress();
}

// --- Saving

void MainWindow::SaveAsClick()
{
    saveDocument();
    setEdit1Text(m_openFileName);
}

bool MainWindow::saveDocument()
{
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return false;
    writePlotFile(SaveDialog1->selectedFiles().constFirst(), documentBytes());
    m_documentEdited = false;
    return true;
}

// --- List editing

void MainWindow::setEdit1Text(const QString &text)
{
    Edit1->setReadOnly(false);
    Edit1->setText(text);
    m_edit1FullLine.clear();
    m_edit1Shown.clear();
}

void MainWindow::showLineInEdit1(int index)
{
    const QByteArrayView line = m_commandList->view(index);
    if (line.size() <= Edit1->maxLength()) {
        setEdit1Text(decodeCp1250Visible(line));
        return;
    }
    // Beyond its length limit a line edit would cut the line short, and
    // laying out megabytes would freeze it.
    m_edit1Shown = CommandList::shownText(line);
    Edit1->setText(m_edit1Shown);
    Edit1->setReadOnly(true);
    m_edit1FullLine = line.toByteArray();
}

QByteArray MainWindow::edit1Bytes() const
{
    if (!m_edit1FullLine.isNull() && Edit1->text() == m_edit1Shown)
        return m_edit1FullLine;
    return encodeCp1250(Edit1->text());
}

void MainWindow::ListBox1Click()
{
    showLineInEdit1(currentLineIndex());
    Nahradit->setText(kDelete);
}

void MainWindow::ListBox1Exit() { setEdit1Text({}); }

void MainWindow::Edit1Click()
{
    Nahradit->setText(kReplace);
    // With no line to show (an empty list) Edit1 keeps what is typed in it,
    // ready to become the first line.
    if (currentLineIndex() < 0 || m_commandList->count() == 0)
        return;
    showLineInEdit1(currentLineIndex());
}

void MainWindow::Edit1KeyPress(int key)
{
    if (Running)
        return; // the run reads the list; it must not change under it
    if (key != 13)
        return;
    // An empty list has its focus at 0, where the first line goes.
    const int at = m_commandList->count() == 0 ? 0 : currentLineIndex();
    const QByteArray line = edit1Bytes();
    m_commandList->insert(at, line);
    m_documentEdited = true;
    // The text shown is the document: the same line edit goes there, so
    // nothing typed in it is lost.
    if (textViewShown())
        Memo1->insertLine(at, line);
    ListBox1->setFocus();
}

void MainWindow::NahraditClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    const int index = currentLineIndex();
    if (Nahradit->text() == kDelete) {
        m_commandList->remove(index);
        if (textViewShown())
            Memo1->removeLine(index);
    } else {
        const QByteArray line = edit1Bytes();
        m_commandList->replace(index, line);
        if (textViewShown())
            Memo1->replaceLine(index, line);
    }
    m_documentEdited = true;
}

// The text is made from the list only when it is about to be seen, so that
// clicks on a list of millions of lines stay instant; while it is shown it
// is the document and is never made again from the list.
void MainWindow::showTextView()
{
    if (!textViewShown())
        Memo1->setFromList(m_commandList->packed());
    ListBox1->hide();
    Memo1->show();
}

void MainWindow::ListBox1DblClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    showTextView();
    Memo1->scrollToTop();
    Nahradit->setEnabled(false);
    Plotter->setEnabled(false);
    Krok->setEnabled(false);
}

void MainWindow::Memo1DblClick()
{
    if (Running)
        return; // the run reads the list; it must not change under it
    m_commandList->setPacked(Memo1->document().toList());
    // The rebuilt list starts with its first line as the focus item, as
    // after a load, so a step or an edit has a line to work on.
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    Memo1->hide();
    // The hidden text is made afresh when shown again; its memory goes now.
    Memo1->clear();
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
    Memo1->moveCursorToStart();
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

bool MainWindow::findInMemo1(const QString &what)
{
    // The text holds Windows-1250 bytes; a character outside the code page
    // cannot be in it.
    const QByteArray needle = encodeCp1250(what);
    const qint64 found = decodeCp1250(needle) == what ? Memo1->document().find(needle, Memo1->selectionEnd()) : -1;
    if (found < 0) {
        QMessageBox box(QMessageBox::Information, informationTitle(), QStringLiteral("Text not found"),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("TextNotFound"));
        // The box is as narrow as its short text; the window manager's
        // title bar, with its buttons, needs more for the whole caption.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
            const int titleRoom = 2 * box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
            grid->addItem(new QSpacerItem(titleRoom, 0), grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.exec();
        return false;
    }
    Memo1->setFocus();
    Memo1->setSelection(found, found + needle.size());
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
    Memo1->insertText(ReplaceDialog1->replaceText());
}

} // namespace veldor
