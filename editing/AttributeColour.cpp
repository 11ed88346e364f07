// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/AttributeColour.h"

#include "app/Program.h"

// Turns attribute bits into an index of g_Config.Palette, unpacks palette values for painting, and
// steps one colour field of an attribute without touching the other.
uint32_t AttributeColour(int attribute, const QString &which)
{
    int n = which == QLatin1String("FORE") ? (attribute & 7) : ((attribute >> 3) & 7);
    if (attribute & 64)
        n += 8;
    return g_Config.Palette[size_t(n)];
}

QColor PaletteColour(uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int16_t SwatchClick(int attribute, int index)
{
    int ink = InkOf(attribute);
    int paper = PaperOf(attribute);
    if (index == 0)
        ink = (ink + 1) % 8;
    else
        paper = (paper + 1) % 8;
    // Attribute 71 clicked at index 0 wraps ink 7 to 0 and keeps the 64, giving 64.
    return int16_t(ink + paper * 8 + (attribute & 64));
}
