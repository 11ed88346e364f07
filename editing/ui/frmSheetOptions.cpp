// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/frmSheetOptions.h"

#include "animation/SpriteSheet.h"
#include "app/Prompter.h"
#include "editing/ui/frmPngOptions.h"
#include "help/ui/HelpFilter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

// Asks for the layout and transparency of a sprite sheet in one of two forms. ForAnimation and
// ForPicture each construct the dialog, add their own number boxes and then call finish, which
// adds the buttons. The boxes a form lacks stay null, and Options and cmdOkay_Click use that to
// tell the forms apart. Ask returns the options after Okay has accepted them.
frmSheetOptions::frmSheetOptions(bool maskAllowed, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSheetOptions"));
    setWindowTitle(QStringLiteral("Sprite sheet"));
    SetHelpId(this, HelpId::None);
    m_fields = new QWidget(this);
    new QFormLayout(m_fields);
    m_transparency = new TransparencyOptions(maskAllowed, this);
}

// Called once by each factory; the button row must exist before Okay can be connected.
void frmSheetOptions::finish()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addWidget(m_transparency);
    layout->addLayout(ExportDialogButtons(this, m_cmd));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
}

QSpinBox *frmSheetOptions::addNumber(const char *name, const QString &caption, int most, int value, HelpId help)
{
    auto *box = new QSpinBox(m_fields);
    box->setObjectName(QLatin1String(name));
    // A limit of 0 or less still gives the valid range 1 to 1.
    box->setRange(1, std::max(most, 1));
    // The proposed value may exceed the limit: a height of 16 proposed for a picture of 10 lines
    // becomes 10.
    box->setValue(std::clamp(value, 1, std::max(most, 1)));
    SetHelpId(box, help, HelpOn::MoveAndFocus);
    auto *label = new QLabel(caption, m_fields);
    label->setBuddy(box);
    // The cast relies on the constructor having given m_fields a QFormLayout.
    static_cast<QFormLayout *>(m_fields->layout())->addRow(label, box);
    return box;
}

std::unique_ptr<frmSheetOptions> frmSheetOptions::ForAnimation(int frames, bool maskAllowed, QWidget *parent)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<frmSheetOptions> dialog(new frmSheetOptions(maskAllowed, parent));
    dialog->m_columns =
        dialog->addNumber("spnColumns", QStringLiteral("&Columns"), frames, frames, HelpId::SheetColumns);
    dialog->finish();
    return dialog;
}

std::unique_ptr<frmSheetOptions> frmSheetOptions::ForPicture(int width, int height, bool maskAllowed, QWidget *parent)
{
    std::unique_ptr<frmSheetOptions> dialog(new frmSheetOptions(maskAllowed, parent));
    dialog->m_pictureWidth = width;
    dialog->m_pictureHeight = height;
    dialog->m_frameWidth =
        dialog->addNumber("spnFrameWidth", QStringLiteral("Frame &width"), width, width, HelpId::SheetFrameWidth);
    dialog->m_frameHeight =
        dialog->addNumber("spnFrameHeight", QStringLiteral("Frame &height"), height, 16, HelpId::SheetFrameHeight);
    dialog->finish();
    return dialog;
}

SheetOptions frmSheetOptions::Options() const
{
    SheetOptions o;
    // 0 marks a value this form did not ask for, as the boxes themselves start at 1.
    o.columns = m_columns ? m_columns->value() : 0;
    o.frameWidth = m_frameWidth ? m_frameWidth->value() : 0;
    o.frameHeight = m_frameHeight ? m_frameHeight->value() : 0;
    o.transparency = m_transparency->Choice();
    return o;
}

void frmSheetOptions::cmdOkay_Click()
{
    if (m_frameWidth) {
        const SheetOptions o = Options();
        // The layout is worked out just for its error text, and the rest of the result is dropped.
        const std::string refusal =
            CutSheetLayout(m_pictureWidth, m_pictureHeight, o.frameWidth, o.frameHeight, 1, std::string()).error;
        if (!refusal.empty()) {
            QString text = QString::fromStdString(refusal);
            text[0] = text[0].toUpper();
            MsgBox(text + QLatin1Char('.'), windowTitle(), Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
            return;
        }
    }
    accept();
}

std::optional<SheetOptions> frmSheetOptions::Ask()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Options();
}
