// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ColourChoice.h"

// Unpacks an attribute's bits into ink, paper and bright, and packs the three again.
ColourChoice ColourChoice::FromAttribute(int iColour)
{
    ColourChoice c;
    // Taken as bits, -1 would read as ink 7, paper 7 and bright.
    if (iColour == -1)
        return c;
    c.Bright = (iColour & 64) != 0;
    c.ChosenInk = int16_t(iColour & 7);
    c.ChosenPaper = int16_t((iColour >> 3) & 7);
    return c;
}

int16_t ColourChoice::Attribute() const
{
    return int16_t((Bright ? 64 : 0) + ChosenPaper * 8 + ChosenInk);
}
