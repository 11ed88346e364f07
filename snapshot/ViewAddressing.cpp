// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ViewAddressing.h"

#include "renderer/vyr.h"
#include "renderer/vyrLayout.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// Finds the byte and bit behind a point of a view's picture, finds the rows that show a range of
// bytes, and draws the view. Layouts are built afresh from the ViewState on each call, so a
// changed view needs no refresh step. A point loses its zoom first, then its flip, and is then
// looked up at 1:1; PointIsInk and PlotPoint both go through that path. Drawing narrows the
// offsets to 32 bits and takes the renderer with cells when the view shows screen colours.
vyr::Layout LayoutOf(const ViewState &view)
{
    return vyr::MakeLayout(view.mode, view.offset, view.fileLength, view.width, view.lines, view.columns);
}
} // namespace

int ViewState::ZoomFactor() const
{
    return vyr::ZoomFactorOf(zoomIndex);
}

int ViewState::ViewFlags() const
{
    // Bits 0 to 3 hold the mode, 4 to 6 the zoom index and 7 the flip: mode 1 at zoom index 3,
    // upside down, is 1 + 48 + 128 = 177.
    return (mode & 15) + 16 * (zoomIndex & 7) + (upsideDown ? 128 : 0);
}

ViewState WithModeGeometry(ViewState view)
{
    const vyr::ModeDescription *d = vyr::DescriptionOf(view.mode);
    if (!d)
        return view;
    // A fixed width or column count of 0 or less leaves the view's own value in place.
    if (d->fixedWidth > 0)
        view.width = d->fixedWidth;
    if (d->fixedColumns > 0)
        view.columns = d->fixedColumns;
    view.lines = vyr::LinesInMode(*d, view.lines);
    return view;
}

QSize PictureSize(const ViewState &view)
{
    const vyr::Layout v = LayoutOf(view);
    return QSize(int(v.pictureWidth()), int(v.pictureHeight()));
}

QSize ZoomedPictureSize(const ViewState &view)
{
    const vyr::Layout v = LayoutOf(view);
    const int z = view.ZoomFactor();
    return QSize(int(v.pictureWidth() * z), int(v.pictureHeight() * z));
}

std::optional<PixelAddress> AddressOfViewPixel(const ViewState &view, qint64 px, qint64 line)
{
    const vyr::Layout v = LayoutOf(view);
    if (px < 0 || line < 0 || px >= v.pictureWidth() || line >= v.pictureHeight())
        return std::nullopt;
    // The last argument counts bytes from the left edge of the whole picture, not of the column;
    // RowAddresses and RowsShowing pass it the same way.
    const qint64 address = vyr::ByteAddress(v, vyr::ColumnOfPixel(v, px), int32_t(line), px >> 3);
    if (!vyr::HasByte(v, address))
        return std::nullopt;
    return PixelAddress{address, int(7 - (px & 7))};
}

std::optional<PixelAddress> AddressOfPoint(const ViewState &view, qint64 x, qint64 y)
{
    // Tested before the division, which rounds towards zero: at zoom 4 an x of -1 would otherwise
    // become pixel 0.
    if (x < 0 || y < 0)
        return std::nullopt;
    const int z = view.ZoomFactor();
    const qint64 px = x / z;
    qint64 line = y / z;
    if (view.upsideDown)
        line = qint64(PictureSize(view).height()) - 1 - line;
    return AddressOfViewPixel(view, px, line);
}

// The upper limit keeps the cast to qint64 in range, since casting NaN or a value too large for it
// is undefined.
std::optional<PixelAddress> AddressOfPoint(const ViewState &view, double x, double y)
{
    // Whole picture pixels first: floor(X / Z) is floor(floor(X) / Z).
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x >= 1e15 || y >= 1e15)
        return std::nullopt;
    return AddressOfPoint(view, qint64(std::floor(x)), qint64(std::floor(y)));
}

