// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Find next or Find previous in a snapshot view: what is looked for, from where, and
// where the view and the net go. The find window shows the outcome; this decides it.

#include "search/SelectionSearch.h"

#include <cstdint>
#include <optional>
#include <string>

enum class FindKind { Hex = 0, Text = 1, Selection = 2 };

struct FindRequest {
    FindKind kind = FindKind::Hex;
    std::u16string pattern;           // the typed hex or text; unused for the selection
    bool bit7Last = true;             // text: the last character may also carry bit 7
    std::optional<ViewPixelRect> net; // the selection: the net in view pixels
    bool forward = true;
};

struct FindOutcome {
    std::string error;                // a bad pattern: shown in a message box, nothing moves
    bool found = false;
    int64_t offset = 0;               // the view's new offset: the hit at its top left
    std::optional<ViewPixelRect> net; // the selection: where the net covers the hit
    std::string status;               // "Found at 40123", "Not found", or the found text with the wrap
};

// The search runs from the view's top-left byte (the net's top-left byte for the selection),
// so repeating it walks through the matches and wraps around at the ends.
FindOutcome FindInView(const vyr::Layout &view, const uint8_t *buffer, const FindRequest &request);
