// SPDX-License-Identifier: GPL-3.0-or-later
// What the PNG export costs: the widest ordinary view, 16 columns of 256 x 512 at 1:1, from
// the renderer's pixels to the finished file, beside the 24-bit bitmap of the same picture and
// the same PNG written straight from the view's bits. Then one screen encoded into memory both
// ways, as a command line exporting many screens does it, and with paper transparent.
#include "snapshot/PngWriter.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QByteArray Noise(qint64 length)
{
    QByteArray bytes(length, '\0');
    uint32_t seed = 7;
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

// A font-like image: mostly paper with a few set bits, as real graphics are.
QByteArray Sparse(qint64 length)
{
    QByteArray bytes = Noise(length);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] & bytes[(i * 7) % bytes.size()] & 0x7E);
    return bytes;
}

ViewState Wide(const QByteArray &bytes)
{
    ViewState v;
    v.width = 256;
    v.lines = 512;
    v.columns = 16;
    v.fileLength = bytes.size();
    return v;
}

std::array<uint32_t, 16> Palette()
{
    std::array<uint32_t, 16> palette{};
    palette[7] = 0xD0D0D0;
    return palette;
}

ViewPicture WideView(const QByteArray &bytes)
{
    return RenderViewPicture(Wide(bytes), reinterpret_cast<const uint8_t *>(bytes.constData()), 56, Palette(), false);
}

void BM_Export(benchmark::State &state, bool png, bool sparse)
{
    const QByteArray bytes = sparse ? Sparse(1 << 20) : Noise(1 << 20);
    const ViewPicture picture = WideView(bytes);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(png ? "view.png" : "view.bmp");
    for (auto _ : state) {
        const bool ok = png ? WriteViewPng(path, RowsOf(picture), 1) : WriteViewBmp(path, RowsOf(picture), 1);
        if (!ok)
            state.SkipWithError("export failed");
    }
    state.counters["file_KiB"] = double(QFile(path).size()) / 1024.0;
}
void BM_ExportFromBits(benchmark::State &state, bool sparse)
{
    const QByteArray bytes = sparse ? Sparse(1 << 20) : Noise(1 << 20);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("view.png");
    for (auto _ : state) {
        if (!WriteViewPng(path, Wide(bytes), reinterpret_cast<const uint8_t *>(bytes.constData()), 56, Palette(), {}))
            state.SkipWithError("export failed");
    }
    state.counters["file_KiB"] = double(QFile(path).size()) / 1024.0;
}

// One screen into memory: rendered then encoded from the pixels, or encoded from the bits.
void BM_Screen(benchmark::State &state, bool fromBits, bool screenColours, Transparency kind)
{
    const QByteArray bytes = Sparse(6912);
    ViewState v;
    v.mode = 1;
    v.fileLength = bytes.size();
    v.screenColours = screenColours;
    const auto *buffer = reinterpret_cast<const uint8_t *>(bytes.constData());
    std::array<uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = uint32_t(i * 0x0F0D0B);
    size_t size = 0;
    const ByteSink sink = [&](const char *, qint64 n) {
        size += size_t(n);
        return true;
    };
    for (auto _ : state) {
        size = 0;
        bool ok = false;
        if (fromBits) {
            ok = EncodeViewPng(v, buffer, 56, palette, {kind, false}, sink);
        } else {
            const ViewPicture picture = RenderViewPicture(v, buffer, 56, palette, false);
            ok = EncodeViewPng(RowsOf(picture), TransparentBits(v, buffer, {kind, false}), 1, sink);
        }
        if (!ok)
            state.SkipWithError("encoding failed");
    }
    state.counters["png_bytes"] = double(size);
}
} // namespace

BENCHMARK_CAPTURE(BM_Export, png_noise, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportFromBits, png_bits_noise, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportFromBits, png_bits_sparse, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, pixels, false, false, Transparency::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Screen, bits, true, false, Transparency::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Screen, pixels_screen_colours, false, true, Transparency::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Screen, bits_screen_colours, true, true, Transparency::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Screen, pixels_paper, false, false, Transparency::Paper)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Screen, bits_paper, true, false, Transparency::Paper)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Export, png_sparse, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, bmp_noise, false, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
