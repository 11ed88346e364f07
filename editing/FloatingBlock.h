// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floating block of a paste: where it floats over the picture, what it shows and what
// its drop writes. Each window has its own; the paste placement tool moves and drops it.

#include "editing/AbstractTool.h"

#include <QImage>
#include <QRect>
#include <QString>

struct FloatingBlock {
    bool Visible = false;
    // In image pixels.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    QImage Picture; // one pixel per view pixel, drawn stretched to the zoom
    QString Bits;   // the block's values, as the clipboard held them at Paste
    int Columns = 0; // the block's size in view pixels
    int Rows = 0;
    // A drop hands this tool back; DRAW until a Paste records another, so a drop never leaves
    // the frame without a tool.
    ToolId ToolBefore = ToolId::Draw;

    QRect Rect() const { return QRect(Left, Top, Width, Height); }
};
