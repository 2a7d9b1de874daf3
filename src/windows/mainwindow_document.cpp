// Load, save, list editing, find and replace.
#include "windows/mainwindow.h"

#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/plotfile.h"
#include "windows/findreplacedialog.h"
#include "windows/textview.h"
#include "windows/windowtexts.h"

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

// The line button's caption says what it does.
QString lineActionCaption(DocumentState::LineAction action)
{
    return action == DocumentState::LineAction::Delete ? QStringLiteral("Vymaž") : QStringLiteral("Nahraď");
}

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

    openDialog = new QFileDialog(this);
    openDialog->setObjectName(QStringLiteral("openDialog"));
    openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog->setFileMode(QFileDialog::ExistingFile);

    saveDialog = new QFileDialog(this);
    saveDialog->setObjectName(QStringLiteral("saveDialog"));
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog->setFileMode(QFileDialog::AnyFile);
    saveDialog->setNameFilter(QStringLiteral("Výstup na Plotter (*.plt)"));
    saveDialog->setDefaultSuffix(QStringLiteral("plt"));

    // The file name's completion list is a popup of its own, which the
    // dialog leaves open when Enter accepts a typed name.
    for (QFileDialog *dialog : {openDialog, saveDialog})
        connect(dialog, &QDialog::finished, dialog, [dialog] {
            for (QCompleter *completer : dialog->findChildren<QCompleter *>())
                if (completer->popup())
                    completer->popup()->hide();
        });

    replaceDialog = new FindReplaceDialog(this);
    connect(replaceDialog, &FindReplaceDialog::findNext, this, ErrorBoundary::guard([this] { onReplaceDialogFind(); }));
    connect(replaceDialog, &FindReplaceDialog::replace, this, ErrorBoundary::guard([this] { onReplaceDialogReplace(); }));
    connect(replaceDialog, &FindReplaceDialog::replaceAll, this, ErrorBoundary::guard([this] { onReplaceDialogReplace(); }));

    connect(Load, &QPushButton::clicked, this, ErrorBoundary::guard([this] { LoadClick(); }));
    connect(SaveAs, &QPushButton::clicked, this, ErrorBoundary::guard([this] { SaveAsClick(); }));
    connect(Nahradit, &QPushButton::clicked, this, ErrorBoundary::guard([this] { NahraditClick(); }));
    connect(replaceAction, &QAction::triggered, this, ErrorBoundary::guard([this] { onReplaceMenu(); }));
    connect(lineEdit, &QLineEdit::returnPressed, this, ErrorBoundary::guard([this] { onLineEditKey(13); }));
    connect(textView, &TextView::textEdited, &m_document, &DocumentState::markEdited);
    Nahradit->setText(lineActionCaption(m_document.lineAction()));
    connect(&m_document, &DocumentState::lineActionChanged, Nahradit,
            [this](DocumentState::LineAction action) { Nahradit->setText(lineActionCaption(action)); });

    // A click on a line, or the focus item moved with the keyboard. Lines
    // highlighted by a run do not count.
    m_documentHooks = std::make_unique<QObject>();
    QObject *hooks = m_documentHooks.get();
    connect(commandListView, &QListView::clicked, hooks, ErrorBoundary::guard([this] { onListClicked(); }));
    connect(commandListView->selectionModel(), &QItemSelectionModel::currentChanged, hooks, [this] {
        if (m_listKeyPressed)
            ErrorBoundary::run([this] { onListClicked(); });
    });
    new EventHook(hooks, commandListView, [this](QEvent *e) {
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
                ErrorBoundary::run([this] { onListLeft(); });
        }
        return false;
    });
    // Double clicks anywhere in the box, also below the last line.
    new EventHook(hooks, commandListView->viewport(), [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonDblClick || !isLeftButton(e))
            return false;
        ErrorBoundary::run([this] { onListDoubleClicked(); });
        return true;
    });
    new EventHook(hooks, textView->viewport(), [this](QEvent *e) {
        if (e->type() != QEvent::MouseButtonDblClick || !isLeftButton(e))
            return false;
        ErrorBoundary::run([this] { onTextViewDoubleClicked(); });
        return true;
    });
    new EventHook(hooks, lineEdit, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease && isLeftButton(e))
            ErrorBoundary::run([this] { onLineEditClicked(); });
        return false;
    });
}

