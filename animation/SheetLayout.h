// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the frames of a sprite sheet lie: what the sheet's picture and its frame data are
// both made from. Plain C++.

#include <string>
#include <vector>

// One frame of a sheet, in the sheet's pixels (zoom applied).
struct SheetFrame {
    int source = 0; // the animation frame it shows (0 based), or its place in a cut view
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int duration = 100; // milliseconds
    std::string name;   // "<sheet name> <place in the sheet>"
};

// Where the frames of a sheet go. A layout with an error says why there is no sheet.
struct SheetLayout {
    int frameWidth = 0; // at 1:1
    int frameHeight = 0;
    int zoom = 1;
    int columns = 0; // frames a row of the sheet
    int rows = 0;
    int width = 0;   // the whole sheet, zoom applied
    int height = 0;
    std::vector<SheetFrame> frames;
    // An animation's sheet names one tag that plays every frame in order; a cut view none.
    std::string tag;
    std::string error;

    bool ok() const { return error.empty(); }
};

// The most frames one sheet holds: its frame data stays a few megabytes.
constexpr int MaxSheetFrames = 65536;
