// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image tools of one frame and the one current among them. It owns the tools' QActions,
// one exclusive group that the frame's toolbar and any menu show, and passes the picture's
// mouse events to the current tool. The paste placement has no action: Paste makes it
// current and the drop hands the tool before it back.

#include "editing/AbstractTool.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <array>

class QAction;
class QActionGroup;
class PanTool;
class PastePlacementTool;
class ToolTarget;

class ToolManager : public QObject {
    Q_OBJECT
public:
    explicit ToolManager(QObject *parent = nullptr);

    // ---- Tools and their actions ---------------------------------------------------------
    AbstractTool *tool(ToolId id) const;
    AbstractTool *current() const { return m_current; }
    ToolId currentId() const { return m_current->id(); }
    // Makes id current and ticks its action; the tool put down is told first.
    void select(ToolId id);
    // DRAW, MAGNIFY, NET and PAN, checkable, DRAW ticked at the start; null for the paste placement.
    QAction *action(ToolId id) const;
    QActionGroup *actions() const { return m_group; }
    const PanTool &pan() const { return *m_pan; }

    // ---- Paste placement -----------------------------------------------------------------
    // Floats picture (one pixel a view pixel) with its "1"/"0" values over target's picture
    // at the pointer and makes the placement current; the selection commands go off.
    void startPaste(ToolTarget &target, const QImage &picture, const QString &bits);

    // ---- Events from the picture -------------------------------------------------------------
    void mousePressed(ToolTarget &target, const ToolEvent &event);
    void mouseMoved(ToolTarget &target, const ToolEvent &event);
    void mouseReleased(ToolTarget &target, const ToolEvent &event);
    // False when the current tool leaves the wheel to the picture.
    bool wheelTurned(ToolTarget &target, int angleDelta, Qt::KeyboardModifiers modifiers);

signals:
    void toolChanged(ToolId id);

private:
    std::array<AbstractTool *, 5> m_tools{}; // by id - 1
    std::array<QAction *, 5> m_actions{};
    PastePlacementTool *m_paste = nullptr;
    PanTool *m_pan = nullptr;
    AbstractTool *m_current = nullptr;
    QActionGroup *m_group = nullptr;
};
