// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour components of the program's palette entries, and the linear ramp of the palette tools.

#include <array>
#include <cstdint>

// A palette colour is red + 256 * green + 65536 * blue, each component 0 to 255.
inline int RedOf(uint32_t colour) { return int(colour & 255); }
inline int GreenOf(uint32_t colour) { return int((colour / 256) & 255); }
inline int BlueOf(uint32_t colour) { return int((colour / 65536) & 255); }
// Components outside 0..255 are clamped, so none spills into its neighbour.
uint32_t ColourOf(int red, int green, int blue);

// Entries first+1 .. last-1 become a linear ramp from entry first to entry last; the two ends
// keep their colours. The step of each component is rounded (halves to even) and no
// in-between value passes an end value, so every component stays within 0..255.
// Does nothing unless 0 <= first < last <= 15.
void SpreadPalette(std::array<uint32_t, 16> &palette, int first, int last);
