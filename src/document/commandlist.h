#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <vector>

namespace veldor {

// Items packed back to back in one buffer: item i is
// data[starts[i], starts[i + 1]). A plot file of millions of instructions
// costs its bytes plus four bytes a line, not one heap block per line.
struct PackedLines {
    using Offset = quint32;
    // 32-bit offsets hold a list of up to 4 GB, far beyond any plot file.
    static constexpr qint64 kMaxBytes = 0xFFFFFFFFLL;

    QByteArray data;
    std::vector<Offset> starts{0};

    int count() const { return static_cast<int>(starts.size()) - 1; }
    QByteArrayView at(int index) const
    {
        const auto b = static_cast<qsizetype>(starts[size_t(index)]);
        return QByteArrayView(data.constData() + b, static_cast<qsizetype>(starts[size_t(index) + 1]) - b);
    }
    // Raises the out-of-memory error beyond kMaxBytes.
    void append(QByteArrayView item);
    // Items [first, first + count) give way to the new ones. Moves the tail
    // of the buffer: a few milliseconds even for millions of lines, and a
    // user edits one place at a time. Raises the out-of-memory error beyond kMaxBytes.
    void replaceLines(int first, int count, const QList<QByteArray> &items);
    static void checkSize(qint64 bytes);
};

// The command list (the items of commandListView): one HP-GL instruction per
// item, kept as the bytes of the plot file. A list model, so a list view
// shows millions of lines without one widget item per line. Shown through
// Windows-1250, the code page of the interface.
class CommandList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CommandList(QObject *parent = nullptr);

    int count() const;
    // Raises "List index out of bounds (%d)" for a bad index.
    QByteArray at(int index) const;
    // The same without a copy; valid until the list changes.
    QByteArrayView view(int index) const;
    void setItems(const QList<QByteArray> &items);
    // Takes over an already packed list (the result of a load).
    void setPacked(PackedLines lines);
    void clear();
    void append(const QByteArray &item);
    // Inserts before index (index == count() appends).
    void insert(int index, const QByteArray &item);
    void remove(int index);
    void replace(int index, const QByteArray &item);
    // The items, each followed by CR LF.
    QByteArray text() const;
    const PackedLines &packed() const { return m_lines; }

    // What the list shows of an item: the whole text, or for a long one its
    // first kShownChars characters with "…" and its length, so that a line
    // of megabytes costs no more to paint than a short one.
    static constexpr qsizetype kShownChars = 300;
    static QString shownText(QByteArrayView item);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void checkIndex(int index, int limit) const;

    PackedLines m_lines;
};

} // namespace veldor
