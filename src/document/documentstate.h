#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace veldor {

class CommandList;
class TextDocument;

// What the main window knows about the document apart from its lines: the
// file it came from, whether it was edited since, and what the line button
// does. Held here, without widgets, so that it is tested without a window;
// the window binds its controls to it.
class DocumentState : public QObject {
    Q_OBJECT
public:
    // What the line button does to the current line: replace it by the
    // line being typed, or delete it (after a click on the list).
    enum class LineAction { Replace, Delete };
    Q_ENUM(LineAction)

    // Which of the two forms of the document is shown, and so is the
    // document: the list of lines, or the free text made from it.
    enum class View { List, Text };

    using QObject::QObject;

    // The absolute name of the last loaded file; empty before the first.
    const QString &fileName() const { return m_fileName; }
    // The list or the text was edited since the last load or save.
    bool edited() const { return m_edited; }
    LineAction lineAction() const { return m_lineAction; }
    View view() const { return m_view; }
    void setView(View view) { m_view = view; }
    // What Save writes: the form shown, each line followed by CR LF.
    QByteArray bytesToSave(const CommandList &list, const TextDocument &text) const;

    // A load begins: whatever it replaces is gone, edited or not.
    void beginLoad() { m_edited = false; }
    // The file was read: it names the document from now on.
    void loaded(const QString &fileName);
    void saved() { m_edited = false; }
    void markEdited() { m_edited = true; }
    void setLineAction(LineAction action);

Q_SIGNALS:
    void lineActionChanged(veldor::DocumentState::LineAction action);

private:
    QString m_fileName;
    bool m_edited = false;
    LineAction m_lineAction = LineAction::Replace;
    View m_view = View::List;
};

} // namespace veldor
