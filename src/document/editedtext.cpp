/*
 * Moves a caret and an anchor along with changes to the text. Fresh text resets both to 0, a
 * replaced selection, undo and redo collapse them to the offset the document returns, and line
 * edits carry them over as line and column.
 */
#include "document/editedtext.h"

#include <algorithm>
#include <functional>

namespace veldor {

void EditedText::select(qint64 anchor, qint64 cursor)
{
    m_anchor = anchor;
    m_cursor = cursor;
    clampCaret();
}

void EditedText::clampCaret()
{
    m_anchor = std::clamp<qint64>(m_anchor, 0, m_doc.length());
    m_cursor = std::clamp<qint64>(m_cursor, 0, m_doc.length());
}

void EditedText::setFromList(const PackedLines &items)
{
    m_doc.setFromList(items);
    m_anchor = m_cursor = 0;
}

void EditedText::setText(QByteArrayView text)
{
    m_doc.setText(text);
    m_anchor = m_cursor = 0;
}

void EditedText::replaceSelection(QByteArrayView bytes)
{
    m_anchor = m_cursor = m_doc.replace(selectionStart(), selectionEnd(), bytes);
}

bool EditedText::caretTo(qint64 offset)
{
    if (offset < 0)
        return false;
    m_anchor = m_cursor = offset;
    return true;
}

bool EditedText::undo() { return caretTo(m_doc.undo()); }

bool EditedText::redo() { return caretTo(m_doc.redo()); }

void EditedText::editLines(const std::function<void()> &edit, const std::function<void(TextDocument::Pos &)> &move)
{
    // Taken before the edit, since offsets behind the changed line shift with its length.
    TextDocument::Pos a = m_doc.posAt(m_anchor);
    TextDocument::Pos c = m_doc.posAt(m_cursor);
    edit();
    move(a);
    move(c);
    m_anchor = m_doc.offsetOf(a);
    m_cursor = m_doc.offsetOf(c);
    clampCaret();
}

void EditedText::insertLine(int index, QByteArrayView text)
{
    const int at = std::clamp(index, 0, m_doc.lineCount() - 1);
    editLines([&] { m_doc.insertLine(index, text); },
              [at](TextDocument::Pos &p) {
                  if (p.line >= at)
                      ++p.line;
              });
}

void EditedText::removeLine(int index)
{
    editLines([&] { m_doc.removeLine(index); },
              [index](TextDocument::Pos &p) {
                  if (p.line > index)
                      --p.line;
                  else if (p.line == index)
                      p.column = 0;
              });
}

void EditedText::replaceLine(int index, QByteArrayView text)
{
    editLines([&] { m_doc.replaceLine(index, text); }, [](TextDocument::Pos &) {});
}

bool EditedText::selectNext(QByteArrayView needle)
{
    // Searching from the selection's end lets repeated calls step through the matches.
    const qint64 found = m_doc.find(needle, selectionEnd());
    if (found < 0)
        return false;
    select(found, found + needle.size());
    return true;
}

} // namespace veldor
