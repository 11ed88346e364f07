#pragma once
// Which byte of the buffer each pixel of a view comes from. The renderer paints through
// these functions and the snapshot window's addressing reads and writes through them, so
// what is shown and what is edited or exported are the same bytes by construction.

#include <cstdint>

namespace vyr {

enum Mode : int32_t { Graphics = 0, Screen = 1, Text = 2, LineMasks = 3, ByteMasks = 4 };

constexpr int32_t ScreenWidth = 256;
constexpr int32_t ScreenLines = 192;

// A view at 1:1, with each mode's fixed geometry applied (Screen is 256 x 192 in one
// column, Text is one column). An invalid view (mode outside 0..4, a size below 1 or
// above 2^20) has no bytes at all.
struct Layout {
    int32_t mode = Graphics;
    int64_t offset = 0;
    int64_t length = 0;
    int32_t width = 0;   // pixels of one column
    int32_t lines = 0;
    int32_t columns = 0;
    bool valid = false;

    int64_t pictureWidth() const { return valid ? int64_t(width) * columns : 0; }
    int64_t pictureHeight() const { return valid ? lines : 0; }
};

Layout MakeLayout(int32_t mode, int64_t offset, int64_t length, int32_t width, int32_t lines,
                  int32_t columns);

// 1, 2, 4, 8, 16 for zoom index 1..5; anything else draws at 1:1.
constexpr int32_t ZoomFactorOf(int32_t zoomIndex)
{
    return zoomIndex >= 1 && zoomIndex <= 5 ? (1 << (zoomIndex - 1)) : 1;
}

// v / 8 to the nearest whole number, a half to the even neighbour (exact, no floating point).
constexpr int64_t NearestEighth(int64_t v)
{
    int64_t q = v >> 3; // floor, also for negative v
    const int64_t r = v & 7;
    if (r > 4 || (r == 4 && (q & 1)))
        ++q;
    return q;
}

// Address of the byte that holds the pixels of picture byte column xb (counted across the
// whole 1:1 picture row, 8 pixels each) of view line `line` (0 = top of the unflipped view)
// in view column c. Widths that are not a multiple of 8 pick the nearest whole address.
// The result may lie outside the buffer; ByteAt turns that into "no byte".
template <int32_t M>
inline int64_t ByteAddressIn(const Layout &v, int32_t c, int32_t line, int64_t xb)
{
    const int64_t w = v.width;
    if constexpr (M == Graphics)
        return NearestEighth(w * (line + int64_t(v.lines - 1) * c) + 8 * (v.offset + xb));
    else if constexpr (M == Screen)
        return v.offset + (((line & 0xC0) << 5) | ((line & 0x07) << 8) | ((line & 0x38) << 2)) + xb;
    else if constexpr (M == Text)
        return v.offset + int64_t(line >> 3) * w + 8 * xb + (line & 7);
    else if constexpr (M == LineMasks)
        return NearestEighth(w * (2 * int64_t(line) + (2 * int64_t(v.lines) - 1) * c) + 8 * (v.offset + xb));
    else if constexpr (M == ByteMasks)
        return NearestEighth(2 * w * (line + int64_t(v.lines - 1) * c) + 8 * (v.offset + 2 * xb));
    else
        return -1;
}

inline int64_t ByteAddress(const Layout &v, int32_t c, int32_t line, int64_t xb)
{
    switch (v.mode) {
    case Graphics: return ByteAddressIn<Graphics>(v, c, line, xb);
    case Screen: return ByteAddressIn<Screen>(v, c, line, xb);
    case Text: return ByteAddressIn<Text>(v, c, line, xb);
    case LineMasks: return ByteAddressIn<LineMasks>(v, c, line, xb);
    case ByteMasks: return ByteAddressIn<ByteMasks>(v, c, line, xb);
    default: return -1;
    }
}

// The view column that 1:1 picture pixel px (0 <= px < pictureWidth) lies in.
inline int32_t ColumnOfPixel(const Layout &v, int64_t px)
{
    return v.columns > 1 ? int32_t(px / v.width) : 0;
}

inline bool HasByte(const Layout &v, int64_t address)
{
    return address >= 0 && address < v.length;
}

// The byte at address, or 0 (paper) where the buffer has none.
inline uint8_t ByteAt(const Layout &v, const uint8_t *buffer, int64_t address)
{
    return HasByte(v, address) ? buffer[address] : 0;
}

} // namespace vyr
