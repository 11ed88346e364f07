// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main frame's menus and toolbar let the user choose, for the main window tests.

#include "mainframe/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// An item can be chosen only when it and every menu above it are enabled.
inline bool reachable(QAction *a)
{
    if (!a->isEnabled() || !a->isVisible())
        return false;
    for (QObject *p = a->parent(); p; p = p->parent()) {
        if (auto *m = qobject_cast<QMenu *>(p); m && !m->menuAction()->isEnabled())
            return false;
    }
    return true;
}

inline QStringList leafNames(frmMain *f, bool onlyReachable)
{
    QStringList names;
    for (QAction *a : f->findChildren<QAction *>()) {
        if (!a->objectName().startsWith(QLatin1String("menu_")) || a->isSeparator() || a->menu()
            || a->objectName().startsWith(QLatin1String("menu_windowlist"))) // the open windows
            continue;
        if (!onlyReachable || reachable(a))
            names << a->objectName();
    }
    names.sort();
    return names;
}

inline QStringList enabledButtons(frmMain *f)
{
    QStringList tags;
    for (int i = 1; i <= 20; ++i) {
        QAction *a = f->tbrButton(i);
        if (!a->isSeparator() && a->isEnabled())
            tags << a->data().toString();
    }
    return tags;
}
