// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/BlockTable.h"

// Serves a list of blocks to a Qt view, with an optional filter over it. The blocks themselves
// never change: SetFilter only rebuilds the list of indexes in m_shown, rowCount reports its size,
// and data turns each row into a block through BlockOf. Without a filter m_all is true and rows
// are block indexes directly.
BlockTable::BlockTable(QList<MemoryImage::Block> blocks, QObject *parent)
    : QAbstractTableModel(parent), m_blocks(std::move(blocks))
{
}

int BlockTable::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent, which is a cell, has no rows under it.
    if (parent.isValid())
        return 0;
    return m_all ? int(m_blocks.size()) : int(m_shown.size());
}

void BlockTable::SetFilter(const QString &text)
{
    // The reset brackets the whole change, so attached views drop their old indexes and ask for
    // the rows again.
    beginResetModel();
    const QString wanted = text.trimmed();
    m_all = wanted.isEmpty();
    m_shown.clear();
    if (!m_all) {
        bool isNumber = false;
        const qlonglong number = wanted.toLongLong(&isNumber);
        for (int i = 0; i < m_blocks.size(); ++i) {
            const MemoryImage::Block &b = m_blocks[i];
            // For "3", block 3 is shown, as is a block with offset or length 3 or with a 3 in its
            // name. The isNumber test matters because a failed conversion yields 0, which would
            // match an offset of 0.
            if ((isNumber && (number == i + 1 || number == b.offset || number == b.length))
                || b.name.contains(wanted, Qt::CaseInsensitive))
                m_shown.append(i);
        }
    }
    endResetModel();
}

int BlockTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BlockTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int block = BlockOf(index.row());
    const MemoryImage::Block &b = m_blocks[block];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Name ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Index:
        // Counted from 1 in the whole list, so a block keeps its number under a filter and can be
        // found by it.
        return block + 1;
    case Offset:
        return qlonglong(b.offset);
    case Length:
        return qlonglong(b.length);
    default:
        return b.name;
    }
}

QVariant BlockTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[ColumnCount] = {"Block", "Offset", "Length", "Name"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}
