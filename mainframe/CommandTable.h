// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame's commands: one QAction each, made once with its caption, keys, picture and
// help id, standing in the menus of the menu bar; the toolbar shows the same actions. Each
// item keeps its menu name (menu_open, menu_edit1 ...) as its objectName, for reading only.
// The image tools' commands are the ToolManager's own actions, in its one exclusive group.

#include "mainframe/Commands.h"

#include <QObject>
#include <array>
#include <optional>

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class ToolManager;

class CommandTable : public QObject {
    Q_OBJECT
public:
    // Makes every action and fills the menu bar; the actions live as long as owner. The tools'
    // commands take tools' actions.
    CommandTable(QMenuBar *bar, const ToolManager &tools, QObject *owner);

    QAction *Action(Command command) const { return m_actions[std::size_t(command)]; }
    std::optional<Command> CommandOf(const QAction *action) const;
    QMenu *Submenu(Menu menu) const { return m_menus[std::size_t(menu)]; }
    // The separators shown with the first recent file, and above the list of open windows.
    QAction *RecentSeparator() const { return m_recentBar; }
    QAction *WindowListSeparator() const { return m_windowListBar; }

    // A picture of the artwork, by its resource name under :/artwork/.
    static QIcon Artwork(const char *name);

private:
    QAction *add(QMenu *menu, Command command);
    QAction *separator(QMenu *menu, const char *name);
    QMenu *submenu(QMenuBar *bar, QMenu *parent, Menu menu, const char *name, const char *caption);
    void buildMenus(QMenuBar *bar);

    std::array<QAction *, CommandCount> m_actions{};
    std::array<QMenu *, MenuCount> m_menus{};
    QAction *m_recentBar = nullptr;
    QAction *m_windowListBar = nullptr;
};
