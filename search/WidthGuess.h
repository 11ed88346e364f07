// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Guessing a sprite's width from its bytes: the rows of a sprite resemble the rows above
// them, so the distance at which bytes most resemble each other is one row.

#include <array>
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

// The steps of the guess, for whoever scores many small spans (the memory map): index d of
// each array is a distance, or a width, of d bytes, 1 to MaxGuessBytes.
constexpr int MaxGuessBytes = MaxGuessWidth / 8;
using WidthTable = std::array<double, MaxGuessBytes + 1>;

// How alike the n bytes at b are to the bytes d further on, for each distance d that fits:
// the mean likeness (1 for equal bytes, 0 from four differing bits on) of the pairs, blank
// bytes left out (0 where no pair counts); `pairs`, when given, gets how many pairs counted.
// Returns how many distances were measured, min(MaxGuessBytes, n - 1), or 0.
int RowLikeness(const uint8_t *b, int64_t n, WidthTable &likeness, std::array<int64_t, MaxGuessBytes + 1> *pairs = nullptr);

// The score of each width from those likenesses, as GuessWidths ranks them.
void WidthScores(const WidthTable &likeness, int count, WidthTable &scores);

// Every width from 8 to 256 pixels in steps of 8 (fewer when the bytes are fewer), best
// first, scored over the bytes
// buffer[offset] .. buffer[offset + length - 1] (cut to the buffer). Empty when fewer than
// two rows of the narrowest width are there.
std::vector<WidthCandidate> GuessWidths(const uint8_t *buffer, int64_t bufferLength, int64_t offset,
                                        int64_t length = DefaultGuessLength);

// The status bar's line for a guess: the width chosen and the two runners-up with scores,
// "Width 16 (score 0.274); runners-up 24 (0.031), 40 (0.012)".
std::string WidthGuessStatus(const std::vector<WidthCandidate> &guess);
