// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/frmPngOptions.h"

#include "help/ui/HelpFilter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds the PNG transparency dialog and the button row it shares with other export dialogs.
// ExportDialogButtons fills the caller's array and connects Cancel alone, so that each dialog can
// decide what Okay does; here it simply accepts. GetPngTransparency runs the dialog and reads the
// choice after it closes.
QHBoxLayout *ExportDialogButtons(QDialog *dialog, QPushButton *(&buttons)[2])
{
    const char *captions[2] = {"&Okay", "&Cancel"};
    const char *tags[2] = {"OKAY", "CANCEL"};
    const HelpId ids[2] = {HelpId::ExportOptionsOkay, HelpId::ExportOptionsCancel};
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), dialog);
        buttons[i]->setObjectName(QStringLiteral("cmdOptions%1").arg(i));
        buttons[i]->setProperty("Tag", QString::fromLatin1(tags[i]));
        buttons[i]->setAutoDefault(false);
        SetHelpId(buttons[i], ids[i], HelpOn::MoveAndFocus);
        row->addWidget(buttons[i]);
    }
    buttons[0]->setDefault(true);
    QObject::connect(buttons[1], &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

frmPngOptions::frmPngOptions(bool maskAllowed, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPngOptions"));
    setWindowTitle(QStringLiteral("PNG transparency"));
    SetHelpId(this, HelpId::None);
    m_options = new TransparencyOptions(maskAllowed, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_options);
    // This call fills m_cmd, so it must come before the connect on m_cmd[0] below.
    layout->addLayout(ExportDialogButtons(this, m_cmd));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_cmd[0], &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<TransparencyChoice> frmPngOptions::GetPngTransparency(bool maskAllowed, QWidget *parent)
{
    frmPngOptions dialog(maskAllowed, parent);
    // Escape and closing the window also reject, and the empty result keeps them apart from an
    // accepted choice of no transparency.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}
