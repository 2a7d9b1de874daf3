#include "document/documenteditor.h"

#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/plotfile.h"

#include <QFileInfo>

namespace veldor {

DocumentEditor::DocumentEditor(QObject *parent) : QObject(parent), m_list(new CommandList(this))
{
    m_list->setObjectName(QStringLiteral("CommandList"));
    connect(&m_state, &DocumentState::lineActionChanged, this, &DocumentEditor::lineActionChanged);
    // The current line moves with the lines around it, whoever changes the
    // list, as a list view's current item does: behind an inserted line,
    // and to the line before a removed one (the next one at the top).
    connect(m_list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (m_currentLine >= first)
            setCurrentLine(m_currentLine + (last - first + 1));
    });
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (m_currentLine > last)
            setCurrentLine(m_currentLine - (last - first + 1));
        else if (m_currentLine >= first)
            setCurrentLine(first > 0 ? first - 1 : 0);
    });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] { setCurrentLine(-1); });
}

void DocumentEditor::setCurrentLine(int line)
{
    if (line < 0 || line >= m_list->count())
        line = -1;
    if (line == m_currentLine)
        return;
    m_currentLine = line;
    Q_EMIT currentLineChanged(line);
}

void DocumentEditor::setView(View view)
{
    if (view == m_state.view())
        return;
    m_state.setView(view);
    Q_EMIT viewChanged(view);
}

void DocumentEditor::setListActionsAvailable(bool available)
{
    if (available == m_listActionsAvailable)
        return;
    m_listActionsAvailable = available;
    Q_EMIT listActionsAvailableChanged(available);
}

// --- Load and save

void DocumentEditor::load(const QString &chosen)
{
    if (m_locked)
        return; // the run reads the list; it must not change under it
    setCurrentLine(0);
    m_list->clear();
    m_text.clear();
    Q_EMIT textReset();
    m_state.beginLoad();
    const QString fileName = QFileInfo(chosen).absoluteFilePath();
    QByteArray text = readPlotFile(fileName);
    m_state.loaded(fileName);
    showInLineBox(fileName);
    const auto progress = [this](qint64 done, qint64) { Q_EMIT loadProgressed(done); };

    // Cleaned in place, then split in the same buffer: a big file is never
    // held twice.
    Q_EMIT loadStepStarted(LoadStep::Cleaning, text.size());
    cleanPlotText(text, progress);
    Q_EMIT loadStepStarted(LoadStep::Splitting, text.size());
    PackedLines lines = splitCommandLines(std::move(text), progress);
    m_list->setPacked(std::move(lines));
    setCurrentLine(0);
    Q_EMIT loadStepsEnded();

    if (textShown())
        m_text.setFromList(m_list->packed());
    m_text.select(0, 0);
    Q_EMIT textReset();
    // The text made afresh is the file as loaded, not an edit of it.
    m_state.loaded(fileName);
}

void DocumentEditor::save(const QString &fileName)
{
    writePlotFile(fileName, bytesToSave());
    m_state.saved();
}

// --- The line box

void DocumentEditor::showInLineBox(const QString &text)
{
    m_lineBoxFullLine.clear();
    m_lineBoxShown.clear();
    Q_EMIT lineBoxChanged(text, false);
}

void DocumentEditor::showLineInLineBox(int index)
{
    const QByteArrayView line = m_list->view(index);
    if (line.size() <= m_lineBoxLimit) {
        showInLineBox(decodeCp1250Visible(line));
        return;
    }
    // Beyond its length limit the box would cut the line short, and laying
    // out megabytes would freeze it.
    m_lineBoxShown = CommandList::shownText(line);
    m_lineBoxFullLine = line.toByteArray();
    Q_EMIT lineBoxChanged(m_lineBoxShown, true);
}

QByteArray DocumentEditor::lineBoxBytes(const QString &typed) const
{
    if (!m_lineBoxFullLine.isNull() && typed == m_lineBoxShown)
        return m_lineBoxFullLine;
    return encodeCp1250(typed);
}

// --- What the user does

void DocumentEditor::lineClicked()
{
    showLineInLineBox(m_currentLine);
    m_state.setLineAction(LineAction::Delete);
}

void DocumentEditor::listLeft() { showInLineBox({}); }

void DocumentEditor::lineBoxClicked()
{
    m_state.setLineAction(LineAction::Replace);
    // With no line to show (an empty list) the box keeps what is typed in
    // it, ready to become the first line.
    if (m_currentLine < 0 || m_list->count() == 0)
        return;
    showLineInLineBox(m_currentLine);
}

void DocumentEditor::enterLine(const QString &typed)
{
    if (m_locked)
        return; // the run reads the list; it must not change under it
    // An empty list has its current line at 0, where the first line goes.
    const int at = m_list->count() == 0 ? 0 : m_currentLine;
    const QByteArray line = lineBoxBytes(typed);
    m_list->insert(at, line);
    m_state.markEdited();
    // The text shown is the document: the same line edit goes there, so
    // nothing typed in it is lost.
    if (textShown()) {
        m_text.insertLine(at, line);
        Q_EMIT textEdited();
    }
}

void DocumentEditor::applyLineButton(const QString &typed)
{
    if (m_locked)
        return; // the run reads the list; it must not change under it
    const int index = m_currentLine;
    if (m_state.lineAction() == LineAction::Delete) {
        m_list->remove(index);
        if (textShown())
            m_text.removeLine(index);
    } else {
        const QByteArray line = lineBoxBytes(typed);
        m_list->replace(index, line);
        if (textShown())
            m_text.replaceLine(index, line);
    }
    m_state.markEdited();
    if (textShown())
        Q_EMIT textEdited();
}

// --- The two forms

// The text is made from the list only when it is about to be seen, so that
// clicks on a list of millions of lines stay instant; while it is shown it
// is the document and is never made again from the list.
bool DocumentEditor::bringUpText()
{
    if (m_locked)
        return false; // the run reads the list; it must not change under it
    if (!textShown()) {
        m_text.setFromList(m_list->packed());
        Q_EMIT textReset();
    }
    setView(View::Text);
    return true;
}

void DocumentEditor::showText()
{
    if (bringUpText())
        setListActionsAvailable(false);
}

void DocumentEditor::showTextForFind()
{
    if (!bringUpText())
        return;
    m_text.select(0, 0);
    Q_EMIT textCaretMoved();
}

void DocumentEditor::showList()
{
    if (m_locked)
        return; // the run reads the list; it must not change under it
    m_list->setPacked(m_text.document().toList());
    // The rebuilt list starts with its first line current, as after a
    // load, so a step or an edit has a line to work on.
    setCurrentLine(0);
    // The hidden text is made afresh when shown again; its memory goes now.
    m_text.clear();
    Q_EMIT textReset();
    setView(View::List);
    setListActionsAvailable(true);
}

// --- Find and replace

bool DocumentEditor::findNext(const QString &what)
{
    // The text holds Windows-1250 bytes; a character outside the code page
    // cannot be in it.
    const QByteArray needle = encodeCp1250(what);
    if (decodeCp1250(needle) != what || !m_text.selectNext(needle))
        return false;
    Q_EMIT textCaretMoved();
    return true;
}

void DocumentEditor::replaceFound(const QString &with)
{
    m_text.replaceSelection(encodeCp1250(with));
    m_state.markEdited();
    Q_EMIT textEdited();
    Q_EMIT textCaretMoved();
}

} // namespace veldor
