// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ui/HelpFilter.h"

#include "help/HelpPrompt.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace {
// Help settings live in dynamic properties on the widgets and actions themselves, so any of them
// can carry an id without a subclass. An unset property means that nothing is carried, which
// differs from carrying HelpId::None: None is reported, nothing is not.
const char *const IdProperty = "vyrHelpId";
const char *const OnProperty = "vyrHelpOn";
const char *const TabsProperty = "vyrTabHelp";
const char *const QuietProperty = "vyrHelpQuiet";

// The application owns the filter, so this turns null when the application goes and a later
// Install can make a new one.
QPointer<HelpFilter> g_filter;

// Without the property toInt gives 0, which is HelpOn::Move.
HelpOn CarriedWhen(const QObject *object)
{
    return HelpOn(object->property(OnProperty).toInt());
}

// The carrier of the id for widget: the widget, or the action a toolbar button shows.
const QObject *Carrier(const QWidget *widget)
{
    if (widget->property(IdProperty).isValid())
        return widget;
    // A button's own id, tested above, wins over the one of its action.
    if (const auto *button = qobject_cast<const QToolButton *>(widget))
        if (const QAction *action = button->defaultAction(); action && action->property(IdProperty).isValid())
            return action;
    return nullptr;
}
} // namespace

void SetHelpId(QWidget *widget, HelpId id, HelpOn on)
{
    HelpFilter::Install();
    widget->setProperty(IdProperty, int32_t(id));
    widget->setProperty(OnProperty, int(on));
}

void SetHelpId(QAction *action, HelpId id)
{
    HelpFilter::Install();
    action->setProperty(IdProperty, int32_t(id));
    // An action gets no focus of its own; its id is reported through the button under the pointer.
    action->setProperty(OnProperty, int(HelpOn::Move));
}

void SetTabHelpId(QTabBar *bar, int index, HelpId id)
{
    HelpFilter::Install();
    bar->setProperty(TabsProperty, true);
    // The id takes the tab's data slot, so it stays with its tab when tabs are moved, and the slot
    // is not free for other uses.
    bar->setTabData(index, int32_t(id));
}

void KeepHelpQuiet(QWidget *widget)
{
    widget->setProperty(QuietProperty, true);
}

std::optional<HelpId> CarriedHelpId(const QObject *object)
{
    const QVariant id = object ? object->property(IdProperty) : QVariant();
    if (!id.isValid())
        return std::nullopt;
    return HelpId(id.toInt());
}

std::optional<HelpId> HelpIdAt(const QWidget *widget, const QPoint &at)
{
    std::optional<HelpId> found;
    bool searching = true;
    QPoint local = at;
    // The walk goes on after an id is found, because a quiet widget further out must still silence
    // it.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Inside a quiet widget nothing speaks, whatever it carries.
        if (w->property(QuietProperty).toBool())
            return std::nullopt;
        if (searching) {
            if (const auto *bar = qobject_cast<const QTabBar *>(w); bar && bar->property(TabsProperty).toBool()) {
                const int tab = bar->tabAt(local);
                found = tab < 0 ? HelpId::None : HelpId(bar->tabData(tab).toInt());
                searching = false;
            } else if (const QObject *carrier = Carrier(w)) {
                // A carrier that speaks on focus alone still ends the search: the move reports
                // nothing rather than the id of a widget around it.
                if (CarriedWhen(carrier) != HelpOn::Focus)
                    found = CarriedHelpId(carrier);
                searching = false;
            }
        }
        // A window ends the search, and so does a document window's frame inside the main one.
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w))
            break;
        // tabAt needs the bar's own pixels: (5, 5) in a child placed at (20, 10) becomes (25, 15)
        // in its parent.
        local = w->mapToParent(local);
    }
    return found;
}

void HelpFilter::Install()
{
    if (g_filter || !qApp)
        return;
    g_filter = new HelpFilter(qApp);
    qApp->installEventFilter(g_filter);
}

bool HelpFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Events for objects that are not widgets stop here, which also makes the cast below valid.
    if ((type != QEvent::MouseMove && type != QEvent::FocusIn) || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    if (type == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A move the widget under the pointer lets through reaches the widgets around it as
        // well: only the one under the pointer speaks.
        if (widget->childAt(at))
            return false;
        if (const auto id = HelpIdAt(widget, at))
            HelpPrompt(int32_t(*id));
    } else if (widget->property(IdProperty).isValid() && CarriedWhen(widget) != HelpOn::Move) {
        HelpPrompt(widget->property(IdProperty).toInt());
    }
    // The filter only listens; false lets the event go on to its widget.
    return false;
}
