// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A view state in one line, for the tables of the addressing and export tests.

#include "snapshot/ViewAddressing.h"

inline ViewState MakeView(int mode, qint64 offset, int width, int lines, int columns, int zoomIndex,
                          bool upsideDown, qint64 length)
{
    ViewState v;
    v.mode = mode;
    v.offset = offset;
    v.width = width;
    v.lines = lines;
    v.columns = columns;
    v.zoomIndex = zoomIndex;
    v.upsideDown = upsideDown;
    v.fileLength = length;
    return v;
}
