#pragma once

#include "document/textdocument.h"

#include <QByteArrayView>

#include <functional>

namespace veldor {

// The text form of the document with its caret and selection: what the
// text view shows and edits, kept here so that an edit, a line edit from
// the line box or a find works the same without a window. Offsets are
// those of TextDocument; the caret and the anchor always lie in the text.
class EditedText {
public:
    TextDocument &document() { return m_doc; }
    const TextDocument &document() const { return m_doc; }

    qint64 anchor() const { return m_anchor; }
    qint64 cursor() const { return m_cursor; }
    qint64 selectionStart() const { return std::min(m_anchor, m_cursor); }
    qint64 selectionEnd() const { return std::max(m_anchor, m_cursor); }
    // Selects from anchor to cursor (the caret), both clamped into the text.
    void select(qint64 anchor, qint64 cursor);

    // The text made afresh, the caret at its start.
    void setFromList(const PackedLines &items);
    void setText(QByteArrayView text);
    void clear() { setText({}); }

    // Replaces the selection by bytes, as typing does; the caret ends behind them.
    void replaceSelection(QByteArrayView bytes);
    // Undo and redo of the document; the caret goes where the change was.
    // False with nothing to do.
    bool undo();
    bool redo();

    // A line edit of the command list applied to the same line here; the
    // caret and the anchor stay on their lines.
    void insertLine(int index, QByteArrayView text);
    void removeLine(int index);
    void replaceLine(int index, QByteArrayView text);

    // Selects the next occurrence of needle behind the selection, never
    // wrapping round to the start. False, and the selection as it was,
    // when there is none.
    bool selectNext(QByteArrayView needle);

private:
    void clampCaret();
    // Runs a line edit, keeping the caret and the anchor at their line and
    // column, each moved first as move says.
    void editLines(const std::function<void()> &edit, const std::function<void(TextDocument::Pos &)> &move);
    // The caret, without a selection, at offset; false for -1 (nothing done).
    bool caretTo(qint64 offset);

    TextDocument m_doc;
    qint64 m_anchor = 0;
    qint64 m_cursor = 0;
};

} // namespace veldor
