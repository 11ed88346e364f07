// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A view's picture as bits rather than pixels: the graphic bit of every picture point and, in
// the modes that keep a mask beside each graphic byte, the mask bit that goes with it. Read
// through the same layout functions as the renderer, so each bit is the one the picture shows.

#include "snapshot/BitRows.h"
#include "snapshot/ViewAddressing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Whether the mode keeps a mask byte for each graphic byte (Line masks and Byte masks).
bool ModeHasMasks(int mode);

// The byte and bit of the mask of view pixel (px, line) at 1:1 (line 0 the top of the
// unflipped view): in Line masks the same place in the line that follows the graphic line, in
// Byte masks the byte after the graphic byte. None in other modes, outside the picture, or
// where the mask lies outside the file.
std::optional<PixelAddress> MaskAddressOfViewPixel(const ViewState &view, int64_t px, int64_t line);

// The graphic bits of the picture as shown (upside down applied), at 1:1 or at the view's zoom:
// 1 ink, 0 paper, and 0 where there is no byte. buffer holds view.fileLength bytes. Null when
// the view shows nothing or the memory cannot be had.
BitRows ViewGraphicBits(const ViewState &view, const uint8_t *buffer, bool zoomed = false);
// The mask bits of the same points (0 where the mask lies outside the file); null in a mode
// without masks.
BitRows ViewMaskBits(const ViewState &view, const uint8_t *buffer, bool zoomed = false);

// A picture of two colours in each 8 x 8 cell, held as bits: ink where a bit is 1, paper where
// it is 0. Colours are 0xFFRRGGBB, as the renderer paints them.
struct TwoColourPicture {
    BitRows graphic;
    uint32_t ink = 0;   // everywhere outside the cells
    uint32_t paper = 0;
    // Screen colours: the ink and paper of each cell, cellColumns a row, as the view counts its
    // cell rows; with cellsFlipped picture row y lies in view line height - 1 - y.
    int cellColumns = 0;
    int cellRows = 0;
    bool cellsFlipped = false;
    std::vector<uint32_t> cellInk, cellPaper;

    // The colours of the 8 pixels of byte column xb of picture row y.
    uint32_t InkAt(int xb, int y) const { return cellOf(xb, y) < 0 ? ink : cellInk[size_t(cellOf(xb, y))]; }
    uint32_t PaperAt(int xb, int y) const { return cellOf(xb, y) < 0 ? paper : cellPaper[size_t(cellOf(xb, y))]; }

private:
    int cellOf(int xb, int y) const
    {
        const int row = (cellsFlipped ? graphic.height - 1 - y : y) >> 3;
        return xb < cellColumns && row < cellRows ? row * cellColumns + xb : -1;
    }
};

// The view at 1:1 as that picture: exactly the pixels RenderViewPicture(view, ..., false) gives.
// Null graphic when the view shows nothing.
TwoColourPicture ViewTwoColourPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                                      const std::array<uint32_t, 16> &palette);
