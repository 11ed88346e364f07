// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/frmBlockList.h"

#include "snapshot/BlockTable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Lets the user pick one block from a table that narrows as they type. Each edit of the find box
// refilters the model and makes its first row current again. ChosenBlock turns the view's current
// row into a block index through the model, since a filtered row number need not be the block's
// own. ChooseBlock runs the dialog modally and hands back that index.
frmBlockList::frmBlockList(const QList<MemoryImage::Block> &blocks, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Go to block"));
    m_table = new BlockTable(blocks, this);

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_find->setPlaceholderText(QStringLiteral("Name, offset or length"));
    m_find->setClearButtonEnabled(true);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    // The ampersand in the label works as a shortcut to the find box only through this buddy link.
    findLabel->setBuddy(m_find);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("lstBlocks"));
    m_view->setModel(m_table);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // Fixed row heights: the view never measures 200,000 rows to lay them out.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setWordWrap(false);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(m_find);
    layout->addLayout(findRow);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
    resize(520, 420);

    // Does nothing when there are no rows, as row 0 would not exist.
    auto selectFirst = [this] {
        if (m_table->rowCount() > 0)
            m_view->setCurrentIndex(m_table->index(0, 0));
    };
    connect(m_find, &QLineEdit::textChanged, this, [this, selectFirst](const QString &text) {
        // The filter goes first, so that row 0 is taken from the new rows and not the old ones.
        m_table->SetFilter(text);
        selectFirst();
    });
    connect(m_view, &QTableView::activated, this, &QDialog::accept);
    // OK without a current row leaves the dialog open, so an accepted dialog does not return the
    // -1 that means cancelled.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ChosenBlock() >= 0)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    selectFirst();
    m_find->setFocus();
}

int frmBlockList::ChosenBlock() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_table->BlockOf(current.row()) : -1;
}

int frmBlockList::ChooseBlock(const QList<MemoryImage::Block> &blocks, QWidget *parent)
{
    frmBlockList dialog(blocks, parent);
    // The dialog lives on the stack, so the choice is read before it is destroyed.
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenBlock() : -1;
}
