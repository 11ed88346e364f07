// SPDX-License-Identifier: GPL-3.0-or-later
// What a sprite sheet costs: 64 frames of 32 x 32 from an animation, laid out, drawn from the
// bits and encoded as one PNG (goal: at most 5 ms), with each kind of transparency; then the
// whole export, the PNG and its frame data written together through the safe writer.
#include "animation/SheetJson.h"
#include "animation/SpriteSheet.h"
#include "snapshot/PngWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QByteArray Sprites(qint64 length)
{
    // Mostly paper with some ink, and masks around it, as sprites are.
    QByteArray bytes(length, '\0');
    uint32_t seed = 11;
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char((seed >> 16) & (seed >> 20));
    }
    return bytes;
}

AnimationSettings SixtyFourFrames(int mode)
{
    AnimationSettings a;
    a.Width = 32;
    a.Lines = 32;
    a.Frames = 64;
    a.Mode = int16_t(mode);
    a.Step = 32 / 8 * 32 * (mode == 4 ? 2 : 1);
    a.Pause = 100;
    a.RepeatType = RepeatContinuous;
    a.Attribute = 56;
    return a;
}

std::array<uint32_t, 16> Palette()
{
    std::array<uint32_t, 16> p{};
    p[7] = 0xD0D0D0;
    return p;
}

// Layout, picture and PNG into memory: the work of the export without the file system.
void BM_SheetEncode(benchmark::State &state, int kind, int columns)
{
    const AnimationSettings a = SixtyFourFrames(kind == int(Transparency::Mask) ? 4 : 0);
    const QByteArray snapshot = Sprites(64 * 256 + 1024);
    const TransparencyChoice t{Transparency(kind), false};
    std::string json;
    size_t bytes = 0;
    for (auto _ : state) {
        const SheetLayout layout = AnimationSheetLayout(a, columns, 1, "sheet");
        const SheetPicture picture = AnimationSheetPicture(a, snapshot, Palette(), layout, t);
        bytes = 0;
        const bool ok = EncodeTwoColourPng(picture.picture, picture.transparent, layout.zoom,
                                           [&](const char *, qint64 n) {
                                               bytes += size_t(n);
                                               return true;
                                           });
        json = SheetJson(layout, SheetMeta{"Vyrograph", "2.00", "sheet.png"});
        if (!ok)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["png_bytes"] = double(bytes);
    state.counters["json_bytes"] = double(json.size());
}

// The whole export into two files, both made durable before either is put in place.
void BM_SheetFiles(benchmark::State &state)
{
    const AnimationSettings a = SixtyFourFrames(4);
    const QByteArray snapshot = Sprites(64 * 256 + 1024);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("sheet.png");
    for (auto _ : state) {
        if (!WriteAnimationSheet(path, a, snapshot, Palette(), 8, 1, {Transparency::Mask, false}))
            state.SkipWithError("export failed");
    }
}
} // namespace

BENCHMARK_CAPTURE(BM_SheetEncode, none_one_row, int(Transparency::None), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetEncode, paper_one_row, int(Transparency::Paper), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetEncode, mask_one_row, int(Transparency::Mask), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetEncode, mask_8_columns, int(Transparency::Mask), 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
