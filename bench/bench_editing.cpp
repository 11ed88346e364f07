// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and delete of a whole 256 x 192 screen in a snapshot window, each ending in the
// window's redraw and the repaint of the picture, at 1:1 and at 4:1.
#include "app/SafeFile.h"
#include "app/Program.h"
#include "editing/ui/frmClip.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchApp.h"

namespace {
enum class Command { Copy, Cut, Delete };

void Selection(benchmark::State &state, Command command)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screen.sna");
    QByteArray bytes(6912, '\0');
    uint32_t seed = 4242;
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    WriteFileSafely(path, bytes);
    g_Config.DefaultMode = 1;
    g_Config.DefaultWidth = 256;
    g_Config.DefaultLines = 192;

    auto *w = new frmSnapshot(nullptr);
    if (!w->Launch(path, "screen.sna")) {
        state.SkipWithError("the snapshot did not open");
        return;
    }
    const int zoomIndex = int(state.range(0));
    w->SetZoom(int16_t(zoomIndex));
    const int z = MagnificationOf(zoomIndex);
    // The net over the whole screen, as a NET drag from corner to corner leaves it.
    w->shpNet = NetShape{0, 0, 256 * z, 192 * z, true};
    QApplication::processEvents();
    for (auto _ : state) {
        switch (command) {
        case Command::Copy: w->Copy(false); break;
        case Command::Cut: w->Copy(true); break;
        case Command::Delete: w->Delete(); break;
        }
        w->picImage()->repaint();
    }
    if (frmClip::Instance().GetData().size() != (command == Command::Delete ? 0 : 256 * 192))
        state.SkipWithError("the block was not copied whole");
    w->Document().SetChanged(false);
    w->close();
    delete w;
    frmClip::Instance().Clear();
    QApplication::processEvents();
}

void Copy(benchmark::State &state) { Selection(state, Command::Copy); }
void Cut(benchmark::State &state) { Selection(state, Command::Cut); }
void Delete(benchmark::State &state) { Selection(state, Command::Delete); }
} // namespace

BENCHMARK(Copy)->Arg(1)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMillisecond);
BENCHMARK(Cut)->Arg(1)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMillisecond);
BENCHMARK(Delete)->Arg(1)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
