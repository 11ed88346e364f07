// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The attribute byte (ink, paper, bright, flash) turned into palette colours, and the
// stepping rule of a window's ink and paper swatches.

#include <QColor>
#include <QString>
#include <cstdint>

// Palette colour of the ink when which is exactly "FORE", else of the paper; the bright
// half of g_Config.Palette when bit 6 is set.
uint32_t AttributeColour(int attribute, const QString &which);

// A palette value (red + 256 * green + 65536 * blue) as a colour to paint with.
QColor PaletteColour(uint32_t value);

// Ink and paper numbers of an attribute, 0 to 7.
inline int InkOf(int attribute) { return attribute & 7; }
inline int PaperOf(int attribute) { return (attribute & 56) / 8; }

// One click on swatch index (0 ink, 1 paper): that colour steps on by one, 7 wrapping to 0;
// the bright bit survives, the flash bit is cleared.
int16_t SwatchClick(int attribute, int index);