int MainWindow::currentLineIndex() const
{
    const QModelIndex i = commandListView->currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool MainWindow::textViewShown() const { return m_document.view() == DocumentState::View::Text; }

QByteArray MainWindow::documentBytes() const { return m_document.bytesToSave(*m_commandList, textView->document()); }

bool MainWindow::confirmDiscardEdits()
{
    if (!m_document.edited())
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
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    if (!confirmDiscardEdits())
        return;
    // A cancelled dialog leaves the list and the text as they were.
    if (openDialog->exec() != QDialog::Accepted || openDialog->selectedFiles().isEmpty())
        return;
    loadChosenFile(openDialog->selectedFiles().constFirst());
}

void MainWindow::LoadFile(const QString &fileName)
{
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    if (!confirmDiscardEdits())
        return;
    loadChosenFile(fileName);
}

void MainWindow::loadChosenFile(const QString &chosen)
{
    commandListView->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    m_commandList->clear();
    textView->clear();
    m_document.beginLoad();
    const QString fileName = QFileInfo(chosen).absoluteFilePath();
    SourceText = readPlotFile(fileName);
    m_document.loaded(fileName);
    setLineEditText(fileName);
    cleanLoadedText();
    splitIntoLines();
    commandListView->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    if (textViewShown())
        textView->setFromList(m_commandList->packed());
    textView->moveCursorToStart();
    // The text made afresh is the file as loaded, not an edit of it.
    m_document.loaded(fileName);
}

// The bar's range is an int; a file beyond 2 GB is shown in coarser steps.
void MainWindow::startProgress(const QString &caption, qint64 total)
{
    m_progressShift = 0;
    while ((total >> m_progressShift) > INT_MAX)
        ++m_progressShift;
    progressBar->setRange(0, static_cast<int>(total >> m_progressShift));
    progressBar->setValue(0);
    progressCaption->setText(caption);
    progressCaption->setEnabled(true);
    processMessages();
}

// Called once per slice of work, not per byte: painting at that pace costs
// a few milliseconds for a big file. The message queue does not run here.
void MainWindow::showProgress(qint64 done)
{
    ScanPos = done;
    progressBar->setValue(static_cast<int>(done >> m_progressShift));
    progressBar->repaint();
}

void MainWindow::stopProgress()
{
    progressBar->setValue(0);
    progressCaption->clear();
    progressCaption->setEnabled(false);
}

void MainWindow::cleanLoadedText()
{
    // Cleaned in place: the loaded bytes become the cleaned text.
    CleanText = std::move(SourceText);
    SourceText.clear();
    startProgress(kCleaningCaption, CleanText.size());
    cleanPlotText(CleanText, [this](qint64 done, qint64) { showProgress(done); });
}

void MainWindow::splitIntoLines()
{
    m_commandList->clear();
    startProgress(kSplittingCaption, CleanText.size());
    PackedLines lines = splitCommandLines(std::move(CleanText), [this](qint64 done, qint64) { showProgress(done); });
    CleanText.clear();
    m_commandList->setPacked(std::move(lines));
    commandListView->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    stopProgress();
}

// --- Saving

void MainWindow::SaveAsClick()
{
    saveDocument();
    setLineEditText(m_document.fileName());
}

bool MainWindow::saveDocument()
{
    if (saveDialog->exec() != QDialog::Accepted || saveDialog->selectedFiles().isEmpty())
        return false;
    writePlotFile(saveDialog->selectedFiles().constFirst(), documentBytes());
    m_document.saved();
    return true;
}

// --- List editing

void MainWindow::setLineEditText(const QString &text)
{
    lineEdit->setReadOnly(false);
    lineEdit->setText(text);
    m_lineEditFullLine.clear();
    m_lineEditShown.clear();
}

void MainWindow::showLineInLineEdit(int index)
{
    const QByteArrayView line = m_commandList->view(index);
    if (line.size() <= lineEdit->maxLength()) {
        setLineEditText(decodeCp1250Visible(line));
        return;
    }
    // Beyond its length limit a line edit would cut the line short, and
    // laying out megabytes would freeze it.
    m_lineEditShown = CommandList::shownText(line);
    lineEdit->setText(m_lineEditShown);
    lineEdit->setReadOnly(true);
    m_lineEditFullLine = line.toByteArray();
}

QByteArray MainWindow::lineEditBytes() const
{
    if (!m_lineEditFullLine.isNull() && lineEdit->text() == m_lineEditShown)
        return m_lineEditFullLine;
    return encodeCp1250(lineEdit->text());
}

void MainWindow::onListClicked()
{
    showLineInLineEdit(currentLineIndex());
    m_document.setLineAction(DocumentState::LineAction::Delete);
}

void MainWindow::onListLeft() { setLineEditText({}); }

void MainWindow::onLineEditClicked()
{
    m_document.setLineAction(DocumentState::LineAction::Replace);
    // With no line to show (an empty list) lineEdit keeps what is typed in it,
    // ready to become the first line.
    if (currentLineIndex() < 0 || m_commandList->count() == 0)
        return;
    showLineInLineEdit(currentLineIndex());
}

void MainWindow::onLineEditKey(int key)
{
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    if (key != 13)
        return;
    // An empty list has its focus at 0, where the first line goes.
    const int at = m_commandList->count() == 0 ? 0 : currentLineIndex();
    const QByteArray line = lineEditBytes();
    m_commandList->insert(at, line);
    m_document.markEdited();
    // The text shown is the document: the same line edit goes there, so
    // nothing typed in it is lost.
    if (textViewShown())
        textView->insertLine(at, line);
    commandListView->setFocus();
}

void MainWindow::NahraditClick()
{
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    const int index = currentLineIndex();
    if (m_document.lineAction() == DocumentState::LineAction::Delete) {
        m_commandList->remove(index);
        if (textViewShown())
            textView->removeLine(index);
    } else {
        const QByteArray line = lineEditBytes();
        m_commandList->replace(index, line);
        if (textViewShown())
            textView->replaceLine(index, line);
    }
    m_document.markEdited();
}

// The text is made from the list only when it is about to be seen, so that
// clicks on a list of millions of lines stay instant; while it is shown it
// is the document and is never made again from the list.
void MainWindow::showTextView()
{
    if (!textViewShown())
        textView->setFromList(m_commandList->packed());
    commandListView->hide();
    textView->show();
    m_document.setView(DocumentState::View::Text);
}

void MainWindow::onListDoubleClicked()
{
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    showTextView();
    textView->scrollToTop();
    Nahradit->setEnabled(false);
    Plotter->setEnabled(false);
    Krok->setEnabled(false);
}

void MainWindow::onTextViewDoubleClicked()
{
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    m_commandList->setPacked(textView->document().toList());
    // The rebuilt list starts with its first line as the focus item, as
    // after a load, so a step or an edit has a line to work on.
    commandListView->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
    textView->hide();
    m_document.setView(DocumentState::View::List);
    // The hidden text is made afresh when shown again; its memory goes now.
    textView->clear();
    commandListView->show();
    Nahradit->setEnabled(true);
    Plotter->setEnabled(true);
    Krok->setEnabled(true);
}

// --- Find and replace

void MainWindow::onReplaceMenu()
{
    if (m_engine->isRunning())
        return; // the run reads the list; it must not change under it
    showTextView();
    textView->moveCursorToStart();
    replaceDialog->show();
    replaceDialog->raise();
    replaceDialog->activateWindow();
}

bool MainWindow::findInTextView(const QString &what)
{
    // The text holds Windows-1250 bytes; a character outside the code page
    // cannot be in it.
    const QByteArray needle = encodeCp1250(what);
    const qint64 found = decodeCp1250(needle) == what ? textView->document().find(needle, textView->selectionEnd()) : -1;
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
    textView->setFocus();
    textView->setSelection(found, found + needle.size());
    return true;
}

void MainWindow::findNext() { findInTextView(searchText); }

void MainWindow::onReplaceDialogFind()
{
    searchText = replaceDialog->findText();
    findNext();
}

void MainWindow::onReplaceDialogReplace()
{
    if (!findInTextView(replaceDialog->findText()))
        return;
    textView->insertText(replaceDialog->replaceText());
}

} // namespace veldor
