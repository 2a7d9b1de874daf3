#include "document/commandlist.h"

#include "common/errors.h"

namespace veldor {

CommandList::CommandList(QObject *parent) : QAbstractListModel(parent) {}

int CommandList::count() const { return static_cast<int>(m_items.size()); }

QByteArray CommandList::at(int index) const
{
    if (index < 0 || index >= count())
        throwListIndexError(index);
    return m_items.at(index);
}

void CommandList::setItems(const QList<QByteArray> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void CommandList::clear() { setItems({}); }

void CommandList::append(const QByteArray &item) { insert(count(), item); }

void CommandList::insert(int index, const QByteArray &item)
{
    if (index < 0 || index > count())
        throwListIndexError(index);
    beginInsertRows({}, index, index);
    m_items.insert(index, item);
    endInsertRows();
}

void CommandList::remove(int index)
{
    if (index < 0 || index >= count())
        throwListIndexError(index);
    beginRemoveRows({}, index, index);
    m_items.removeAt(index);
    endRemoveRows();
}

void CommandList::replace(int index, const QByteArray &item)
{
    if (index < 0 || index >= count())
        throwListIndexError(index);
    m_items[index] = item;
    const QModelIndex i = createIndex(index, 0);
    Q_EMIT dataChanged(i, i);
}

QByteArray CommandList::text() const
{
    QByteArray out;
    for (const QByteArray &item : m_items)
        out += item + "\r\n";
    return out;
}

int CommandList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant CommandList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return QString::fromLatin1(m_items.at(index.row()));
}

} // namespace veldor
