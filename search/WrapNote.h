// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a step that went past the end (or the start) adds to its status text, the same for
// Find and for the differences of a comparison.

// " (wrapped around to the start)" going forward, " (wrapped around to the end)" going back.
inline const char *WrapNote(bool forward)
{
    return forward ? " (wrapped around to the start)" : " (wrapped around to the end)";
}
