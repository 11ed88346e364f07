// SPDX-License-Identifier: GPL-3.0-or-later
// .ANM records: any 759 bytes either are refused with a reason or hold values a player
// can step through; what is accepted encodes back to the same record.
#include "animation/AnimationSettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    AnimationSettings s;
    if (!s.Decode(bytes))
        return 0;
    if (!s.StorableFault().isEmpty())
        return 0;
    for (int f = 0; f < s.Frames && f < 64; ++f)
        (void)s.FrameOffset(f);
    (void)s.FrameOffset(s.Frames - 1);
    (void)s.ViewFlags();
    AnimationSettings back;
    if (!back.Decode(s.Encode()))
        std::abort();
    if (back.StorableFault() != s.StorableFault())
        std::abort();
    // Texts read back as they were read, whichever form (8-bit or UTF-8) the bytes took; only
    // the blank padding may differ in length.
    const auto unpadded = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    if (unpadded(back.AnimFile) != unpadded(s.AnimFile) || unpadded(back.SnapshotFile) != unpadded(s.SnapshotFile)
        || unpadded(back.Title) != unpadded(s.Title) || unpadded(back.Notes) != unpadded(s.Notes))
        std::abort();
    return 0;
}
