// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer vyr: turns a window of memory bytes into pixels, and gives the
// ZX Spectrum display-file offset of a screen pixel. Plain C++ with a C-style API.

#include "renderer/vyrSurface.h"

#include <cstdint>

extern "C" {

// Draws the memory window into the surface, clipped to it. viewFlags = mode + 16 * zoom index
// + 128 * upside down. palette: 16 colours, red + 256 * green + 65536 * blue. Bytes before 0
// or at or beyond length are never read: they show as paper.
void zxShowMem(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
               int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
               int32_t attribute, const uint32_t *palette);

// The same drawing of the part of the zoomed picture whose top left pixel is (left, top): the
// surface shows picture pixels [left, left + width) x [top, top + height), the same pixels a
// whole-picture drawing puts there. left and top are at least 0.
void zxShowMemAt(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                 int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                 int32_t attribute, const uint32_t *palette, int64_t left, int64_t top);

// As zxShowMem, but each 8 x 8 cell of the 1:1 picture has its own attribute (ink, paper and
// bright; flash is the caller's, who swaps ink and paper in the bytes it passes): pixel (x, line)
// takes cells[(line / 8) * cellColumns + x / 8]. Cells beyond cellColumns x cellRows, and what
// lies beyond the picture, take attribute.
void zxShowMemCells(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                    int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                    const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                    const uint32_t *palette);
// zxShowMemCells of the part of the zoomed picture whose top left pixel is (left, top), as
// zxShowMemAt draws a part.
void zxShowMemCellsAt(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                      int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                      const uint8_t *cells, int32_t cellColumns, int32_t cellRows, int32_t attribute,
                      const uint32_t *palette, int64_t left, int64_t top);

// Offset from the start of the display file of the byte holding screen pixel (x, y),
// x 0..255, y 0..191.
int32_t zxScreenOffset(int32_t x, int32_t y);

}
