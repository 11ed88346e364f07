// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/frmChooseMember.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Asks which member of an archive to open, listing them in the order MemberChoiceOrder gives.
// Since that may differ from the archive's order, m_order is kept to turn the chosen row back into
// a place in contents.members. Ask runs the dialog and returns that place, or nothing on Cancel.
frmChooseMember::frmChooseMember(const QString &archiveTitle, const ArchiveContents &contents, QWidget *parent)
    : QDialog(parent), m_order(MemberChoiceOrder(contents))
{
    setObjectName(QStringLiteral("frmChooseMember"));
    setWindowTitle(ChooseMemberTitle(archiveTitle));
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstMembers"));
    // Row r must stay paired with m_order[r], so sorting the list alone would return the wrong
    // member. With m_order 2, 0, 1, row 0 shows members[2] and Chosen returns 2 for it.
    for (int i : m_order) {
        const ArchiveEntry &e = contents.members[i];
        m_list->addItem(QStringLiteral("%1 (%2 bytes)").arg(e.name).arg(e.size));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click opens the member, as OK does.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(360, 240);
}

std::optional<int> frmChooseMember::Chosen() const
{
    const int row = m_list->currentRow();
    // The row is -1 when none is current, so OK on an empty list gives no value, just like Cancel.
    if (row < 0 || row >= m_order.size())
        return std::nullopt;
    return m_order[row];
}

std::optional<int> frmChooseMember::Ask(const QString &archiveTitle, const ArchiveContents &contents, QWidget *parent)
{
    frmChooseMember dialog(archiveTitle, contents, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}
