// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/AbstractTool.h"

#include "editing/ToolCursors.h"

// Gives the tools their shared base: an icon that stays null without a name, a cursor chosen by
// id, and mouse handlers that do nothing, so a tool overrides only those it needs.
AbstractTool::AbstractTool(ToolId id, const QString &name, const char *icon, QObject *parent)
    : QObject(parent), m_id(id), m_name(name)
{
    if (icon)
        m_icon = QIcon(QStringLiteral(":/artwork/%1.xpm").arg(QLatin1String(icon)));
}

QCursor AbstractTool::cursor() const
{
    return ToolCursor(int(m_id));
}

void AbstractTool::mousePressed(ToolTarget &, const ToolEvent &) {}

void AbstractTool::mouseMoved(ToolTarget &, const ToolEvent &) {}

void AbstractTool::mouseReleased(ToolTarget &, const ToolEvent &) {}

bool AbstractTool::wheelTurned(ToolTarget &, int, Qt::KeyboardModifiers)
{
    return false;
}
