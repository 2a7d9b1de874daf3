// The document's controls bound to the DocumentEditor: load, save, the line
// box, the list and text views, find and replace.
#include "windows/mainwindow.h"

#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "windows/findreplacedialog.h"
#include "windows/textview.h"
#include "windows/windowtexts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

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
    bindDocument();

    // A click on a line, or the focus item moved with the keyboard. Lines
    // highlighted by a run do not count.
    m_documentHooks = std::make_unique<QObject>();
    QObject *hooks = m_documentHooks.get();
    // The list view's focus item is the document's current line; first, so
    // that the handlers below see the line just made current.
    connect(commandListView->selectionModel(), &QItemSelectionModel::currentChanged, hooks,
            [this](const QModelIndex &current) { m_document.setCurrentLine(current.isValid() ? current.row() : -1); });
    connect(&m_document, &DocumentEditor::currentLineChanged, hooks, [this](int line) {
        if (commandListView->currentIndex().row() != line)
            commandListView->selectionModel()->setCurrentIndex(m_commandList->index(line), QItemSelectionModel::NoUpdate);
    });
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

// The window shows what the document reports; the captions are the
// window's own.
void MainWindow::bindDocument()
{
    textView->setText(&m_document.text());
    m_document.setLineBoxLimit(lineEdit->maxLength());
    connect(textView, &TextView::textEdited, &m_document, &DocumentEditor::markEdited);
    connect(&m_document, &DocumentEditor::textReset, textView, &TextView::showFromStart);
    connect(&m_document, &DocumentEditor::textEdited, textView, &TextView::refresh);
    connect(&m_document, &DocumentEditor::textCaretMoved, textView, &TextView::showCaret);
    connect(&m_document, &DocumentEditor::viewChanged, this, &MainWindow::showView);
    connect(&m_document, &DocumentEditor::listActionsAvailableChanged, this, [this](bool available) {
        for (QPushButton *button : {Nahradit, Plotter, Krok})
            button->setEnabled(available);
    });
    connect(&m_document, &DocumentEditor::lineBoxChanged, lineEdit, [this](const QString &text, bool readOnly) {
        lineEdit->setReadOnly(false);
        lineEdit->setText(text);
        lineEdit->setReadOnly(readOnly);
    });
    Nahradit->setText(lineActionCaption(m_document.lineAction()));
    connect(&m_document, &DocumentEditor::lineActionChanged, Nahradit,
            [this](DocumentState::LineAction action) { Nahradit->setText(lineActionCaption(action)); });
    connect(&m_document, &DocumentEditor::loadStepStarted, progressBar, [this](DocumentEditor::LoadStep step, qint64 total) {
        startProgress(step == DocumentEditor::LoadStep::Cleaning ? kCleaningCaption : kSplittingCaption, total);
    });
    connect(&m_document, &DocumentEditor::loadProgressed, progressBar, [this](qint64 done) { showProgress(done); });
    connect(&m_document, &DocumentEditor::loadStepsEnded, progressBar, [this] { stopProgress(); });
}

void MainWindow::showView(DocumentEditor::View view)
{
    const bool text = view == DocumentEditor::View::Text;
    commandListView->setVisible(!text);
    textView->setVisible(text);
}

bool MainWindow::confirmDiscardEdits()
{
    if (!m_document.hasUnsavedEdits())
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
    if (m_document.locked())
        return; // the run reads the list; it must not change under it
    if (!confirmDiscardEdits())
        return;
    // A cancelled dialog leaves the list and the text as they were.
    if (openDialog->exec() != QDialog::Accepted || openDialog->selectedFiles().isEmpty())
        return;
    m_document.load(openDialog->selectedFiles().constFirst());
}

void MainWindow::LoadFile(const QString &fileName)
{
    if (m_document.locked())
        return; // the run reads the list; it must not change under it
    if (!confirmDiscardEdits())
        return;
    m_document.load(fileName);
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
    progressBar->setValue(static_cast<int>(done >> m_progressShift));
    progressBar->repaint();
}

void MainWindow::stopProgress()
{
    progressBar->setValue(0);
    progressCaption->clear();
    progressCaption->setEnabled(false);
}

// --- Saving

void MainWindow::SaveAsClick()
{
    saveDocument();
    m_document.showInLineBox(m_document.fileName());
}

bool MainWindow::saveDocument()
{
    if (saveDialog->exec() != QDialog::Accepted || saveDialog->selectedFiles().isEmpty())
        return false;
    m_document.save(saveDialog->selectedFiles().constFirst());
    return true;
}

// --- List editing

void MainWindow::onListClicked() { m_document.lineClicked(); }

void MainWindow::onListLeft() { m_document.listLeft(); }

void MainWindow::onLineEditClicked() { m_document.lineBoxClicked(); }

void MainWindow::onLineEditKey(int key)
{
    if (m_document.locked() || key != 13)
        return;
    m_document.enterLine(lineEdit->text());
    commandListView->setFocus();
}

void MainWindow::NahraditClick() { m_document.applyLineButton(lineEdit->text()); }

void MainWindow::onListDoubleClicked()
{
    if (m_document.locked())
        return; // the run reads the list; it must not change under it
    m_document.showText();
    textView->scrollToTop();
}

void MainWindow::onTextViewDoubleClicked() { m_document.showList(); }

// --- Find and replace

void MainWindow::onReplaceMenu()
{
    if (m_document.locked())
        return; // the run reads the list; it must not change under it
    m_document.showTextForFind();
    replaceDialog->show();
    replaceDialog->raise();
    replaceDialog->activateWindow();
}

bool MainWindow::findInTextView(const QString &what)
{
    if (!m_document.findNext(what)) {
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
    return true;
}

void MainWindow::findNext() { findInTextView(m_document.textToFind()); }

void MainWindow::onReplaceDialogFind()
{
    m_document.setTextToFind(replaceDialog->findText());
    findNext();
}

void MainWindow::onReplaceDialogReplace()
{
    if (!findInTextView(replaceDialog->findText()))
        return;
    m_document.replaceFound(replaceDialog->replaceText());
}

} // namespace veldor
