// SPDX-License-Identifier: GPL-3.0-or-later
// The snapshot window's costs: a DRAW-style edit (PlotPixel, the redraw and the repaint of
// what is visible) at every zoom, the largest view, the memory one window holds, and
// opening a large file and showing a view near its end.
#include "app/Program.h"
#include "snapshot/DocumentSource.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

QTemporaryDir *g_dir = nullptr;

QString WriteFile(const QString &name, qint64 length)
{
    const QString path = QDir(g_dir->path()).filePath(name);
    if (QFile::exists(path))
        return path;
    QByteArray bytes(length, '\0');
    uint32_t seed = 7;
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// A window shown at its usual size, with the view set through its boxes as a user would.
std::unique_ptr<frmSnapshot> OpenWindow(int width, int lines, int columns, int zoom, QSize size = QSize())
{
    auto w = std::make_unique<frmSnapshot>(nullptr);
    if (!w->Launch(WriteFile("game.sna", 49179), "game.sna"))
        return nullptr;
    w->txtValue(1)->setText(QString::number(width));
    w->txtValue(2)->setText(QString::number(lines));
    w->txtValue(3)->setText(QString::number(columns));
    w->SetZoom(int16_t(zoom));
    if (size.isValid())
        w->resize(size);
    QCoreApplication::processEvents();
    return w;
}

// One edit as the DRAW tool makes it: a pixel flipped, the view redrawn and its visible part repainted.
void Edit(benchmark::State &state, frmSnapshot *w)
{
    const QSize picture = w->picImage()->size();
    int k = 0;
    for (auto _ : state) {
        const float x = float((k * 37) % std::min(picture.width(), 200));
        const float y = float((k * 11) % std::min(picture.height(), 200));
        w->PlotPixel(x, y, int16_t(k & 1), 1);
        w->picImage()->repaint();
        ++k;
    }
}

void BM_DrawEdit_DefaultView(benchmark::State &state)
{
    auto w = OpenWindow(256, 192, 1, int(state.range(0)));
    Edit(state, w.get());
    state.SetLabel(QStringLiteral("zoom %1:1").arg(MagnificationOf(int(state.range(0)))).toStdString());
}
BENCHMARK(BM_DrawEdit_DefaultView)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_DrawEdit_LargestView(benchmark::State &state)
{
    // Width 256, 512 lines, 7 columns at 16:1: 28672 x 8192 picture pixels. Range 1: a large window.
    auto w = OpenWindow(256, 512, 7, 5, state.range(0) ? QSize(1900, 1000) : QSize());
    Edit(state, w.get());
}
BENCHMARK(BM_DrawEdit_LargestView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_WindowMemory_LargestView(benchmark::State &state)
{
    long grown = 0, held = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        auto w = OpenWindow(256, 512, 7, 5, QSize(1900, 1000));
        w->picImage()->repaint();
        grown = std::max(grown, ResidentBytes() - before); // the first window shows the cost; later ones reuse freed pages
        held = long(w->picImage()->image().sizeInBytes() + w->Document().Buffer().size());
        benchmark::DoNotOptimize(w.get());
    }
    state.counters["rss_growth_MiB"] = double(grown) / (1 << 20);
    state.counters["image_and_buffer_MiB"] = double(held) / (1 << 20);
}
BENCHMARK(BM_WindowMemory_LargestView)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Open16MiB(benchmark::State &state)
{
    const QString path = WriteFile("big.raw", 16 << 20);
    for (auto _ : state) {
        auto w = std::make_unique<frmSnapshot>(nullptr);
        if (!w->Launch(path, "big.raw"))
            state.SkipWithError("not opened");
        benchmark::DoNotOptimize(w.get());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open16MiB)->Unit(benchmark::kMillisecond);

// A file of `mib` MiB written in pieces, so making it costs the benchmark no memory.
QString WriteLargeFile(const QString &name, qint64 mib)
{
    const QString path = QDir(g_dir->path()).filePath(name);
    if (QFile::exists(path))
        return path;
    QByteArray piece(1 << 20, '\0');
    uint32_t seed = 11;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    for (qint64 i = 0; i < mib; ++i) {
        for (char &b : piece) {
            seed = seed * 1103515245u + 12345u;
            b = char(seed >> 16);
        }
        f.write(piece);
    }
    return path;
}

// The highest resident size since the last reset, and the reset.
long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = 0;
    while (status >> key)
        if (key == "VmHWM:" && status >> kib)
            break;
    return kib * 1024;
}
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Opening a file of range(0) MiB and showing a Screen-sized view 6 KiB before its end, as the
// user who types the offset sees it; the peak memory of the whole program while it does.
void BM_OpenAndShowNearEnd(benchmark::State &state)
{
    const qint64 mib = state.range(0);
    const QString path = WriteLargeFile(QStringLiteral("large%1.raw").arg(mib), mib);
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakResident();
        const long before = PeakResidentBytes();
        state.ResumeTiming();
        auto w = std::make_unique<frmSnapshot>(nullptr);
        if (!w->Launch(path, "large.raw"))
            state.SkipWithError("not opened");
        w->txtValue(0)->setText(QString::number(mib * (1 << 20) - 6144));
        w->picImage()->repaint();
        benchmark::DoNotOptimize(w.get());
        state.PauseTiming();
        peak = std::max(peak, PeakResidentBytes() - before);
        w.reset();
        state.ResumeTiming();
    }
    state.counters["peak_growth_MiB"] = double(peak) / (1 << 20);
}
BENCHMARK(BM_OpenAndShowNearEnd)->Arg(1)->Arg(1024)->Unit(benchmark::kMillisecond);