void RowAddresses(const ViewState &view, qint64 x, qint64 y, int count, qint64 *addresses, uint8_t *bits)
{
    const vyr::Layout v = LayoutOf(view);
    const int z = view.ZoomFactor();
    qint64 line = y >= 0 ? y / z : -1;
    if (line >= 0 && view.upsideDown)
        line = qint64(PictureSize(view).height()) - 1 - line;
    // Both ends are tested after the flip, because a y below an upside down picture gives a
    // negative line.
    const bool lineShown = line >= 0 && line < v.pictureHeight();
    int32_t lastColumn = -1;
    qint64 lastXb = -1, address = -1;
    for (int i = 0; i < count; ++i) {
        const qint64 xi = x + qint64(i) * z;
        const qint64 px = xi >= 0 ? xi / z : -1;
        // Written for points outside the picture too, so a caller must look at addresses[i] before
        // using the bit.
        bits[i] = uint8_t(7 - (px & 7));
        if (!lineShown || px < 0 || px >= v.pictureWidth()) {
            addresses[i] = -2;
            continue;
        }
        const int32_t c = vyr::ColumnOfPixel(v, px);
        // The column is part of the key because two columns can share a byte index: at width 12,
        // pixels 11 and 12 both have index 1 but lie in columns 0 and 1, whose addresses may
        // differ.
        if (c != lastColumn || (px >> 3) != lastXb) {
            lastColumn = c;
            lastXb = px >> 3;
            address = vyr::ByteAddress(v, c, int32_t(line), lastXb);
        }
        addresses[i] = vyr::HasByte(v, address) ? address : -1;
    }
}

bool PointIsInk(const ViewState &view, const uint8_t *buffer, double x, double y)
{
    const auto at = AddressOfPoint(view, x, y);
    // A null buffer reads as no ink; both tests must come before the read.
    return at && buffer && (buffer[at->address] >> at->bit) & 1;
}

bool PlotPoint(const ViewState &view, uint8_t *buffer, double x, double y, bool ink)
{
    const auto at = AddressOfPoint(view, x, y);
    if (!at || !buffer)
        return false;
    const uint8_t mask = uint8_t(1u << at->bit);
    if (ink)
        buffer[at->address] |= mask;
    else
        buffer[at->address] &= uint8_t(~mask);
    return true;
}

bool ShowsScreenColours(const ViewState &view)
{
    return view.screenColours && view.mode == vyr::Screen;
}

std::array<uint8_t, ScreenCellColumns * ScreenCellRows> ScreenCellAttributes(const ViewState &view,
                                                                             const uint8_t *buffer, int attribute)
{
    std::array<uint8_t, ScreenCellColumns * ScreenCellRows> cells{};
    const qint64 start = view.offset + vyr::ScreenWidth / 8 * vyr::ScreenLines;
    for (int i = 0; i < int(cells.size()); ++i) {
        const qint64 at = start + i;
        // The offset may be negative or past the end, so each cell is tested on its own, and a
        // bitmap cut off partway through its attributes still gets the rest from attribute.
        uint8_t a = buffer && at >= 0 && at < view.fileLength ? buffer[at] : uint8_t(attribute);
        // Bits 0 to 2 (ink) and 3 to 5 (paper) change places while 0xC0 keeps FLASH and BRIGHT:
        // 0x87 becomes 0xB8. A cell that fell back to attribute is swapped as well.
        if (view.flashSwapped && (a & 128))
            a = uint8_t((a & 0xC0) | ((a & 7) << 3) | ((a >> 3) & 7));
        cells[size_t(i)] = a;
    }
    return cells;
}

bool ScreenHasFlash(const ViewState &view, const uint8_t *buffer, int attribute)
{
    if (!ShowsScreenColours(view))
        return false;
    // The swap keeps bit 7, so the answer is the same in both flash phases and the stored bytes
    // will do.
    ViewState plain = view;
    plain.flashSwapped = false;
    for (uint8_t a : ScreenCellAttributes(plain, buffer, attribute))
        if (a & 128)
            return true;
    return false;
}

void DrawView(const ViewState &view, const uint8_t *buffer, int attribute, const std::array<uint32_t, 16> &palette,
              bool zoomed, uint32_t *pixels, int width, int height, qsizetype stride)
{
    zxSurface surface{pixels, width, height, int32_t(stride)};
    // The copy differs only in its zoom index, and only its flags are used: index 1 draws at 1:1
    // whatever the view's zoom.
    ViewState drawn = view;
    if (!zoomed)
        drawn.zoomIndex = 1;
    // The renderer takes 32-bit offsets; one past that range has no byte either way.
    const qint64 length = std::clamp<qint64>(view.fileLength, 0, INT32_MAX);
    const qint64 offset = std::clamp<qint64>(view.offset, INT32_MIN, INT32_MAX);
    if (ShowsScreenColours(view)) {
        const auto cells = ScreenCellAttributes(view, buffer, attribute & 255);
        zxShowMemCells(&surface, buffer, int32_t(offset), int32_t(length), view.width, view.lines, view.columns,
                       drawn.ViewFlags(), cells.data(), ScreenCellColumns, ScreenCellRows, attribute & 255,
                       palette.data());
        return;
    }
    zxShowMem(&surface, buffer, int32_t(offset), int32_t(length), view.width, view.lines,
              view.columns, drawn.ViewFlags(), attribute & 255, palette.data());
}

