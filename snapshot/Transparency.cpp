// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/Transparency.h"

#include "snapshot/ViewBits.h"

namespace {
// Turns a view's graphic bits, and its mask bits where the choice asks for them, into a plane with
// one bit a pixel, and such a plane into alpha bytes. TransparentBits and ViewTransparentPicture
// both test for a refusal first, read the bits and leave the rule itself to TransparentBitsOf.
// ApplyTransparency magnifies the plane itself, so one already zoomed by TransparentBits has to
// come with zoom 1. Names is indexed by the enum's value, so its order must stay that of None,
// Paper and Mask.
constexpr const char *Names[] = {"none", "paper", "mask"};
} // namespace

std::optional<Transparency> TransparencyNamed(std::string_view name)
{
    for (int i = 0; i < 3; ++i)
        if (name == Names[i])
            return Transparency(i);
    return std::nullopt;
}

const char *TransparencyName(Transparency kind)
{
    return Names[int(kind)];
}

std::string TransparencyRefusal(const ViewState &view, const TransparencyChoice &choice)
{
    if (choice.kind == Transparency::Mask && !ModeHasMasks(view.mode))
        return "transparency by mask needs the Line masks or Byte masks mode";
    return {};
}

BitRows TransparentBitsOf(const BitRows &graphic, const BitRows &mask, const TransparencyChoice &choice)
{
    if (graphic.IsNull() || choice.kind == Transparency::None)
        return BitRows();
    const bool byMask = choice.kind == Transparency::Mask;
    if (byMask && (mask.width != graphic.width || mask.height != graphic.height))
        return BitRows();
    BitRows t = graphic;
    const uint8_t invert = byMask && choice.invertedMask ? 0xFF : 0x00;
    // Eight pixels at a time: mask 0xF0 with graphic 0x30 gives 0xF0 & 0xCF = 0xC0, the two
    // leftmost transparent; with the mask inverted it gives 0x0F & 0xCF = 0x0F.
    for (size_t i = 0; i < t.bits.size(); ++i)
        t.bits[i] = byMask ? uint8_t((mask.bits[i] ^ invert) & ~graphic.bits[i]) : uint8_t(~graphic.bits[i]);
    // The complement turns zero bits after a row's last pixel into ones where the width is no
    // multiple of 8.
    t.ClearPadding();
    return t;
}

BitRows TransparentBits(const ViewState &view, const uint8_t *buffer, const TransparencyChoice &choice, bool zoomed)
{
    if (choice.kind == Transparency::None || !TransparencyRefusal(view, choice).empty())
        return BitRows();
    const BitRows graphic = ViewGraphicBits(view, buffer);
    const BitRows mask = choice.kind == Transparency::Mask ? ViewMaskBits(view, buffer) : BitRows();
    const BitRows t = TransparentBitsOf(graphic, mask, choice);
    return zoomed ? MagnifiedBits(t, view.ZoomFactor()) : t;
}

bool ApplyTransparency(uint32_t *pixels, int width, int height, ptrdiff_t stride, const BitRows &transparent, int zoom)
{
    // The products are taken in 64 bits, so a large zoom cannot wrap round to a matching size.
    if (!pixels || transparent.IsNull() || zoom < 1 || int64_t(transparent.width) * zoom != width
        || int64_t(transparent.height) * zoom != height)
        return false;
    for (int y = 0; y < height; ++y) {
        uint32_t *row = pixels + ptrdiff_t(y) * stride;
        const uint8_t *bits = transparent.Row(y / zoom);
        for (int x = 0; x < width; ++x) {
            const int sx = x / zoom;
            // Bit 7 is the leftmost pixel: sx 10 reads bit 5 of byte 1.
            const bool clear = (bits[sx >> 3] >> (7 - (sx & 7))) & 1;
            row[x] = clear ? (row[x] & 0x00FFFFFFu) : (row[x] | 0xFF000000u);
        }
    }
    return true;
}

TransparentPicture ViewTransparentPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                                          const std::array<uint32_t, 16> &palette,
                                          const TransparencyChoice &transparency)
{
    TransparentPicture out;
    out.error = TransparencyRefusal(view, transparency);
    if (!out.ok())
        return out;
    out.picture = ViewTwoColourPicture(view, buffer, attribute, palette);
    if (out.picture.graphic.IsNull()) {
        // A null graphic has two causes, and the picture's size tells an empty view from a failed
        // allocation.
        out.error = PictureSize(view).isEmpty() ? "there is no picture to save" : "there is not enough memory to write it";
        return out;
    }
    if (transparency.kind != Transparency::None) {
        const BitRows mask = transparency.kind == Transparency::Mask ? ViewMaskBits(view, buffer) : BitRows();
        out.transparent = TransparentBitsOf(out.picture.graphic, mask, transparency);
        if (out.transparent.IsNull())
            out.error = "there is not enough memory to write it";
    }
    return out;
}
