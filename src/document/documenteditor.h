#pragma once

#include "document/documentstate.h"
#include "document/editedtext.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace veldor {

class CommandList;

// The document as the user edits it, without widgets: the command list and
// its text form, the current line, the line box, the line edits, find and
// replace in the text, load and save. The main window binds its controls to
// it: it forwards what the user does and shows what the signals report.
//
// Two forms: the list of lines, and the free text made from it when it is
// shown. While the text is shown it is the document: line edits go into
// both, Save writes the text, and the list is taken back from the text when
// the list is shown again.
class DocumentEditor : public QObject {
    Q_OBJECT
public:
    using View = DocumentState::View;
    using LineAction = DocumentState::LineAction;
    // The two passes of a load that report progress.
    enum class LoadStep { Cleaning, Splitting };
    Q_ENUM(LoadStep)

    explicit DocumentEditor(QObject *parent = nullptr);

    CommandList &list() { return *m_list; }
    const CommandList &list() const { return *m_list; }
    EditedText &text() { return m_text; }
    const EditedText &text() const { return m_text; }
    // The file name, the edited flag, the line button's action, the view.
    const DocumentState &state() const { return m_state; }
    View view() const { return m_state.view(); }
    bool textShown() const { return m_state.view() == View::Text; }
    LineAction lineAction() const { return m_state.lineAction(); }
    bool edited() const { return m_state.edited(); }
    const QString &fileName() const { return m_state.fileName(); }

    // While a run reads the list nothing may change it: loads, line edits
    // and switching views do nothing while locked.
    void setLocked(bool locked) { m_locked = locked; }
    bool locked() const { return m_locked; }

    // --- Load and save
    // Reads, cleans and splits a file into the list; the text, if shown, is
    // made afresh from it. Raises the file's errors; a failed read leaves an
    // empty list and keeps the last file's name.
    void load(const QString &fileName);
    // What Save writes: the form shown, each line followed by CR LF.
    QByteArray bytesToSave() const { return m_state.bytesToSave(*m_list, m_text.document()); }
    // Writes bytesToSave(); raises "Cannot create file %s".
    void save(const QString &fileName);
    // An edit since the last load or save.
    bool hasUnsavedEdits() const { return m_state.edited(); }
    // The user typed into the text.
    void markEdited() { m_state.markEdited(); }

    // --- The current line: the line the line edits act on, -1 for none.
    // Follows insertions and removals of the list as a list view's current
    // item does.
    int currentLine() const { return m_currentLine; }
    // An index outside the list makes it -1.
    void setCurrentLine(int line);

    // --- The line box
    // The longest text the line box holds; a longer line is shown shortened.
    void setLineBoxLimit(qsizetype chars) { m_lineBoxLimit = chars; }
    // Shows text in the line box, editable.
    void showInLineBox(const QString &text);
    // The bytes of what the line box holds: the whole line for a shortened
    // one left as shown, else the typed text in Windows-1250.
    QByteArray lineBoxBytes(const QString &typed) const;

    // --- What the user does
    // A line of the list was clicked (or made current by the keyboard): the
    // line box shows it and the line button deletes it.
    void lineClicked();
    // The focus left the list: the line box empties.
    void listLeft();
    // A click into the line box: the line button replaces, and the box
    // shows the current line, if any.
    void lineBoxClicked();
    // Enter in the line box: its line goes in before the current line
    // (as the first line into an empty list).
    void enterLine(const QString &typed);
    // The line button: deletes the current line, or replaces it by the
    // line box's line.
    void applyLineButton(const QString &typed);

    // --- The two forms
    // Shows the text for free editing: the line button and the run are off
    // until the list is back.
    void showText();
    // Shows the text for find and replace, the caret at its start; the line
    // button and the run stay as they are.
    void showTextForFind();
    // Takes the list back from the text and shows it, its first line current.
    void showList();
    // The line button and the runs work on the list: false while the text
    // is shown for free editing.
    bool listActionsAvailable() const { return m_listActionsAvailable; }

    // --- Find and replace in the text
    // Selects the next occurrence of what behind the selection; false when
    // there is none (a character outside Windows-1250 is never in the text).
    bool findNext(const QString &what);
    // Replaces the selection (the text found) by with.
    void replaceFound(const QString &with);
    // The text last asked for, for finding the next again.
    const QString &textToFind() const { return m_textToFind; }
    void setTextToFind(const QString &what) { m_textToFind = what; }

Q_SIGNALS:
    void viewChanged(veldor::DocumentState::View view);
    void listActionsAvailableChanged(bool available);
    void lineActionChanged(veldor::DocumentState::LineAction action);
    void currentLineChanged(int line);
    void lineBoxChanged(const QString &text, bool readOnly);
    // The text was made afresh (or emptied): shown from its start.
    void textReset();
    // The text was edited from here (a line edit, a replacement).
    void textEdited();
    // The caret or the selection was moved from here (a find).
    void textCaretMoved();
    // A load's progress: a pass begins over total bytes, done so far, the
    // load is through.
    void loadStepStarted(veldor::DocumentEditor::LoadStep step, qint64 total);
    void loadProgressed(qint64 done);
    void loadStepsEnded();

private:
    void showLineInLineBox(int index);
    void setView(View view);
    // Shows the text, made from the list if it is not shown yet; false
    // while locked.
    bool bringUpText();
    void setListActionsAvailable(bool available);

    CommandList *m_list = nullptr;
    EditedText m_text;
    DocumentState m_state;
    int m_currentLine = -1;
    bool m_locked = false;
    bool m_listActionsAvailable = true;
    qsizetype m_lineBoxLimit = 32767;
    // A line too long for the line box: what it shows, and the whole line.
    QString m_lineBoxShown;
    QByteArray m_lineBoxFullLine;
    QString m_textToFind;
};

} // namespace veldor
