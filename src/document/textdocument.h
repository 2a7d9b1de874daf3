#pragma once

#include "document/commandlist.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace veldor {

// The command list as free text: lines of Windows-1250 bytes in blocks of
// about a thousand lines. Made from the list, the blocks share the list's
// buffer, so opening the text of millions of lines costs a copy of its line
// table, not of its bytes; an edit makes a new block of the lines it
// touches, so a key costs the same in a text of any size.
//
// Positions are offsets from 0 into the text with one character for each
// line break. There is always at least one line; the text of a list of n
// items has n + 1 lines, the last one empty, as each item is followed by a
// line break.
class TextDocument {
public:
    struct Pos {
        int line = 0;
        qsizetype column = 0;
        friend bool operator==(const Pos &, const Pos &) = default;
    };

    TextDocument();

    // The items, each followed by a line break.
    void setFromList(const PackedLines &items);
    // Lines as separated by CR, LF or CR LF.
    void setText(QByteArrayView text);
    // The lines as list items: a line break at the very end adds no item,
    // an empty line in between gives an empty item.
    PackedLines toList() const;
    // The text with CR LF between lines.
    QByteArray bytes() const;

    int lineCount() const { return m_firstLine.back(); }
    QByteArrayView line(int index) const;
    qint64 length() const { return m_firstOffset.back() - 1; }
    qsizetype longestLine() const;

    Pos posAt(qint64 offset) const;
    qint64 offsetOf(Pos pos) const;
    // The text between two offsets, line breaks as LF.
    QByteArray textBetween(qint64 from, qint64 to) const;

    // Replaces the text between two offsets by text (whose CR, LF or CR LF
    // break lines); returns the offset behind the inserted text. Raises
    // the out-of-memory error when the text would grow past what a list can hold.
    qint64 replace(qint64 from, qint64 to, QByteArrayView text);

    // The line edits of the command list, applied to the same line of the
    // text: the line goes in before line index, is removed or is replaced.
    // An index past the text's lines puts an inserted line before the last
    // line and leaves the text as it is for the other two.
    void insertLine(int index, QByteArrayView text);
    void removeLine(int index);
    void replaceLine(int index, QByteArrayView text);

    // The first occurrence of needle at or behind offset from, exactly as
    // given; never across a line break. -1 when there is none.
    qint64 find(QByteArrayView needle, qint64 from) const;

    // Undo and redo of the edits since the last setFromList or setText.
    // Each returns the offset where the caret goes, or -1 with nothing to do.
    qint64 undo();
    qint64 redo();
    // Edits so far; changes with every edit, undo and redo.
    quint64 revision() const { return m_revision; }

private:
    struct Edit {
        qint64 at;
        QByteArray removed;
        QByteArray inserted;
    };
    // Lines back to back as in PackedLines, with starts local to the block.
    struct Block {
        QByteArray bytes;
        std::vector<quint32> starts{0};
        qsizetype longest = 0;
        int lines() const { return int(starts.size()) - 1; }
        QByteArrayView line(int k) const
        {
            return QByteArrayView(bytes.constData() + starts[size_t(k)], qsizetype(starts[size_t(k) + 1] - starts[size_t(k)]));
        }
        void append(QByteArrayView line);
    };
    qint64 apply(qint64 from, qint64 to, QByteArrayView text);
    void record(Edit edit);
    void reset();
    // Index of the block holding line.
    int blockOfLine(int line) const;
    void reindex();
    void setBlocks(std::vector<Block> blocks);

    // The buffer the blocks made from the list point into.
    QByteArray m_shared;
    std::vector<Block> m_blocks;
    // Per block, and one past the last: the first line and the text offset
    // of its first line.
    std::vector<int> m_firstLine{0, 1};
    std::vector<qint64> m_firstOffset{0, 1};
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
    qint64 m_undoBytes = 0;
    quint64 m_revision = 0;
};

} // namespace veldor
