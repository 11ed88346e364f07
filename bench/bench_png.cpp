// SPDX-License-Identifier: GPL-3.0-or-later
// What the PNG export costs: the widest ordinary view, 16 columns of 256 x 512 at 1:1, from
// the renderer's pixels to the finished file, beside the 24-bit bitmap of the same picture.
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

ViewPicture WideView(const QByteArray &bytes)
{
    ViewState v;
    v.width = 256;
    v.lines = 512;
    v.columns = 16;
    v.fileLength = bytes.size();
    std::array<uint32_t, 16> palette{};
    palette[7] = 0xD0D0D0;
    return RenderViewPicture(v, reinterpret_cast<const uint8_t *>(bytes.constData()), 56, palette, false);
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
} // namespace

BENCHMARK_CAPTURE(BM_Export, png_noise, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, png_sparse, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, bmp_noise, false, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
