#include "renderer/vyr.h"

// Interim body until the table-driven renderer lands: paper everywhere.
extern "C" void zxShowMem(zxSurface *hdc, const uint8_t *, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t attribute, const uint32_t *palette)
{
    if (!hdc || !hdc->pixels || !palette)
        return;
    const uint32_t c = palette[((attribute >> 3) & 7) + ((attribute & 64) ? 8 : 0)];
    const uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    for (int32_t y = 0; y < hdc->height; ++y)
        for (int32_t x = 0; x < hdc->width; ++x)
            hdc->pixels[y * hdc->stride + x] = argb;
}

extern "C" int32_t zxScreenOffset(int32_t x, int32_t y)
{
    return ((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2) | (x >> 3);
}
