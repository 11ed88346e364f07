// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tape's blocks (or a 128K snapshot's banks) as a table for a view: index, offset, length and
// name, narrowed by a filter. The texts are made when a row is shown, so a tape of 200,000
// blocks costs nothing to list until it is scrolled through.

#include "snapshot/MemoryImage.h"

#include <QAbstractTableModel>
#include <QList>

class BlockTable final : public QAbstractTableModel {
public:
    enum Column { Index, Offset, Length, Name, ColumnCount };

    BlockTable(QList<MemoryImage::Block> blocks, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows only the blocks whose name holds text (in any case), or, for a number, the block
    // of that number, offset or length; an empty text shows every block.
    void SetFilter(const QString &text);
    // The index in the whole list of the block a row shows.
    int BlockOf(int row) const { return m_shown.isEmpty() && m_all ? row : m_shown[row]; }

private:
    QList<MemoryImage::Block> m_blocks;
    bool m_all = true;   // no filter: every block, without a list of rows
    QList<int> m_shown;  // the blocks shown under a filter
};
