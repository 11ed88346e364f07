// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a new document window goes in the main frame's workspace: cascading from the top
// left, starting again at the corner when the next step would cross the workspace's edge.

#include <QList>
#include <QPoint>
#include <QSize>

constexpr int CascadeStep = 24;

// The top-left of the index-th window (0 for the first) of that size in a workspace of that
// size; a window larger than the workspace goes to the corner (the workspace scrolls).
QPoint CascadePosition(int index, QSize window, QSize workspace);

// The place for a new window among open ones (their top-left corners): the first cascade step
// inside the workspace that no open window holds; when every step is taken, the count of open
// windows decides as above.
QPoint CascadeAmong(const QList<QPoint> &open, QSize window, QSize workspace);