// Where mapping starts to pay: a document of range(0) MiB opened read (range(1) 0) or mapped
// (1), and the 6 KiB before its end drawn, without a window.
void BM_ReadOrMap(benchmark::State &state)
{
    const qint64 mib = state.range(0);
    const QString path = WriteLargeFile(QStringLiteral("large%1.raw").arg(mib), mib);
    SetMappingThreshold(state.range(1) ? 0 : std::numeric_limits<int64_t>::max());
    ViewState view;
    view.mode = 1;
    view.width = 256;
    view.lines = 192;
    for (auto _ : state) {
        SnapshotDocument doc;
        if (!doc.Load(path, "large.raw", g_Config).ok)
            state.SkipWithError("not opened");
        view.fileLength = doc.GetFileLength();
        view.offset = view.fileLength - 6144;
        const ViewPicture picture = RenderViewPicture(view, doc.Bytes(), 15, g_Config.Palette);
        benchmark::DoNotOptimize(picture.pixels.get());
    }
    SetMappingThreshold(-1);
    state.SetLabel(state.range(1) ? "mapped" : "read");
}
BENCHMARK(BM_ReadOrMap)->ArgsProduct({{4, 16, 64, 256}, {0, 1}})->Unit(benchmark::kMillisecond);

// What the first edit of a block of a mapped file costs (its copy), and a later one in it.
void BM_MappedEdit(benchmark::State &state)
{
    const QString path = WriteLargeFile(QStringLiteral("large256.raw"), 256);
    SnapshotDocument doc;
    SetMappingThreshold(0);
    const bool loaded = doc.Load(path, "large.raw", g_Config).ok;
    SetMappingThreshold(-1);
    if (!loaded)
        state.SkipWithError("not opened");
    int64_t at = 0;
    for (auto _ : state) {
        doc.WriteBit(at, 3, true);
        // Range 1: every write in a block not written before.
        at += state.range(0) ? 64 * 1024 : 1;
        if (at >= doc.GetFileLength())
            at = 0;
    }
    state.SetLabel(state.range(0) ? "first edit of a block" : "edits within one block");
}
BENCHMARK(BM_MappedEdit)->Arg(0)->Arg(1)->Iterations(4000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    ResetProgramValues();
    g_Config.SetDefaults(0, 0, 0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
