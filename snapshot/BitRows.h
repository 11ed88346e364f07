// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of one bit a pixel, packed as the memory holds graphics and as a 1-bit PNG holds
// its rows: bit 7 of each byte is the leftmost of its 8 pixels. Plain C++: the graphic bits of
// a view, its mask bits and its transparency all take this form.

#include <cstddef>
#include <cstdint>
#include <vector>

struct BitRows {
    int width = 0;
    int height = 0;
    size_t stride = 0; // bytes a row: (width + 7) / 8
    // Rows top to bottom; the bits past width in the last byte of a row are always 0.
    std::vector<uint8_t> bits;

    bool IsNull() const { return bits.empty(); }
    uint8_t *Row(int y) { return bits.data() + size_t(y) * stride; }
    const uint8_t *Row(int y) const { return bits.data() + size_t(y) * stride; }
    bool At(int x, int y) const { return (Row(y)[size_t(x) >> 3] >> (7 - (x & 7))) & 1; }
    void Set(int x, int y, bool on)
    {
        uint8_t &b = Row(y)[size_t(x) >> 3];
        const uint8_t bit = uint8_t(0x80u >> (x & 7));
        b = on ? uint8_t(b | bit) : uint8_t(b & ~bit);
    }
    // Whether any pixel is 1.
    bool Any() const;
    // The last byte of each row with the bits past width cleared.
    void ClearPadding();
};

// width x height pixels, all 0 (or all 1 when set); a null picture when either side is below 1
// or the memory cannot be had.
BitRows MakeBitRows(int width, int height, bool set = false);

// Copies the w x h pixels at (fromX, fromY) of from to (toX, toY) of to; the parts that lie
// outside either picture are left out.
void CopyBits(const BitRows &from, int fromX, int fromY, int w, int h, BitRows &to, int toX, int toY);

// The w x h pixels at (x, y); null where the rectangle is empty or leaves the picture.
BitRows CroppedBits(const BitRows &bits, int x, int y, int w, int h);

// Each pixel repeated zoom times across and down; null when the result would not fit an int side
// or memory.
BitRows MagnifiedBits(const BitRows &bits, int zoom);
