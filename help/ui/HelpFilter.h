// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help ids that widgets and actions carry, and the one application-wide event filter that
// reports the id under the pointer (and of a control getting the focus) to the assistant.
//
// The widget under the pointer speaks for itself when it carries an id, else the nearest
// widget around it that does; a toolbar button speaks with its action's id, a tab header with
// its tab's. Where no widget up to the window carries one, nothing is reported: menus, message
// boxes and file dialogs say nothing. A window's own background carries None.

#include "help/HelpIds.h"

#include <QObject>
#include <optional>

class QAction;
class QPoint;
class QTabBar;
class QWidget;

// When a widget reports its id: on a move of the pointer over it, also when it gets the focus
// (the controls of the dialogs), or only then (the palette's sliders).
enum class HelpOn { Move, MoveAndFocus, Focus };

void SetHelpId(QWidget *widget, HelpId id, HelpOn on = HelpOn::Move);
void SetHelpId(QAction *action, HelpId id);
// The id of the tab at index, reported over its header; elsewhere on the bar None.
void SetTabHelpId(QTabBar *bar, int index, HelpId id);
// Moves over the widget and its children report nothing: the assistant's own window, which
// answers them itself.
void KeepHelpQuiet(QWidget *widget);

// The id a widget or action carries, if any.
std::optional<HelpId> CarriedHelpId(const QObject *object);
// What a move to at (widget pixels) over widget, the widget under the pointer, reports; none
// when nothing is reported.
std::optional<HelpId> HelpIdAt(const QWidget *widget, const QPoint &at);

class HelpFilter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once; carrying an id does this.
    static void Install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
