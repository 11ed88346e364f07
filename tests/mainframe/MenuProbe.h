// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main frame's menus and toolbar let the user choose, for the main window tests.
// Commands are reached through their Command; their item names only print them.

#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QToolButton>

// An item can be chosen only when it and every menu above it are enabled.
inline bool reachable(QAction *a)
{
    if (!a->isEnabled() || !a->isVisible())
        return false;
    for (QObject *o : a->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(o);
        if (!menu)
            continue;
        for (QMenu *m = menu; m; m = qobject_cast<QMenu *>(m->menuAction()->associatedObjects().value(0)))
            if (!m->menuAction()->isEnabled())
                return false;
    }
    return true;
}

inline bool onAMenu(QAction *a)
{
    for (QObject *o : a->associatedObjects())
        if (qobject_cast<QMenu *>(o))
            return true;
    return false;
}

// The item names of commands, sorted: what the lists below are compared with.
inline QStringList names(frmMain *f, const QList<Command> &commands)
{
    QStringList out;
    for (Command c : commands)
        out << f->Action(c)->objectName();
    out.sort();
    return out;
}

// The menu commands, or only those the user can choose now.
inline QStringList leafNames(frmMain *f, bool onlyReachable)
{
    QList<Command> commands;
    for (std::size_t i = 0; i < CommandCount; ++i) {
        QAction *a = f->Action(Command(i));
        if (onAMenu(a) && (!onlyReachable || reachable(a)))
            commands << Command(i);
    }
    return names(f, commands);
}

// The commands whose toolbar buttons are enabled, left to right.
inline QList<Command> enabledButtons(frmMain *f)
{
    QList<Command> commands;
    for (const FrameToolbar::Entry &e : f->tbrMain()->Entries())
        if (e.command && e.button->isEnabled())
            commands << *e.command;
    return commands;
}
