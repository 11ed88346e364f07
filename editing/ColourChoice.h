// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the colour picker is choosing: ink, paper and bright, read from an attribute
// and put back together as one.

#include <cstdint>

struct ColourChoice {
    int16_t ChosenInk = 7;
    int16_t ChosenPaper = 0;
    bool Bright = false;

    // -1 (no attribute yet) gives white on black, not bright; the flash bit is ignored.
    static ColourChoice FromAttribute(int iColour);
    // Bright * 64 + paper * 8 + ink; never the flash bit.
    int16_t Attribute() const;
};
