#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>

namespace veldor {

// The command list (the items of ListBox1): one HP-GL instruction per
// item, kept as the bytes of the plot file. A list model, so a list view
// shows millions of lines without one widget item per line.
class CommandList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CommandList(QObject *parent = nullptr);

    int count() const;
    // Raises "List index out of bounds (%d)" for a bad index.
    QByteArray at(int index) const;
    void setItems(const QList<QByteArray> &items);
    void clear();
    void append(const QByteArray &item);
    // Inserts before index (index == count() appends).
    void insert(int index, const QByteArray &item);
    void remove(int index);
    void replace(int index, const QByteArray &item);
    // The items, each followed by CR LF.
    QByteArray text() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QByteArray> m_items;
};

} // namespace veldor
