// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/BitRows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

// Makes, copies, crops and enlarges packed one-bit pictures. A null picture is the sign of
// failure: MakeBitRows returns it for a bad size or lack of memory, CopyBits does nothing with it,
// and the functions built on them pass it on. The unused bits at the end of each row stay 0,
// because MakeBitRows clears them and the others write only inside the width; this test relies on
// that, as it looks at whole bytes.
bool BitRows::Any() const
{
    return std::any_of(bits.begin(), bits.end(), [](uint8_t b) { return b != 0; });
}

void BitRows::ClearPadding()
{
    if (IsNull() || (width & 7) == 0)
        return;
    // For a width of 12, 12 & 7 is 4 and 0xFF00 >> 4 cut to a byte is 0xF0, which keeps the four
    // leftmost pixels. A width that is a multiple of 8 has no padding and has already returned.
    const uint8_t keep = uint8_t(0xFF00u >> (width & 7));
    for (int y = 0; y < height; ++y)
        Row(y)[stride - 1] &= keep;
}

BitRows MakeBitRows(int width, int height, bool set)
{
    BitRows b;
    if (width < 1 || height < 1)
        return b;
    // Widened before the 7 is added, so a width near INT_MAX does not overflow.
    const size_t stride = (size_t(width) + 7) / 8;
    try {
        b.bits.assign(stride * size_t(height), set ? 0xFF : 0);
    } catch (const std::bad_alloc &) {
        return BitRows();
    }
    // The sides are set only once the memory is there, so a failed picture never claims a size.
    b.width = width;
    b.height = height;
    b.stride = stride;
    // Needed when set is true, since filling with 0xFF also sets the bits past the width.
    b.ClearPadding();
    return b;
}

void CopyBits(const BitRows &from, int fromX, int fromY, int w, int h, BitRows &to, int toX, int toY)
{
    // Clip to both pictures, in 64 bits so no sum overflows.
    int64_t fx = fromX, fy = fromY, tx = toX, ty = toY, cw = w, ch = h;
    const auto clip = [&](int64_t &a, int64_t &b, int64_t &size, int64_t limitA, int64_t limitB) {
        // Both starts move by the same amount, so source and target pixels stay paired. With a =
        // -3, b = 0, size 10 and limits 8 and 20, skip is 3, the starts become 0 and 3, and the
        // size is min(7, 8, 17) = 7.
        const int64_t skip = std::max<int64_t>({0, -a, -b});
        a += skip;
        b += skip;
        size = std::min({size - skip, limitA - a, limitB - b});
    };
    clip(fx, tx, cw, from.width, to.width);
    clip(fy, ty, ch, from.height, to.height);
    if (cw <= 0 || ch <= 0 || from.IsNull() || to.IsNull())
        return;
    for (int64_t y = 0; y < ch; ++y) {
        const uint8_t *src = from.Row(int(fy + y));
        uint8_t *dst = to.Row(int(ty + y));
        if ((fx & 7) == 0 && (tx & 7) == 0) {
            // Whole bytes where both starts are on a byte, then the pixels left over.
            const size_t whole = size_t(cw >> 3);
            std::memcpy(dst + (tx >> 3), src + (fx >> 3), whole);
            const int rest = int(cw & 7);
            if (rest) {
                // Three pixels left over give the mask 0xE0: those three come from the source, and
                // the target's other five bits are kept.
                const uint8_t mask = uint8_t(0xFF00u >> rest);
                uint8_t &d = dst[(tx >> 3) + int64_t(whole)];
                d = uint8_t((d & ~mask) | (src[(fx >> 3) + int64_t(whole)] & mask));
            }
            continue;
        }
        // The starts are not both on a byte, so each pixel is taken from its own bit and set or
        // cleared in the target.
        for (int64_t x = 0; x < cw; ++x) {
            const int64_t sx = fx + x, dx = tx + x;
            const bool on = (src[sx >> 3] >> (7 - (sx & 7))) & 1;
            const uint8_t bit = uint8_t(0x80u >> (dx & 7));
            dst[dx >> 3] = on ? uint8_t(dst[dx >> 3] | bit) : uint8_t(dst[dx >> 3] & ~bit);
        }
    }
}

BitRows CroppedBits(const BitRows &bits, int x, int y, int w, int h)
{
    // Unlike CopyBits, which clips, a rectangle that reaches outside the picture is refused whole.
    if (bits.IsNull() || w < 1 || h < 1 || x < 0 || y < 0 || int64_t(x) + w > bits.width
        || int64_t(y) + h > bits.height)
        return BitRows();
    BitRows out = MakeBitRows(w, h);
    CopyBits(bits, x, y, w, h, out, 0, 0);
    return out;
}

BitRows MagnifiedBits(const BitRows &bits, int zoom)
{
    if (bits.IsNull() || zoom < 1 || int64_t(bits.width) * zoom > INT_MAX || int64_t(bits.height) * zoom > INT_MAX)
        return BitRows();
    if (zoom == 1)
        return bits;
    BitRows out = MakeBitRows(bits.width * zoom, bits.height * zoom);
    if (out.IsNull())
        return out;
    for (int y = 0; y < bits.height; ++y) {
        uint8_t *dst = out.Row(y * zoom);
        const uint8_t *src = bits.Row(y);
        for (int x = 0; x < bits.width; ++x) {
            // The new picture starts all 0, so only pixels that are 1 need drawing.
            if (!((src[x >> 3] >> (7 - (x & 7))) & 1))
                continue;
            // A run may cross bytes: at zoom 3, pixel 2 covers bits 6 to 8, the last of which lies
            // in the next byte.
            for (int64_t k = int64_t(x) * zoom, end = k + zoom; k < end; ++k)
                dst[k >> 3] = uint8_t(dst[k >> 3] | (0x80u >> (k & 7)));
        }
        // The finished row is copied to the zoom - 1 rows below it.
        for (int k = 1; k < zoom; ++k)
            std::memcpy(out.Row(y * zoom + k), dst, out.stride);
    }
    return out;
}
