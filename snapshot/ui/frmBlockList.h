// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Go to block for a tape with more blocks than a menu can show: a searchable list of them
// (index, offset, length, name). The rows are made as they are shown.

#include "snapshot/MemoryImage.h"

#include <QDialog>

class BlockTable;
class QLineEdit;
class QTableView;

class frmBlockList final : public QDialog {
    Q_OBJECT
public:
    frmBlockList(const QList<MemoryImage::Block> &blocks, QWidget *parent = nullptr);

    // The chosen block's index in the list, or -1 when the dialog was cancelled.
    static int ChooseBlock(const QList<MemoryImage::Block> &blocks, QWidget *parent);

    // The block of the current row, or -1 when no row is current.
    int ChosenBlock() const;

    QLineEdit *txtFind() const { return m_find; }
    QTableView *lstBlocks() const { return m_view; }

private:
    BlockTable *m_table = nullptr;
    QLineEdit *m_find = nullptr;
    QTableView *m_view = nullptr;
};
