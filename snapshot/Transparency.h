// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which pixels of an exported picture are transparent. Paper: every paper pixel. Mask (the
// modes that keep masks): a pixel whose mask bit is 1 and whose graphic bit is 0, as a game
// draws a masked sprite (screen AND mask, then OR graphic); every other pixel stays opaque.

#include "snapshot/BitRows.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewBits.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Transparency { None, Paper, Mask };

struct TransparencyChoice {
    Transparency kind = Transparency::None;
    // For games whose mask bit 0 means transparent.
    bool invertedMask = false;

    bool operator==(const TransparencyChoice &) const = default;
};

// "none", "paper", "mask", as the command line names them; none for any other word.
std::optional<Transparency> TransparencyNamed(std::string_view name);
const char *TransparencyName(Transparency kind);

// Why a view cannot be exported with that transparency (mask outside Line masks and Byte
// masks), or empty.
std::string TransparencyRefusal(const ViewState &view, const TransparencyChoice &choice);

// 1 where the pixel of the picture as shown (upside down applied; at 1:1 or at the view's
// zoom) is transparent. Null for Transparency::None, for a refused choice, or when the view
// shows nothing. buffer holds view.fileLength bytes; a mask byte outside the file reads as 0.
BitRows TransparentBits(const ViewState &view, const uint8_t *buffer, const TransparencyChoice &choice,
                        bool zoomed = false);

// The same from bits already read: graphic and (for Mask) mask of one picture.
BitRows TransparentBitsOf(const BitRows &graphic, const BitRows &mask, const TransparencyChoice &choice);

// Gives 32-bit pixels 0xAARRGGBB alpha: 0 where transparent is 1, 255 elsewhere. pixels are
// the picture magnified zoom times (transparent at 1:1); where the two do not match in size
// nothing is changed and false is returned.
bool ApplyTransparency(uint32_t *pixels, int width, int height, ptrdiff_t stride, const BitRows &transparent, int zoom);

// A picture as bits and which of its pixels are transparent (null for none), or why there is none.
struct TransparentPicture {
    TwoColourPicture picture;
    BitRows transparent;
    std::string error;

    bool ok() const { return error.empty(); }
};

// The view at 1:1 as ViewTwoColourPicture gives it, with the chosen transparency.
TransparentPicture ViewTransparentPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                                          const std::array<uint32_t, 16> &palette,
                                          const TransparencyChoice &transparency);
