#include "document/textdocument.h"

#include <algorithm>

namespace veldor {

namespace {

// Undo keeps at most this many bytes of removed and inserted text; the
// oldest edits go first.
constexpr qint64 kUndoBudgetBytes = qint64(64) << 20;

// The lines of a text as separated by CR, LF or CR LF; a break at the end
// gives an empty last line.
QList<QByteArray> splitLines(QByteArrayView text)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        parts << text.sliced(start, i - start).toByteArray();
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    parts << text.sliced(start).toByteArray();
    return parts;
}

QByteArray joinLf(const QList<QByteArray> &parts)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += parts.at(i);
    }
    return out;
}

} // namespace

TextDocument::TextDocument() { m_lines.starts.push_back(0); }

void TextDocument::reset()
{
    m_undo.clear();
    m_redo.clear();
    m_undoBytes = 0;
    m_longest = -1;
    ++m_revision;
}

void TextDocument::setFromList(const PackedLines &items)
{
    // The bytes are shared with the list until the first edit.
    m_lines = items;
    m_lines.starts.push_back(static_cast<PackedLines::Offset>(m_lines.data.size()));
    reset();
}

void TextDocument::setText(QByteArrayView text)
{
    PackedLines lines;
    lines.data.reserve(text.size());
    for (const QByteArray &line : splitLines(text))
        lines.append(line);
    m_lines = std::move(lines);
    reset();
}

PackedLines TextDocument::toList() const
{
    PackedLines items = m_lines;
    if (items.count() > 0 && items.at(items.count() - 1).isEmpty())
        items.starts.pop_back();
    return items;
}

QByteArray TextDocument::bytes() const
{
    QByteArray out;
    out.reserve(m_lines.data.size() + 2 * qsizetype(lineCount()));
    for (int i = 0; i < lineCount(); ++i) {
        if (i > 0)
            out.append("\r\n", 2);
        out.append(line(i));
    }
    return out;
}

qsizetype TextDocument::longestLine() const
{
    if (m_longest < 0) {
        qsizetype longest = 0;
        for (size_t i = 0; i + 1 < m_lines.starts.size(); ++i)
            longest = std::max<qsizetype>(longest, m_lines.starts[i + 1] - m_lines.starts[i]);
        m_longest = longest;
    }
    return m_longest;
}

TextDocument::Pos TextDocument::posAt(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, length());
    // Line i starts at starts[i] + i: the bytes before it and one break for
    // each line before it.
    int lo = 0;
    int hi = lineCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (qint64(m_lines.starts[size_t(mid)]) + mid <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    return {lo, qsizetype(offset - (qint64(m_lines.starts[size_t(lo)]) + lo))};
}

qint64 TextDocument::offsetOf(Pos pos) const
{
    const int line = std::clamp(pos.line, 0, lineCount() - 1);
    const qsizetype column = std::clamp<qsizetype>(pos.column, 0, this->line(line).size());
    return qint64(m_lines.starts[size_t(line)]) + line + column;
}

QByteArray TextDocument::textBetween(qint64 from, qint64 to) const
{
    const Pos a = posAt(std::min(from, to));
    const Pos b = posAt(std::max(from, to));
    QByteArray out;
    for (int i = a.line; i <= b.line; ++i) {
        const QByteArrayView l = line(i);
        const qsizetype start = i == a.line ? a.column : 0;
        const qsizetype end = i == b.line ? b.column : l.size();
        if (i > a.line)
            out += '\n';
        out.append(l.sliced(start, end - start));
    }
    return out;
}

qint64 TextDocument::apply(qint64 from, qint64 to, QByteArrayView text)
{
    const Pos a = posAt(from);
    const Pos b = posAt(to);
    QList<QByteArray> parts = splitLines(text);
    const qsizetype lastInserted = parts.constLast().size();
    parts.first().prepend(line(a.line).first(a.column));
    parts.last().append(line(b.line).sliced(b.column));
    const int newLines = int(parts.size());
    m_lines.replaceLines(a.line, b.line - a.line + 1, parts);
    m_longest = -1;
    ++m_revision;
    const Pos end{a.line + newLines - 1, newLines == 1 ? a.column + lastInserted : lastInserted};
    return offsetOf(end);
}

