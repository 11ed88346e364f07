// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sprite sheet's frame data in the JSON array form the common sprite editors write and game
// engines and their importers read: each frame's rectangle and duration, then the sheet's image
// and size. Plain C++: UTF-8 text.

#include "animation/SheetLayout.h"

#include <string>

struct SheetMeta {
    std::string app;     // the program that wrote it
    std::string version;
    std::string image;   // the PNG's file name, without its folder
};

// The JSON text of the frames of layout, as {"frames": [...], "meta": {...}}; the layout's
// tag, when it has one, is the one entry of meta's frameTags.
std::string SheetJson(const SheetLayout &layout, const SheetMeta &meta);

// s as a JSON string, quotes included.
std::string JsonString(const std::string &s);
