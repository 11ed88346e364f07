// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Palette entries and attribute bytes as the surface's pixels, for every drawing path.

#include <cstdint>

namespace vyr {

// Palette entries are red + 256 * green + 65536 * blue; the surface holds 0xFFRRGGBB.
inline uint32_t SurfaceColour(uint32_t c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

struct InkPaper {
    uint32_t ink;
    uint32_t paper;
};

// An attribute's ink and paper (bits 0-2 and 3-5, from the bright half when bit 6 is set);
// flash is not the renderer's.
inline InkPaper InkPaperOf(int32_t attribute, const uint32_t *palette)
{
    const int bright = (attribute & 64) ? 8 : 0;
    return {SurfaceColour(palette[(attribute & 7) + bright]), SurfaceColour(palette[((attribute >> 3) & 7) + bright])};
}

} // namespace vyr