// The flags come from view itself, since a part is drawn at the view's own zoom. The clamping and
// the choice of renderer must stay the same as in DrawView, or a part would no longer match the
// whole picture.
void DrawViewPart(const ViewState &view, const uint8_t *buffer, int attribute, const std::array<uint32_t, 16> &palette,
                  uint32_t *pixels, int width, int height, qsizetype stride, qint64 left, qint64 top)
{
    zxSurface surface{pixels, width, height, int32_t(stride)};
    const qint64 length = std::clamp<qint64>(view.fileLength, 0, INT32_MAX);
    const qint64 offset = std::clamp<qint64>(view.offset, INT32_MIN, INT32_MAX);
    if (ShowsScreenColours(view)) {
        const auto cells = ScreenCellAttributes(view, buffer, attribute & 255);
        zxShowMemCellsAt(&surface, buffer, int32_t(offset), int32_t(length), view.width, view.lines, view.columns,
                         view.ViewFlags(), cells.data(), ScreenCellColumns, ScreenCellRows, attribute & 255,
                         palette.data(), left, top);
        return;
    }
    zxShowMemAt(&surface, buffer, int32_t(offset), int32_t(length), view.width, view.lines, view.columns,
                view.ViewFlags(), attribute & 255, palette.data(), left, top);
}

std::vector<std::pair<int, int>> RowsShowing(const ViewState &view, qint64 first, qint64 last)
{
    std::vector<std::pair<int, int>> rows;
    const vyr::Layout v = LayoutOf(view);
    if (!v.valid || first > last)
        return rows;
    const int64_t w = v.width;
    auto shows = [&](int32_t line) {
        for (int32_t c = 0; c < v.columns; ++c) {
            // The bytes of the column's first and last pixel on this line: column 1 at width 12
            // covers pixels 12 to 23, so byte indexes 1 and 2.
            const int64_t a = vyr::ByteAddress(v, c, line, (c * w) >> 3);
            const int64_t b = vyr::ByteAddress(v, c, line, (c * w + w - 1) >> 3);
            // Overlap of two closed ranges. The minimum and maximum let the addresses run either
            // way along the line.
            if (std::max(a, b) >= first && std::min(a, b) <= last)
                return true;
        }
        return false;
    };
    for (int32_t line = 0; line < v.lines; ++line) {
        if (!shows(line))
            continue;
        const int row = view.upsideDown ? v.lines - 1 - line : line;
        if (!rows.empty() && !view.upsideDown && rows.back().second == row)
            rows.back().second = row + 1;
        else if (!rows.empty() && view.upsideDown && rows.front().first == row + 1)
            rows.front().first = row;
        else if (view.upsideDown)
            rows.insert(rows.begin(), {row, row + 1});
        else
            rows.push_back({row, row + 1});
    }
    return rows;
}

ViewPicture RenderViewPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                              const std::array<uint32_t, 16> &palette, bool zoomed)
{
    const QSize size = zoomed ? ZoomedPictureSize(view) : PictureSize(view);
    ViewPicture picture;
    if (size.isEmpty())
        return picture;
    // The renderer writes every pixel, so the memory is left uninitialised.
    picture.pixels.reset(new (std::nothrow) uint32_t[size_t(size.width()) * size_t(size.height())]);
    // A failed allocation gives null instead of throwing. The sizes are set only after this test,
    // so a null picture stays 0 by 0.
    if (!picture.pixels)
        return picture;
    picture.width = size.width();
    picture.height = size.height();
    // Rows follow each other without a gap, which matches the width times height pixels allocated.
    picture.stride = size.width();
    DrawView(view, buffer, attribute, palette, zoomed, picture.pixels.get(), picture.width, picture.height,
             picture.stride);
    return picture;
}