void TextDocument::record(Edit edit)
{
    m_redo.clear();
    // Typing goes back in one step per run of characters, not per key.
    if (!m_undo.empty() && edit.removed.isEmpty() && !edit.inserted.contains('\n')) {
        Edit &last = m_undo.back();
        if (last.removed.isEmpty() && !last.inserted.contains('\n') && last.at + last.inserted.size() == edit.at) {
            last.inserted += edit.inserted;
            m_undoBytes += edit.inserted.size();
            return;
        }
    }
    m_undoBytes += edit.removed.size() + edit.inserted.size();
    m_undo.push_back(std::move(edit));
    while (m_undoBytes > kUndoBudgetBytes && m_undo.size() > 1) {
        m_undoBytes -= m_undo.front().removed.size() + m_undo.front().inserted.size();
        m_undo.erase(m_undo.begin());
    }
}

qint64 TextDocument::replace(qint64 from, qint64 to, QByteArrayView text)
{
    from = std::clamp<qint64>(from, 0, length());
    to = std::clamp<qint64>(to, 0, length());
    if (from > to)
        std::swap(from, to);
    Edit edit{from, textBetween(from, to), joinLf(splitLines(text))};
    const qint64 end = apply(from, to, edit.inserted);
    record(std::move(edit));
    return end;
}

qint64 TextDocument::undo()
{
    if (m_undo.empty())
        return -1;
    Edit edit = std::move(m_undo.back());
    m_undo.pop_back();
    m_undoBytes -= edit.removed.size() + edit.inserted.size();
    const qint64 end = apply(edit.at, edit.at + edit.inserted.size(), edit.removed);
    m_redo.push_back(std::move(edit));
    return end;
}

qint64 TextDocument::redo()
{
    if (m_redo.empty())
        return -1;
    Edit edit = std::move(m_redo.back());
    m_redo.pop_back();
    const qint64 end = apply(edit.at, edit.at + edit.removed.size(), edit.inserted);
    m_undoBytes += edit.removed.size() + edit.inserted.size();
    m_undo.push_back(std::move(edit));
    return end;
}

void TextDocument::insertLine(int index, QByteArrayView text)
{
    const int at = std::clamp(index, 0, lineCount() - 1);
    const qint64 start = offsetOf({at, 0});
    replace(start, start, text.toByteArray() + '\n');
}

void TextDocument::removeLine(int index)
{
    if (index < 0 || index >= lineCount())
        return;
    if (index + 1 < lineCount())
        replace(offsetOf({index, 0}), offsetOf({index + 1, 0}), {});
    else if (index > 0) // the last line goes with the break before it
        replace(offsetOf({index - 1, line(index - 1).size()}), length(), {});
    else
        replace(0, length(), {});
}

void TextDocument::replaceLine(int index, QByteArrayView text)
{
    if (index < 0 || index >= lineCount())
        return;
    replace(offsetOf({index, 0}), offsetOf({index, line(index).size()}), text);
}

qint64 TextDocument::find(QByteArrayView needle, qint64 from) const
{
    if (needle.isEmpty())
        return -1;
    const Pos start = posAt(from);
    qsizetype at = qsizetype(m_lines.starts[size_t(start.line)]) + start.column;
    const auto &starts = m_lines.starts;
    for (;;) {
        const qsizetype found = m_lines.data.indexOf(needle, at);
        if (found < 0)
            return -1;
        // The line holding the match's first byte; a match that runs into
        // the next line is no match, as the text has a break there.
        const auto it = std::upper_bound(starts.begin(), starts.end() - 1, PackedLines::Offset(found)) - 1;
        const auto line = static_cast<int>(it - starts.begin());
        if (found + needle.size() <= qsizetype(*(it + 1)))
            return qint64(found) + line;
        at = found + 1;
    }
}

} // namespace veldor
