// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the snapshot window tests share: a window opened on a file made in the sandbox, real
// mouse events, and the view read and drawn as text grids ('#' ink, '.' paper).

#include "TestEnv.h"

#include "app/Program.h"
#include "editing/ui/frmClip.h"
#include "mainframe/frmMain.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

// A window test's sandbox: the program started, its frame shown, the clip-board empty.
inline TestEnv *StartWindowTest()
{
    auto *env = new TestEnv;
    env->startProgram();
    TestFrame()->show();
    frmClip::Instance().Clear();
    return env;
}

// The view the next window shows: a Graphics view of width x lines, one column, from offset 0.
inline void DefaultGraphicsView(int width, int lines)
{
    g_Config.DefaultWidth = int16_t(width);
    g_Config.DefaultLines = int16_t(lines);
    g_Config.DefaultColumns = 1;
    g_Config.DefaultMode = 0;
    g_Config.DefaultOffset = 0;
}

// A window on bytes written to name in the sandbox, titled title (name when empty), with the
// view the configuration's defaults give; null when it does not open.
inline frmSnapshot *OpenSnapshotWindow(const TestEnv &env, const QString &name, const QByteArray &bytes,
                                       const QString &title = QString())
{
    auto *w = new frmSnapshot(TestFrame());
    if (!w->Launch(env.writeFile(name, bytes), title.isEmpty() ? name : title))
        return nullptr;
    return w;
}

// The window's net, as its document's selection holds it.
inline const NetShape &NetOf(frmSnapshot *w)
{
    return w->Document().GetSelection().Net();
}

// A mouse event sent to w as the system sends it: the button that changes and the buttons held after.
inline void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The view as a text grid, read through the window's own addressing.
inline QString ViewGrid(frmSnapshot *w, int columns, int rows, int left = 0, int top = 0)
{
    const int z = w->Document().GetZoomFactor();
    QString s;
    for (int y = top; y < top + rows; ++y) {
        for (int x = left; x < left + columns; ++x)
            s += w->PixelIsSet(x * z, y * z) ? QLatin1Char('#') : QLatin1Char('.');
        s += QLatin1Char('\n');
    }
    return s;
}

// Sets view pixels from rows of '#' and '.' at (left, top); the caller redraws.
inline void PlotRows(frmSnapshot *w, const QStringList &rows, int left = 0, int top = 0)
{
    const int z = w->Document().GetZoomFactor();
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            w->PlotPixel((left + x) * z, (top + y) * z, rows[y][x] == QLatin1Char('#') ? 1 : 0, 0);
}
