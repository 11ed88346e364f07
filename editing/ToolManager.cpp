// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ToolManager.h"

#include "editing/DrawTool.h"
#include "editing/MagnifyTool.h"
#include "editing/NetTool.h"
#include "editing/PanTool.h"
#include "editing/PastePlacementTool.h"
#include "editing/ToolTarget.h"

#include <QAction>
#include <QActionGroup>

namespace {
// Keeps the tools and their actions in arrays indexed by id - 1 and passes mouse events to the
// current tool. After construction select is the one place that changes it: the actions, the paste
// tool's handBack and startPaste all go through it. An id of 0 wraps to a huge index here, so the
// single upper bound test in tool and action refuses it as well.
size_t IndexOf(ToolId id)
{
    return size_t(int(id) - 1);
}
} // namespace

ToolManager::ToolManager(QObject *parent) : QObject(parent)
{
    m_paste = new PastePlacementTool(this);
    m_pan = new PanTool(this);
    for (AbstractTool *t : std::initializer_list<AbstractTool *>{m_paste, new DrawTool(this), new MagnifyTool(this),
                                                                 new NetTool(this), m_pan})
        m_tools[IndexOf(t->id())] = t;
    connect(m_paste, &PastePlacementTool::handBack, this, &ToolManager::select);

    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    // PastePlacement is left out, so its slot in m_actions stays null.
    for (ToolId id : {ToolId::Draw, ToolId::Magnify, ToolId::Net, ToolId::Pan}) {
        AbstractTool *t = tool(id);
        auto *a = new QAction(t->icon(), t->statusText(), this);
        a->setToolTip(t->statusText());
        a->setShortcut(t->shortcut());
        a->setCheckable(true);
        m_group->addAction(a);
        // triggered comes from the user and not from setChecked, so the tick that select sets does
        // not call select again.
        connect(a, &QAction::triggered, this, [this, id] { select(id); });
        m_actions[IndexOf(id)] = a;
    }
    // Set directly, so the first tool gets no activate call and no toolChanged is sent.
    m_current = tool(ToolId::Draw);
    m_actions[IndexOf(ToolId::Draw)]->setChecked(true);
}

AbstractTool *ToolManager::tool(ToolId id) const
{
    const size_t i = IndexOf(id);
    return i < m_tools.size() ? m_tools[i] : nullptr;
}

QAction *ToolManager::action(ToolId id) const
{
    const size_t i = IndexOf(id);
    return i < m_actions.size() ? m_actions[i] : nullptr;
}

void ToolManager::select(ToolId id)
{
    AbstractTool *next = tool(id);
    if (!next)
        return;
    // Done before the test for the same tool, so the tick is put right even when nothing else
    // changes. The paste placement has no action, so the earlier tick stays while a block floats.
    if (QAction *a = action(id); a && !a->isChecked())
        a->setChecked(true);
    if (next == m_current)
        return;
    m_current->deactivate();
    m_current = next;
    m_current->activate();
    emit toolChanged(id);
}

void ToolManager::startPaste(ToolTarget &target, const QImage &picture, const QString &bits)
{
    // Must come before select: currentId() still names the tool that the drop will hand back.
    m_paste->place(target, picture, bits, currentId());
    select(ToolId::PastePlacement);
    // The block appears at the pointer's last place, as if it had just moved there.
    const QPointF at = target.LastMouse();
    target.MoveOver(ToolEvent{0, at.x(), at.y()});
    target.EnableSelectionCommands(false);
}

void ToolManager::mousePressed(ToolTarget &target, const ToolEvent &event)
{
    m_current->mousePressed(target, event);
}

void ToolManager::mouseMoved(ToolTarget &target, const ToolEvent &event)
{
    m_current->mouseMoved(target, event);
    // Another tool was picked while a block floated: it goes at the next move without a button.
    if (event.buttons == 0 && m_current != m_paste)
        m_paste->hideFloating(target);
}

void ToolManager::mouseReleased(ToolTarget &target, const ToolEvent &event)
{
    m_current->mouseReleased(target, event);
}

bool ToolManager::wheelTurned(ToolTarget &target, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    return m_current->wheelTurned(target, angleDelta, modifiers);
}
