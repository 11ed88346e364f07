// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/TransparencyOptions.h"

#include "help/ui/HelpFilter.h"

#include <QVBoxLayout>

// Builds the three buttons and the box as children of this group, which Qt deletes with it. The
// index order None, Paper, Mask is shared by captions, help ids, object names and Choice, so it
// must change in all of them together.
TransparencyOptions::TransparencyOptions(bool maskAllowed, QWidget *parent)
    : QGroupBox(QStringLiteral("Transparency"), parent), m_maskAllowed(maskAllowed)
{
    setObjectName(QStringLiteral("fraTransparency"));
    const char *captions[3] = {"&None", "&Paper", "&Mask"};
    const HelpId ids[3] = {HelpId::ExportTransparencyNone, HelpId::ExportTransparencyPaper,
                           HelpId::ExportTransparencyMask};
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        m_opt[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        m_opt[i]->setObjectName(QStringLiteral("optTransparency%1").arg(i));
        SetHelpId(m_opt[i], ids[i], HelpOn::MoveAndFocus);
        connect(m_opt[i], &QRadioButton::toggled, this, [this] { follow(); });
        layout->addWidget(m_opt[i]);
    }
    m_chkInverted = new QCheckBox(QStringLiteral("&Inverted mask"), this);
    m_chkInverted->setObjectName(QStringLiteral("chkInverted"));
    SetHelpId(m_chkInverted, HelpId::ExportInvertedMask, HelpOn::MoveAndFocus);
    layout->addWidget(m_chkInverted);
    m_opt[2]->setEnabled(maskAllowed);
    // Checking a button fires toggled and so runs follow, which uses m_chkInverted; the box must
    // therefore exist by now.
    m_opt[0]->setChecked(true);
    follow();
}

void TransparencyOptions::follow()
{
    // The box says how to read the mask, so it means something only with Mask chosen.
    m_chkInverted->setEnabled(m_maskAllowed && m_opt[2]->isChecked());
}

// The inverted box keeps its tick while disabled, so its state counts only with Mask: ticked under
// Mask and then switched to Paper, it gives invertedMask false.
TransparencyChoice TransparencyOptions::Choice() const
{
    TransparencyChoice choice;
    if (m_opt[1]->isChecked())
        choice.kind = Transparency::Paper;
    else if (m_opt[2]->isChecked() && m_maskAllowed)
        choice.kind = Transparency::Mask;
    choice.invertedMask = choice.kind == Transparency::Mask && m_chkInverted->isChecked();
    return choice;
}
