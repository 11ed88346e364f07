// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Single pixels of a snapshot document's view, at picture positions as the mouse reports them
// (zoom and upside down included).

#include <cstdint>

class SnapshotDocument;

// Ink 1 sets the bit under the point, any other value clears it; a point off the picture
// changes nothing. With redraw the views are told at once, else when the edit ends.
void PlotPixel(SnapshotDocument &doc, double x, double y, int16_t ink, bool redraw);
bool PixelIsSet(const SnapshotDocument &doc, double x, double y);
