/*
 * Keeps the lines in one byte buffer with a table of offsets, and presents them as a Qt list
 * model. Single edits check the index and then go through PackedLines::replaceLines, with the
 * model told of the change; whole lists are swapped in under a model reset. The table has one
 * entry more than there are lines, the last being the buffer's size, so a line ends where the next
 * one starts.
 */
#include "document/commandlist.h"

#include "common/errors.h"
#include "document/cp1250.h"
#include "document/messages.h"

namespace veldor {

void PackedLines::checkSize(qint64 bytes)
{
    if (bytes > kMaxBytes)
        throw Error(outOfMemoryMessage());
}

void PackedLines::append(QByteArrayView item)
{
    checkSize(data.size() + item.size());
    data.append(item);
    // The new end is also the start of the next item: after items of 3 and 4 bytes, starts reads
    // 0, 3, 7.
    starts.push_back(static_cast<Offset>(data.size()));
}

CommandList::CommandList(QObject *parent) : QAbstractListModel(parent) {}

int CommandList::count() const { return m_lines.count(); }

void CommandList::checkIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throwListIndexError(index);
}

QByteArrayView CommandList::view(int index) const
{
    checkIndex(index, count());
    return m_lines.at(index);
}

QByteArray CommandList::at(int index) const { return view(index).toByteArray(); }

void CommandList::setItems(const QList<QByteArray> &items)
{
    PackedLines lines;
    qsizetype total = 0;
    for (const QByteArray &item : items)
        total += item.size();
    lines.data.reserve(total);
    lines.starts.reserve(items.size() + 1);
    for (const QByteArray &item : items)
        lines.append(item);
    setPacked(std::move(lines));
}

void CommandList::setPacked(PackedLines lines)
{
    // count() is the table's size less one, so a table without its leading 0 would give -1 lines.
    if (lines.starts.empty())
        lines.starts.push_back(0);
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void CommandList::clear() { setPacked({}); }

void CommandList::append(const QByteArray &item) { insert(count(), item); }

void PackedLines::replaceLines(int first, int count, const QList<QByteArray> &items)
{
    const qsizetype from = static_cast<qsizetype>(starts[size_t(first)]);
    const qsizetype to = static_cast<qsizetype>(starts[size_t(first + count)]);
    qsizetype added = 0;
    for (const QByteArray &item : items)
        added += item.size();
    // Checked before anything is touched, so an error here leaves buffer and table as they were.
    checkSize(qint64(data.size()) - (to - from) + added);

    QByteArray joined;
    joined.reserve(added);
    for (const QByteArray &item : items)
        joined.append(item);
    data.replace(from, to - from, joined);

    // The starts of the new items, then the tail shifted by the change.
    std::vector<Offset> newStarts;
    newStarts.reserve(size_t(items.size()));
    Offset at = static_cast<Offset>(from);
    for (const QByteArray &item : items) {
        newStarts.push_back(at);
        at = static_cast<Offset>(at + item.size());
    }
    const auto firstIt = starts.begin() + first;
    const auto pos = starts.insert(starts.erase(firstIt, firstIt + count), newStarts.begin(), newStarts.end());
    const qint64 delta = added - (to - from);
    if (delta != 0) {
        for (auto it = pos + static_cast<std::ptrdiff_t>(newStarts.size()); it != starts.end(); ++it)
            *it = static_cast<Offset>(*it + delta);
    }
}

void CommandList::insert(int index, const QByteArray &item)
{
    checkIndex(index, count() + 1);
    // replaceLines makes the same check, but an error raised there would come after
    // beginInsertRows and leave the model's begin without its end.
    PackedLines::checkSize(qint64(m_lines.data.size()) + item.size());
    beginInsertRows({}, index, index);
    m_lines.replaceLines(index, 0, {item});
    endInsertRows();
}

void CommandList::remove(int index)
{
    checkIndex(index, count());
    beginRemoveRows({}, index, index);
    m_lines.replaceLines(index, 1, {});
    endRemoveRows();
}

void CommandList::replace(int index, const QByteArray &item)
{
    checkIndex(index, count());
    m_lines.replaceLines(index, 1, {item});
    const QModelIndex i = createIndex(index, 0);
    Q_EMIT dataChanged(i, i);
}

QByteArray CommandList::text() const
{
    QByteArray out;
    out.reserve(m_lines.data.size() + 2 * qsizetype(count()));
    for (int i = 0; i < count(); ++i) {
        out.append(view(i));
        out.append("\r\n", 2);
    }
    return out;
}

int CommandList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant CommandList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return shownText(view(index.row()));
}

QString CommandList::shownText(QByteArrayView item)
{
    // One byte is one character in this code page, so the cut cannot split a character and the
    // size in bytes is the length to show.
    if (item.size() <= kShownChars)
        return decodeCp1250Visible(item);
    return decodeCp1250Visible(item.first(kShownChars)) + QStringLiteral("… (%1 znaků)").arg(item.size());
}

} // namespace veldor
