// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Guessing a sprite's width from its bytes: the rows of a sprite resemble the rows above
// them, so the distance at which bytes most resemble each other is one row.

#include <cstdint>
#include <string>
#include <vector>

struct WidthCandidate {
    int width = 0;      // pixels, a multiple of 8
    double score = 0;   // higher is likelier; about 0 for random bytes, at most 1
    bool operator==(const WidthCandidate &) const = default;
};

constexpr int MinGuessWidth = 8;
constexpr int MaxGuessWidth = 256;
constexpr int64_t DefaultGuessLength = 1024;

// Every width from 8 to 256 pixels in steps of 8 (fewer when the bytes are fewer), best
// first, scored over the bytes
// buffer[offset] .. buffer[offset + length - 1] (cut to the buffer). Empty when fewer than
// two rows of the narrowest width are there.
std::vector<WidthCandidate> GuessWidths(const uint8_t *buffer, int64_t bufferLength, int64_t offset,
                                        int64_t length = DefaultGuessLength);

// The status bar's line for a guess: the width chosen and the two runners-up with scores,
// "Width 16 (score 0.274); runners-up 24 (0.031), 40 (0.012)".
std::string WidthGuessStatus(const std::vector<WidthCandidate> &guess);
