/*
 * Keeps an editable text as a row of line blocks and turns offsets into line and column and back
 * through two running tables, m_firstLine and m_firstOffset. Loading, from a list or from bytes,
 * builds the blocks, has the tables recomputed and drops the undo history. The public edits all
 * come down to replace, which saves the old text, lets apply rebuild the touched blocks and then
 * hands the edit to record. Undo and redo call apply directly, so that stepping through the
 * history adds nothing to it. Stored bytes hold no line breaks; these exist only in the offset
 * arithmetic.
 */
#include "document/textdocument.h"

#include <algorithm>

namespace veldor {

namespace {

// Lines per block: an edit copies about this many lines.
constexpr int kBlockLines = 1024;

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
        // CR LF is one break, so the LF is skipped here; otherwise it would give an extra empty
        // line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Added even when nothing is left, so the result has at least one part; apply relies on this
    // when it takes the first and the last part.
    parts << text.sliced(start).toByteArray();
    return parts;
}

// Undoes splitLines with LF for each break, whatever the break was before.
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

void TextDocument::Block::append(QByteArrayView line)
{
    bytes.append(line);
    // The end of this line is also the start of the next one, so starts has one entry more than
    // there are lines.
    starts.push_back(static_cast<quint32>(bytes.size()));
    longest = std::max(longest, line.size());
}

// A new document has one empty line: starts becomes {0, 0}, two entries for one line without
// bytes.
TextDocument::TextDocument()
{
    Block empty;
    empty.starts.push_back(0);
    setBlocks({std::move(empty)});
}

void TextDocument::setBlocks(std::vector<Block> blocks)
{
    m_blocks = std::move(blocks);
    reindex();
}

// Rebuilds both tables from the blocks and must run after any change to m_blocks. The cost goes
// with the number of blocks, not of lines.
void TextDocument::reindex()
{
    m_firstLine.assign(1, 0);
    m_firstOffset.assign(1, 0);
    m_firstLine.reserve(m_blocks.size() + 1);
    m_firstOffset.reserve(m_blocks.size() + 1);
    for (const Block &b : m_blocks) {
        m_firstLine.push_back(m_firstLine.back() + b.lines());
        // Each line counts its bytes and one break. The last line has no break, so the total is
        // one above the text's length: "PU;" and an empty line give 3 + 2 = 5 for a length of 4.
        m_firstOffset.push_back(m_firstOffset.back() + b.bytes.size() + b.lines());
    }
}

// The recorded edits hold offsets into the old text and mean nothing in the new one. The revision
// still goes up, so a reload shows as a change too.
void TextDocument::reset()
{
    m_undo.clear();
    m_redo.clear();
    m_undoBytes = 0;
    ++m_revision;
}

void TextDocument::setFromList(const PackedLines &items)
{
    // The blocks point into the list's buffer, which this copy keeps alive
    // (and unchanged: an edit of the list makes the list a copy of its own).
    m_shared = items.data;
    std::vector<Block> blocks;
    const int n = items.count();
    blocks.reserve(size_t(n / kBlockLines + 1));
    // An empty list still makes one block, which then receives the empty last line.
    for (int first = 0; first < n || blocks.empty(); first += kBlockLines) {
        const int last = std::min(n, first + kBlockLines);
        Block b;
        const quint32 base = items.starts[size_t(first)];
        b.bytes = QByteArray::fromRawData(m_shared.constData() + base, qsizetype(items.starts[size_t(last)] - base));
        b.starts.reserve(size_t(last - first + 2));
        for (int i = first + 1; i <= last; ++i) {
            // The list's starts count from the beginning of the whole buffer, a block's from its
            // own first byte.
            b.starts.push_back(items.starts[size_t(i)] - base);
            b.longest = std::max<qsizetype>(b.longest, items.starts[size_t(i)] - items.starts[size_t(i) - 1]);
        }
        blocks.push_back(std::move(b));
        if (last == n)
            break;
    }
    // The line behind the last item's break.
    blocks.back().starts.push_back(blocks.back().starts.back());
    setBlocks(std::move(blocks));
    reset();
}

void TextDocument::setText(QByteArrayView text)
{
    m_shared.clear();
    std::vector<Block> blocks(1);
    for (const QByteArray &line : splitLines(text)) {
        if (blocks.back().lines() == kBlockLines)
            blocks.emplace_back();
        blocks.back().append(line);
    }
    setBlocks(std::move(blocks));
    reset();
}

PackedLines TextDocument::toList() const
{
    PackedLines items;
    items.data.reserve(m_firstOffset.back());
    items.starts.reserve(size_t(lineCount()) + 1);
    for (const Block &b : m_blocks) {
        const auto base = static_cast<PackedLines::Offset>(items.data.size());
        items.data.append(b.bytes);
        // Entry 0 is left out, as it equals the end of the block before, which is already in the
        // list.
        for (size_t k = 1; k < b.starts.size(); ++k)
            items.starts.push_back(base + b.starts[k]);
    }
    // Only one empty line at the end is dropped, the one behind the last break: "A;", "", "" gives
    // the items "A;" and "".
    if (items.count() > 0 && items.at(items.count() - 1).isEmpty())
        items.starts.pop_back();
    return items;
}

QByteArray TextDocument::bytes() const
{
    QByteArray out;
    // The table already counts one byte for each break; adding the line count makes room for the
    // second byte of CR LF.
    out.reserve(m_firstOffset.back() + lineCount());
    for (int i = 0; i < lineCount(); ++i) {
        if (i > 0)
            out.append("\r\n", 2);
        out.append(line(i));
    }
    return out;
}

int TextDocument::blockOfLine(int line) const
{
    const auto it = std::upper_bound(m_firstLine.begin(), m_firstLine.end() - 1, line);
    return std::max(0, int(it - m_firstLine.begin()) - 1);
}

QByteArrayView TextDocument::line(int index) const
{
    const int b = blockOfLine(index);
    return m_blocks[size_t(b)].line(index - m_firstLine[size_t(b)]);
}

qsizetype TextDocument::longestLine() const
{
    qsizetype longest = 0;
    for (const Block &b : m_blocks)
        longest = std::max(longest, b.longest);
    return longest;
}

TextDocument::Pos TextDocument::posAt(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, length());
    const auto it = std::upper_bound(m_firstOffset.begin(), m_firstOffset.end() - 1, offset);
    const int b = std::max(0, int(it - m_firstOffset.begin()) - 1);
    const Block &block = m_blocks[size_t(b)];
    const qint64 local = offset - m_firstOffset[size_t(b)];
    // Line k of the block starts at starts[k] + k: the bytes before it and
    // one break for each line before it.
    int lo = 0;
    int hi = block.lines() - 1;
    while (lo < hi) {
        // Rounded up, so that lo = mid moves forward when only two lines are left; rounded down,
        // the loop would not end.
        const int mid = lo + (hi - lo + 1) / 2;
        if (qint64(block.starts[size_t(mid)]) + mid <= local)
            lo = mid;
        else
            hi = mid - 1;
    }
    return {m_firstLine[size_t(b)] + lo, qsizetype(local - (qint64(block.starts[size_t(lo)]) + lo))};
}

