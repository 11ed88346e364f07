// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every image tool is: a name, a picture and a pointer, and the answers to the mouse
// over a snapshot window's picture. The picture forwards its events to the current tool of
// its frame's ToolManager and knows no tool by name.

#include <QCursor>
#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <cstdint>

class ToolTarget;

// The tools, numbered as their pointer pictures are.
enum class ToolId : int16_t { PastePlacement = 1, Draw = 2, Magnify = 3, Net = 4, Pan = 5 };

// A mouse event over the picture as the tools take it.
struct ToolEvent {
    int buttons = 0; // 1 left, 2 right, 4 middle, summed; a release still counts the button let go
    double x = 0;    // image pixels, (0, 0) the picture's top left corner
    double y = 0;
};

class AbstractTool : public QObject {
    Q_OBJECT
public:
    // icon: the resource name of the toolbar picture under :/artwork/ (none for the paste placement).
    AbstractTool(ToolId id, const QString &name, const char *icon, QObject *parent = nullptr);

    ToolId id() const { return m_id; }
    // What the tool's button says in its tool tip.
    QString statusText() const { return m_name; }
    QIcon icon() const { return m_icon; }
    // None of the tools has a key of its own: single keys belong to the value boxes.
    QKeySequence shortcut() const { return {}; }
    // The pointer over the picture while the tool is current.
    virtual QCursor cursor() const;

    // The frame picked the tool, or put it down for another.
    virtual void activate() {}
    virtual void deactivate() {}

    virtual void mousePressed(ToolTarget &target, const ToolEvent &event);
    // Every move over the picture, with a button held or not.
    virtual void mouseMoved(ToolTarget &target, const ToolEvent &event);
    virtual void mouseReleased(ToolTarget &target, const ToolEvent &event);
    // A wheel turn; false leaves it to the picture, which moves the view with it.
    virtual bool wheelTurned(ToolTarget &target, int angleDelta, Qt::KeyboardModifiers modifiers);

private:
    ToolId m_id;
    QString m_name;
    QIcon m_icon;
};
