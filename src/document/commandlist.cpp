#include "document/commandlist.h"

#include "common/errors.h"
#include "document/cp1250.h"

namespace veldor {

void PackedLines::checkSize(qint64 bytes)
{
    if (bytes > kMaxBytes)
        throw Error(QStringLiteral("Out of memory"));
}

void PackedLines::append(QByteArrayView item)
{
    checkSize(data.size() + item.size());
    data.append(item);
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
    const auto b = static_cast<qsizetype>(m_lines.starts[index]);
    const auto e = static_cast<qsizetype>(m_lines.starts[index + 1]);
    return QByteArrayView(m_lines.data.constData() + b, e - b);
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
    if (lines.starts.empty())
        lines.starts.push_back(0);
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void CommandList::clear() { setPacked({}); }

void CommandList::append(const QByteArray &item) { insert(count(), item); }

// Edits move the tail of the buffer: a few milliseconds even for a list of
// millions of lines, and a user edits one line at a time.
void CommandList::shiftStarts(int from, qint64 delta)
{
    for (auto it = m_lines.starts.begin() + from; it != m_lines.starts.end(); ++it)
        *it = static_cast<PackedLines::Offset>(*it + delta);
}

void CommandList::checkGrowth(qint64 delta) const { PackedLines::checkSize(m_lines.data.size() + delta); }

void CommandList::insert(int index, const QByteArray &item)
{
    checkIndex(index, count() + 1);
    checkGrowth(item.size());
    beginInsertRows({}, index, index);
    const PackedLines::Offset pos = m_lines.starts[index];
    m_lines.data.insert(static_cast<qsizetype>(pos), item);
    m_lines.starts.insert(m_lines.starts.begin() + index, pos);
    shiftStarts(index + 1, item.size());
    endInsertRows();
}

void CommandList::remove(int index)
{
    checkIndex(index, count());
    beginRemoveRows({}, index, index);
    const qint64 pos = m_lines.starts[index];
    const qint64 len = m_lines.starts[index + 1] - pos;
    m_lines.data.remove(static_cast<qsizetype>(pos), static_cast<qsizetype>(len));
    m_lines.starts.erase(m_lines.starts.begin() + index);
    shiftStarts(index, -len);
    endRemoveRows();
}

void CommandList::replace(int index, const QByteArray &item)
{
    checkIndex(index, count());
    const qint64 pos = m_lines.starts[index];
    const qint64 len = m_lines.starts[index + 1] - pos;
    checkGrowth(item.size() - len);
    m_lines.data.replace(static_cast<qsizetype>(pos), static_cast<qsizetype>(len), item);
    shiftStarts(index + 1, item.size() - len);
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
    return decodeCp1250Visible(view(index.row()));
}

} // namespace veldor