// The reverse of posAt. A line or column out of range is pulled to the nearest one there is, so a
// column past the end means the end of that line.
qint64 TextDocument::offsetOf(Pos pos) const
{
    const int line = std::clamp(pos.line, 0, lineCount() - 1);
    const int b = blockOfLine(line);
    const int k = line - m_firstLine[size_t(b)];
    const Block &block = m_blocks[size_t(b)];
    const qsizetype column = std::clamp<qsizetype>(pos.column, 0, block.line(k).size());
    return m_firstOffset[size_t(b)] + qint64(block.starts[size_t(k)]) + k + column;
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

// The blocks of the lines touched are made anew: their lines before the
// edit, the edited lines, their lines after it, cut again into blocks.
qint64 TextDocument::apply(qint64 from, qint64 to, QByteArrayView text)
{
    const Pos a = posAt(from);
    const Pos b = posAt(to);
    QList<QByteArray> parts = splitLines(text);
    // Taken before the rest of line b is appended, as the caret goes behind the inserted text and
    // not behind that rest.
    const qsizetype lastInserted = parts.constLast().size();
    // The first and last part take over what stays of the lines cut by the edit. Without a break
    // in text both are the same part, which gets both pieces.
    parts.first().prepend(line(a.line).first(a.column));
    parts.last().append(line(b.line).sliced(b.column));
    const int newLines = int(parts.size());

    const int firstBlock = blockOfLine(a.line);
    const int lastBlock = blockOfLine(b.line);
    qint64 bytes = 0;
    for (int i = firstBlock; i <= lastBlock; ++i)
        bytes += m_blocks[size_t(i)].bytes.size();
    for (const QByteArray &p : parts)
        bytes += p.size();
    // Checked before any block changes, so that an error here leaves the text as it was. The sum
    // counts the touched blocks twice and so errs on the high side.
    PackedLines::checkSize(m_firstOffset.back() + bytes);

    std::vector<Block> made(1);
    // Copies the line's bytes into the new block. The lines come from the old blocks, so these may
    // be erased only after the last add. A full block of 1024 lines that gains one becomes two, of
    // 1024 and 1 lines.
    auto add = [&made](QByteArrayView line) {
        if (made.back().lines() == kBlockLines)
            made.emplace_back();
        made.back().append(line);
    };
    const int firstLine = m_firstLine[size_t(firstBlock)];
    const int endLine = m_firstLine[size_t(lastBlock) + 1];
    for (int i = firstLine; i < a.line; ++i)
        add(line(i));
    for (const QByteArray &p : parts)
        add(p);
    for (int i = b.line + 1; i < endLine; ++i)
        add(line(i));
    m_blocks.erase(m_blocks.begin() + firstBlock, m_blocks.begin() + lastBlock + 1);
    m_blocks.insert(m_blocks.begin() + firstBlock, std::make_move_iterator(made.begin()),
                    std::make_move_iterator(made.end()));
    reindex();
    ++m_revision;
    // "ab" put in at column 3 ends at column 5 of the same line; "ab", a break and "cd" end at
    // column 2 of the next line.
    const Pos end{a.line + newLines - 1, newLines == 1 ? a.column + lastInserted : lastInserted};
    return offsetOf(end);
}

void TextDocument::record(Edit edit)
{
    // A new edit changes the text to which the offsets of the undone edits refer, so these can no
    // longer be redone.
    m_redo.clear();
    // Typing goes back in one step per run of characters, not per key.
    if (!m_undo.empty() && edit.removed.isEmpty() && !edit.inserted.contains('\n')) {
        Edit &last = m_undo.back();
        // The new text must follow right behind the last: "P" at 10 and then "U" at 11 become one
        // edit, "PU" at 10.
        if (last.removed.isEmpty() && !last.inserted.contains('\n') && last.at + last.inserted.size() == edit.at) {
            last.inserted += edit.inserted;
            m_undoBytes += edit.inserted.size();
            return;
        }
    }
    m_undoBytes += edit.removed.size() + edit.inserted.size();
    m_undo.push_back(std::move(edit));
    // The newest edit stays even if it is above the budget alone, so it can still be undone.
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
    // The old text must be read before apply replaces it. Breaks are stored as LF because undo
    // takes the size of inserted as a distance in offsets, where a break counts as one; CR LF
    // would count as two.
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
    // Swaps the inserted text for the removed one; the edit itself stays unchanged, so redo can
    // run it the other way round.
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
    // Held to the last line, so in a text made from a list of 3 items index 3 or above puts the
    // line behind the last item, before the empty last line.
    const int at = std::clamp(index, 0, lineCount() - 1);
    const qint64 start = offsetOf({at, 0});
    replace(start, start, text.toByteArray() + '\n');
}

void TextDocument::removeLine(int index)
{
    if (index < 0 || index >= lineCount())
        return;
    // Up to the start of the next line, so the line's break goes with it.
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
    // The break behind the line is left alone.
    replace(offsetOf({index, 0}), offsetOf({index, line(index).size()}), text);
}

qint64 TextDocument::find(QByteArrayView needle, qint64 from) const
{
    if (needle.isEmpty())
        return -1;
    const Pos start = posAt(from);
    int b = blockOfLine(start.line);
    const int k = start.line - m_firstLine[size_t(b)];
    // A place in the block's bytes, which have no breaks, so unlike a text offset it does not
    // count the lines before it.
    qsizetype at = qsizetype(m_blocks[size_t(b)].starts[size_t(k)]) + start.column;
    for (; b < int(m_blocks.size()); ++b, at = 0) {
        const Block &block = m_blocks[size_t(b)];
        for (;;) {
            const qsizetype found = block.bytes.indexOf(needle, at);
            if (found < 0)
                break;
            // The line holding the match's first byte; a match that runs
            // into the next line is no match, as the text has a break there.
            const auto it = std::upper_bound(block.starts.begin(), block.starts.end() - 1, quint32(found)) - 1;
            const auto lineInBlock = static_cast<int>(it - block.starts.begin());
            if (found + needle.size() <= qsizetype(*(it + 1)))
                return m_firstOffset[size_t(b)] + found + lineInBlock;
            // One byte on, not the needle's length, as a true match may overlap the rejected one:
            // in the lines "BA" and "AA", "AA" is found at byte 1 across the break and then at
            // byte 2.
            at = found + 1;
        }
    }
    return -1;
}

} // namespace veldor
