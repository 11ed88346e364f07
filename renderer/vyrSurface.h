// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The surface the renderer draws into, apart from its calls, so the painting code can take it
// without the whole interface.

#include <cstdint>

extern "C" {

// The caller's drawing surface (the "device context"): 32-bit pixels 0xFFRRGGBB,
// as QImage::Format_RGB32 holds them; stride counts pixels from one row to the next.
struct zxSurface {
    uint32_t *pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
};

} // extern "C"
