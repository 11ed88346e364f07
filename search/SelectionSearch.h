// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "The selection" as a search pattern: the bits under the net, at the addresses the view's
// layout gives them, so the same shape is found wherever it sits at the same width. And
// where the view goes for a hit: the hit at the top left, the net over it when it fits.

#include "renderer/vyrLayout.h"
#include "search/SearchPattern.h"

#include <cstdint>
#include <optional>
#include <string>

// A block of view pixels at 1:1: x across the whole picture, line 0 the top of the
// unflipped view.
struct ViewPixelRect {
    int64_t x = 0;
    int64_t line = 0;
    int64_t width = 0;
    int64_t height = 0;
    bool operator==(const ViewPixelRect &) const = default;
};

struct SelectionPattern {
    SearchPattern pattern;
    int64_t anchor = 0; // the address of the net's top-left byte: the pattern's rel 0
    std::string error;  // why there is no pattern; empty when there is one
    bool ok() const { return error.empty(); }
};

// Only the bits the net covers are compared, so a net that starts or ends inside a byte
// finds the shape whatever lies beside it. buffer holds view.length bytes.
SelectionPattern PatternOfSelection(const vyr::Layout &view, const uint8_t *buffer, const ViewPixelRect &net);

struct HitPlacement {
    int64_t offset = 0;                // the new view offset: the hit at the top left
    std::optional<ViewPixelRect> net;  // where the net covers the hit's bits, if the layout allows
};

// The view for a selection hit at address `hit` (the match address FindWrapping gives).
// The net is only placed where it covers exactly the bits of the hit; in layouts whose
// line order is not uniform (Screen, Text) it may not.
HitPlacement PlaceSelectionHit(const vyr::Layout &view, const ViewPixelRect &net, int64_t hit);
