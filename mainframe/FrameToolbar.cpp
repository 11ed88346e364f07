// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainframe/FrameToolbar.h"

#include "app/Program.h"
#include "help/ui/HelpFilter.h"
#include "mainframe/CommandTable.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <algorithm>

namespace {
// The toolbar from left to right: a group begins with its separator. Each command shows as
// its own action's button, so the menu item and the button are one command.
struct Place {
    std::optional<Command> command; // none: the group's separator
    const char *name;               // the button's objectName
    int group;
};
const Place Layout[] = {
    {std::nullopt, "tbr_sep1", 1},
    {Command::OpenSnapshot, "tbr_OPEN", 1},
    {Command::Save, "tbr_SAVE", 1},
    {Command::ExportRaw, "tbr_EXPORT", 1},
    {std::nullopt, "tbr_sep2", 2},
    {Command::Cut, "tbr_CUT", 2},
    {Command::Copy, "tbr_COPY", 2},
    {Command::Paste, "tbr_PASTE", 2},
    {Command::Undo, "tbr_UNDO", 2},
    {Command::Redo, "tbr_REDO", 2},
    {std::nullopt, "tbr_sep3", 3},
    {Command::Draw, "tbr_DRAW", 3},
    {Command::Magnify, "tbr_MAGNIFY", 3},
    {Command::Net, "tbr_NET", 3},
    {Command::Pan, "tbr_PAN", 3},
    {std::nullopt, "tbr_sep4", 4},
    {Command::Animate, "tbr_TOANIM", 4},
    {Command::TopLeft, "tbr_TOPLEFT", 4},
    {std::nullopt, "tbr_sep5", 5},
    {Command::NewAnimation, "tbr_ANIM_NEW", 5},
    {Command::OpenAnimation, "tbr_ANIM_OPEN", 5},
    {Command::SaveAnimation, "tbr_ANIM_SAVE", 5},
};
} // namespace

FrameToolbar::FrameToolbar(const CommandTable &commands, QWidget *parent) : QToolBar(QStringLiteral("tbrMain"), parent)
{
    setObjectName(QStringLiteral("tbrMain"));
    setMovable(false);
    setFloatable(false);
    setFixedHeight(Px(435));
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::PreventContextMenu);
    SetHelpId(this, HelpId::None); // separators, the gaps and past the last button

    for (const Place &place : Layout) {
        if (!place.command) {
            QAction *bar = addSeparator();
            bar->setObjectName(QLatin1String(place.name));
            m_entries << Entry{bar, nullptr, std::nullopt, place.group};
            continue;
        }
        // A button of the toolbar's own kind, shown and hidden by its holder: hiding the
        // command's action would take the item out of the menu as well.
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(place.name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(iconSize());
        button->setToolButtonStyle(toolButtonStyle());
        button->setDefaultAction(commands.Action(*place.command));
        m_entries << Entry{addWidget(button), button, place.command, place.group};
    }
    buildCoordinateDisplay();
}

QToolButton *FrameToolbar::ButtonFor(Command command) const
{
    for (const Entry &e : m_entries)
        if (e.command == command)
            return e.button;
    return nullptr;
}

void FrameToolbar::ApplyGroups(const std::array<int16_t, 7> &groups)
{
    for (const Entry &e : m_entries)
        e.holder->setVisible(groups[std::size_t(e.group)] != 0);
    const bool coordinates = groups[6] != 0;
    m_coordsHolder->setVisible(coordinates);
    m_coordsGapHolder->setVisible(coordinates);
    if (!coordinates) // at once, not with the next layout
        m_picCoords->hide();
}

void FrameToolbar::buildCoordinateDisplay()
{
    // An item of the toolbar's own, behind a stretch: it keeps to the right end, and where the
    // frame is too narrow for it beside the buttons it goes behind the toolbar's extension
    // button with the buttons that do not fit, never over them.
    auto *stretch = new QWidget(this);
    stretch->setObjectName(QStringLiteral("tbr_stretch"));
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(stretch);
    m_picCoords = new QWidget(this);
    m_picCoords->setObjectName(QStringLiteral("picCoords"));
    m_picCoords->setFixedSize(Px(2535), Px(375));
    m_coordsHolder = addWidget(m_picCoords);
    m_coordsGap = new QWidget(this);
    m_coordsGap->setObjectName(QStringLiteral("tbr_coordsgap"));
    m_coordsGap->setFixedSize(0, 1);
    m_coordsGapHolder = addWidget(m_coordsGap);
    SetHelpId(m_picCoords, HelpId::Coordinates); // its icons and labels too
    const int iconLeft[2] = {120, 1320};
    const int labelLeft[2] = {480, 1650};
    const char *icons[2] = {"coords_position", "coords_size"};
    for (int i = 0; i < 2; ++i) {
        m_imgCoords[i] = new QLabel(m_picCoords);
        m_imgCoords[i]->setObjectName(QStringLiteral("imgCoords%1").arg(i));
        m_imgCoords[i]->setGeometry(Px(iconLeft[i]), Px(75), Px(240), Px(240));
        m_imgCoords[i]->setPixmap(CommandTable::Artwork(icons[i]).pixmap(16, 16));
        m_imgCoords[i]->setAlignment(Qt::AlignCenter);
        m_lblCoords[i] = new QLabel(QStringLiteral("0,0"), m_picCoords);
        m_lblCoords[i]->setObjectName(QStringLiteral("lblCoords%1").arg(i));
        m_lblCoords[i]->setGeometry(Px(labelLeft[i]), Px(120) - 2, Px(855), Px(255) + 4);
    }
}

void FrameToolbar::ShowCoords(int index, double x, double y)
{
    if (index < 0 || index > 1)
        return;
    m_lblCoords[index]->setText(QStringLiteral("%1,%2").arg(QString::number(x, 'g', 15), QString::number(y, 'g', 15)));
}

void FrameToolbar::PlaceCoordinates()
{
    // The toolbar lays the display out at its right end; only the gap after it is ours to size,
    // so that the display starts 2715 twips from the frame's right edge.
    const QLayout *bar = layout();
    const int taken = bar ? bar->contentsMargins().right() + bar->spacing() : 0;
    m_coordsGap->setFixedWidth(std::max(0, Px(2715) - Px(2535) - taken));
}
