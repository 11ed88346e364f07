// SPDX-License-Identifier: GPL-3.0-or-later
// What saving and exporting cost: the snapshot written back in chunks, the view as a bitmap
// at every zoom (rows magnified one at a time, so memory stays that of the 1:1 picture), and
// the raw export line by line. Peak memory is reported beside the times.
#include "snapshot/SnapshotSave.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {
QTemporaryDir *g_dir = nullptr;

QString Target(const char *name) { return QDir(g_dir->path()).filePath(QString::fromLatin1(name)); }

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

double PeakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_SaveSnapshot16MiB(benchmark::State &state)
{
    const QByteArray bytes = Noise(16 << 20);
    for (auto _ : state) {
        if (!WriteSnapshotFile(Target("save.sna"), bytes, [](qint64, qint64) {}))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_SaveSnapshot16MiB)->Unit(benchmark::kMillisecond);

// The largest view the limits allow in width at each zoom: 7 columns of 256 x 512 at 16:1 is
// 28672 x 8192 pixels, a 704 MB file.
void BM_ExportBmp(benchmark::State &state)
{
    const int zoomIndex = int(state.range(0));
    const int columns = int(state.range(1));
    const QByteArray bytes = Noise(1 << 20);
    ViewState v;
    v.width = 256;
    v.lines = columns == 1 ? 192 : 512;
    v.columns = columns;
    v.fileLength = bytes.size();
    std::array<uint32_t, 16> palette{};
    palette[7] = 0xD0D0D0;
    const QImage picture = RenderView(v, reinterpret_cast<const uint8_t *>(bytes.constData()), 56, palette, false);
    const double before = PeakMiB();
    for (auto _ : state) {
        if (!WriteViewBmp(Target("view.bmp"), picture, 1 << (zoomIndex - 1)))
            state.SkipWithError("export failed");
    }
    const qint64 side = 1 << (zoomIndex - 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * picture.width() * side * picture.height() * side * 3);
    state.counters["peak_growth_MiB"] = PeakMiB() - before;
    QFile::remove(Target("view.bmp"));
}
BENCHMARK(BM_ExportBmp)
    ->Args({1, 1})->Args({3, 1})->Args({5, 1})->Args({5, 7})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportRawLargestView(benchmark::State &state)
{
    const QByteArray bytes = Noise(1 << 20);
    ViewState v;
    v.width = 256;
    v.lines = 512;
    v.columns = 16;
    v.fileLength = bytes.size();
    for (auto _ : state) {
        if (!WriteViewRaw(Target("view.raw"), v, bytes, [](int) {}))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportRawLargestView)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
