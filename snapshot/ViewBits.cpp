// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ViewBits.h"

#include "renderer/vyrColour.h"
#include "renderer/vyrLayout.h"

#include <cstring>

namespace {
// Turns a view into rows of packed bits, one bit per picture point, taken either from the graphic
// bytes or from the masks that go with them. ViewGraphicBits and ViewMaskBits each supply a
// function from column, line and byte to a file address; GatherView and GatherLine copy for both,
// so flipping, odd widths and zoom work alike. ViewTwoColourPicture starts from the graphic bits
// and adds colours. Nothing is kept between calls: the layout is worked out anew from the
// ViewState.
vyr::Layout LayoutOf(const ViewState &view)
{
    return vyr::MakeLayout(view.mode, view.offset, view.fileLength, view.width, view.lines, view.columns);
}

// Where the masks lie. Byte masks: the byte after each graphic byte. Line masks: the Graphics
// layout tells, since such a view is a Graphics view of twice the lines whose even lines are
// the picture and whose odd lines are the masks (fractional widths round as the graphic bytes do).
struct MaskPlaces {
    vyr::Layout layout;
    vyr::Layout twiceTheLines;

    explicit MaskPlaces(const vyr::Layout &v) : layout(v), twiceTheLines(v)
    {
        twiceTheLines.mode = vyr::Graphics;
        twiceTheLines.lines = 2 * v.lines;
    }
    int64_t Address(int32_t c, int32_t line, int64_t xb) const
    {
        if (layout.mode == vyr::ByteMasks)
            return vyr::ByteMasksMode::Address(layout, c, line, xb) + 1;
        return vyr::GraphicsMode::Address(twiceTheLines, c, 2 * line + 1, xb);
    }
};

// One 1:1 picture row of bits from view line `line`, each byte taken from addressOf(c, line,
// xb) as the renderer takes it: whole bytes when the columns are, else pixel by pixel, each
// byte read once.
template <class AddressOf>
void GatherLine(const vyr::Layout &v, const uint8_t *buffer, int32_t line, const AddressOf &addressOf, uint8_t *out,
                size_t stride)
{
    const int64_t w = v.width;
    // At width 16 bytes is 2, so column 1 fills out[2] and out[3] with no shifting.
    if ((w & 7) == 0) {
        const int64_t bytes = w >> 3;
        for (int32_t c = 0; c < v.columns; ++c)
            for (int64_t xb = c * bytes, end = xb + bytes; xb < end; ++xb)
                out[xb] = vyr::ByteAt(v, buffer, addressOf(c, line, xb));
        return;
    }
    // The pixel loop only ORs ones in, so the row must start as zeros.
    std::memset(out, 0, stride);
    for (int32_t c = 0; c < v.columns; ++c) {
        // No pixel gives -1, so each column loads its first byte afresh. At width 12, picture byte
        // 1 is shared: pixels 8 to 11 come from column 0's address and 12 to 15 from column 1's.
        int64_t lastXb = -1;
        uint8_t byte = 0;
        for (int64_t px = c * w, end = px + w; px < end; ++px) {
            if ((px >> 3) != lastXb) {
                lastXb = px >> 3;
                byte = vyr::ByteAt(v, buffer, addressOf(c, line, lastXb));
            }
            // The leftmost pixel is the top bit: px 10 tests bit 5 and sets 0x20 in out[1].
            if ((byte >> (7 - (px & 7))) & 1)
                out[px >> 3] = uint8_t(out[px >> 3] | (0x80u >> (px & 7)));
        }
    }
}

template <class AddressOf>
BitRows GatherView(const ViewState &view, const vyr::Layout &v, const uint8_t *buffer, bool zoomed,
                   const AddressOf &addressOf)
{
    if (!v.valid || v.pictureWidth() > INT32_MAX)
        return BitRows();
    BitRows bits = MakeBitRows(int(v.pictureWidth()), int(v.pictureHeight()));
    if (bits.IsNull())
        return bits;
    for (int y = 0; y < bits.height; ++y) {
        const int32_t line = view.upsideDown ? v.lines - 1 - y : y;
        GatherLine(v, buffer, line, addressOf, bits.Row(y), bits.stride);
    }
    return zoomed ? MagnifiedBits(bits, view.ZoomFactor()) : bits;
}
} // namespace

bool ModeHasMasks(int mode)
{
    const vyr::ModeDescription *d = vyr::DescriptionOf(mode);
    return d && d->bytesPerGraphicByte == 2;
}

std::optional<PixelAddress> MaskAddressOfViewPixel(const ViewState &view, int64_t px, int64_t line)
{
    const vyr::Layout v = LayoutOf(view);
    // These bounds must be tested before the calls below, which narrow line to 32 bits.
    if (!ModeHasMasks(view.mode) || px < 0 || line < 0 || px >= v.pictureWidth() || line >= v.pictureHeight())
        return std::nullopt;
    const int64_t address = MaskPlaces(v).Address(vyr::ColumnOfPixel(v, px), int32_t(line), px >> 3);
    if (!vyr::HasByte(v, address))
        return std::nullopt;
    return PixelAddress{address, int(7 - (px & 7))};
}

BitRows ViewGraphicBits(const ViewState &view, const uint8_t *buffer, bool zoomed)
{
    const vyr::Layout v = LayoutOf(view);
    BitRows bits;
    // The mode becomes a type here, so the address function is picked once for the picture and not
    // for each byte.
    vyr::AllModes::With(v.mode, [&](auto mode) {
        using M = decltype(mode);
        bits = GatherView(view, v, buffer, zoomed,
                          [&v](int32_t c, int32_t line, int64_t xb) { return vyr::ByteAddressIn<M>(v, c, line, xb); });
    });
    return bits;
}

BitRows ViewMaskBits(const ViewState &view, const uint8_t *buffer, bool zoomed)
{
    if (!ModeHasMasks(view.mode))
        return BitRows();
    const vyr::Layout v = LayoutOf(view);
    const MaskPlaces masks(v);
    return GatherView(view, v, buffer, zoomed,
                      [&masks](int32_t c, int32_t line, int64_t xb) { return masks.Address(c, line, xb); });
}

TwoColourPicture ViewTwoColourPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                                      const std::array<uint32_t, 16> &palette)
{
    TwoColourPicture picture;
    picture.graphic = ViewGraphicBits(view, buffer);
    const vyr::InkPaper colours = vyr::InkPaperOf(attribute & 255, palette.data());
    picture.ink = colours.ink;
    picture.paper = colours.paper;
    // Returning here leaves cellColumns and cellRows at 0, which makes InkAt and PaperAt fall back
    // to the single ink and paper.
    if (picture.graphic.IsNull() || !ShowsScreenColours(view))
        return picture;
    const auto cells = ScreenCellAttributes(view, buffer, attribute & 255);
    picture.cellColumns = ScreenCellColumns;
    picture.cellRows = ScreenCellRows;
    picture.cellsFlipped = view.upsideDown;
    picture.cellInk.resize(cells.size());
    picture.cellPaper.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const vyr::InkPaper cell = vyr::InkPaperOf(cells[i], palette.data());
        picture.cellInk[i] = cell.ink;
        picture.cellPaper[i] = cell.paper;
    }
    return picture;
}
