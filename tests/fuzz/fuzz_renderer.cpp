// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer, the addressing and the RAW walk under random views and buffer lengths:
// nothing is read outside the buffer (ASan watches an exact-sized copy), every painted
// pixel agrees with the addressing, and the RAW export has the length it promises.
#include "renderer/vyr.h"
#include "snapshot/RawExportOrder.h"
#include "snapshot/ViewAddressing.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
struct Input {
    const uint8_t *p;
    size_t n;
    uint32_t take(int bytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v = (v << 8) | (n ? *p : 0);
            if (n) { ++p; --n; }
        }
        return v;
    }
};

const uint32_t kPalette[16] = {0x000000, 0xD00000, 0x0000D0, 0xD000D0, 0x00D000, 0xD0D000, 0x00D0D0, 0xD0D0D0,
                               0x000000, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in{data, size};
    ViewState v;
    v.mode = int(in.take(1) % 5);
    v.zoomIndex = 1 + int(in.take(1) % 3); // 1, 2, 4: bigger zooms only cost time here
    v.upsideDown = in.take(1) & 1;
    v.width = 1 + int(in.take(2) % 999);
    v.lines = 1 + int(in.take(2) % 64);
    v.columns = 1 + int(in.take(1) % 16);
    if (v.width * v.columns > 2048)
        v.columns = 1;
    const int attribute = int(in.take(1));
    const uint32_t offsetRaw = in.take(4);

    // What is left is the buffer, copied so ASan knows its exact end.
    std::vector<uint8_t> buffer(in.p, in.p + in.n);
    const int32_t length = int32_t(buffer.size());
    v.fileLength = length;
    // Offsets near both ends and far outside, negative included.
    switch (offsetRaw & 3) {
    case 0: v.offset = length ? qint64(offsetRaw >> 2) % length : 0; break;
    case 1: v.offset = qint64(length) - qint64((offsetRaw >> 2) % 64); break;
    case 2: v.offset = -qint64((offsetRaw >> 2) % 4096); break;
    default: v.offset = qint64(int32_t(offsetRaw)); break;
    }
    const uint8_t *bytes = buffer.empty() ? nullptr : buffer.data();

    const QSize size1 = PictureSize(v);
    if (size1.width() <= 0 || size1.height() <= 0)
        return 0;
    const QImage image = RenderView(v, bytes, attribute, std::to_array(kPalette), false);
    if (image.isNull())
        return 0;
    ViewState at1 = v;
    at1.zoomIndex = 1;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 5) {
            const bool ink = PointIsInk(at1, bytes, x, y);
            const int bright = (attribute & 64) ? 8 : 0;
            const uint32_t c = kPalette[(ink ? (attribute & 7) : ((attribute >> 3) & 7)) + bright];
            const uint32_t argb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            if (image.pixel(x, y) != argb)
                std::abort();
        }
    }

    // The zoomed call into a small surface: clipped, never out of bounds.
    std::vector<uint32_t> small(37 * 23);
    zxSurface s{small.data(), 37, 23, 37};
    zxShowMem(&s, bytes, int32_t(v.offset), length, v.width, v.lines, v.columns, v.ViewFlags(), attribute, kPalette);

    const QByteArray raw = RawExportBytes(v, bytes);
    if (raw.size() != RawExportLength(v))
        std::abort();
    return 0;
}
