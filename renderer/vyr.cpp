// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderer/vyr.h"
#include "renderer/vyrColour.h"
#include "renderer/vyrLayout.h"
#include "renderer/vyrPaint.h"

#include <algorithm>

namespace vyr {

// Builds the layout from the caller's sizes, then lets the mode's own fixed sizes replace them. An
// unknown mode or an unusable size still returns a layout, but with valid false, so test valid
// before relying on the sizes.
Layout MakeLayout(int32_t mode, int64_t offset, int64_t length, int32_t width, int32_t lines,
                  int32_t columns)
{
    Layout v;
    v.mode = mode;
    v.offset = offset;
    // A negative length becomes 0, an empty window; offset is kept as given, even below 0.
    v.length = std::max<int64_t>(length, 0);
    v.width = width;
    v.lines = lines;
    v.columns = columns;
    const ModeDescription *d = DescriptionOf(mode);
    if (d) {
        // A fixed size of 0 leaves the caller's value in place.
        if (d->fixedWidth > 0)
            v.width = d->fixedWidth;
        if (d->fixedLines > 0)
            v.lines = d->fixedLines;
        if (d->fixedColumns > 0)
            v.columns = d->fixedColumns;
    }
    // Sizes far beyond any window keep every address computation inside 64 bits.
    constexpr int32_t MaxSize = 1 << 20;
    // Tested after the replacements, so a caller's width of 0 does no harm in a mode that fixes
    // the width.
    v.valid = d != nullptr && v.width > 0 && v.lines > 0 && v.columns > 0
              && v.width <= MaxSize && v.lines <= MaxSize && v.columns <= MaxSize;
    return v;
}

} // namespace vyr

using namespace vyr;

extern "C" void zxShowMem(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                          int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                          int32_t attribute, const uint32_t *palette)
{
    zxShowMemAt(hdc, buffer, offset, length, width, lines, columns, viewFlags, attribute, palette, 0, 0);
}

extern "C" void zxShowMemAt(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length,
                            int32_t width, int32_t lines, int32_t columns, int32_t viewFlags,
                            int32_t attribute, const uint32_t *palette, int64_t left, int64_t top)
{
    // One ink and paper pair serves the whole picture; zxShowMemCellsAt passes a per-cell policy
    // here instead.
    PaintCall(hdc, buffer, offset, length, width, lines, columns, viewFlags, attribute, palette, left, top,
              [](InkPaper colours) { return OneColour(colours); });
}

extern "C" int32_t zxScreenOffset(int32_t x, int32_t y)
{
    // Built once, on the first call; length 0 suffices because only an address is computed and no
    // byte is read.
    static const Layout screen = MakeLayout(Screen, 0, 0, ScreenWidth, ScreenLines, 1);
    // Eight pixels share a byte, so x = 255 falls in byte column 31.
    return int32_t(ByteAddressIn<ScreenMode>(screen, 0, y, x >> 3));
}
