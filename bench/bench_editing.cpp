// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and delete of a whole 256 x 192 screen in a snapshot window, each ending in the
// window's redraw and the repaint of the picture, at 1:1 and at 4:1; a NET drag across the
// screen; and Copy of the largest view a window shows.
#include "app/SafeFile.h"
#include "app/Program.h"
#include "editing/ToolManager.h"
#include "editing/ui/frmClip.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchApp.h"

namespace {
enum class Command { Copy, Cut, Delete };

QByteArray NoiseBytes(int length)
{
    QByteArray bytes(length, '\0');
    uint32_t seed = 4242;
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

frmSnapshot *OpenWindow(const QTemporaryDir &dir, int mode, int width, int lines, int columns, int length)
{
    const QString path = dir.filePath("screen.sna");
    WriteFileSafely(path, NoiseBytes(length));
    g_Config.DefaultMode = int16_t(mode);
    g_Config.DefaultWidth = int16_t(width);
    g_Config.DefaultLines = int16_t(lines);
    g_Config.DefaultColumns = int16_t(columns);
    auto *w = new frmSnapshot(nullptr);
    if (!w->Launch(path, "screen.sna"))
        return nullptr;
    return w;
}

void CloseWindow(frmSnapshot *w)
{
    w->Document().SetChanged(false);
    w->close();
    delete w;
    frmClip::Instance().Clear();
    QApplication::processEvents();
}

void Selection(benchmark::State &state, Command command)
{
    QTemporaryDir dir;
    frmSnapshot *w = OpenWindow(dir, 1, 256, 192, 1, 6912);
    if (!w) {
        state.SkipWithError("the snapshot did not open");
        return;
    }
    const int zoomIndex = int(state.range(0));
    w->SetZoom(int16_t(zoomIndex));
    const int z = MagnificationOf(zoomIndex);
    // The net over the whole screen, as a NET drag from corner to corner leaves it.
    w->Document().GetSelection().SetNet(NetShape{0, 0, 256 * z, 192 * z, true});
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
    CloseWindow(w);
}

void Copy(benchmark::State &state) { Selection(state, Command::Copy); }
void Cut(benchmark::State &state) { Selection(state, Command::Cut); }
void Delete(benchmark::State &state) { Selection(state, Command::Delete); }

void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A NET drag from the top left to the bottom right of a screen at 2:1, one mouse event a view
// pixel along the diagonal, each move painted as the screen would show it.
void NetDrag(benchmark::State &state)
{
    QTemporaryDir dir;
    frmSnapshot *w = OpenWindow(dir, 1, 256, 192, 1, 6912);
    if (!w) {
        state.SkipWithError("the snapshot did not open");
        return;
    }
    w->SetZoom(2);
    w->resize(800, 600);
    w->Tools().select(ToolId::Net);
    QWidget *pic = w->picImage();
    QApplication::processEvents();
    constexpr int Steps = 192;
    for (auto _ : state) {
        SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(1, 1));
        for (int i = 1; i <= Steps; ++i) {
            SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(1 + 2 * i, 1 + 2 * i));
            pic->repaint();
        }
        SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(1 + 2 * Steps, 1 + 2 * Steps));
    }
    state.counters["moves"] = Steps;
    w->Tools().select(ToolId::Draw);
    CloseWindow(w);
}

// Copy of the largest view a window holds: 16 columns of 256 pixels, 512 lines, at 1:1.
void CopyLargestView(benchmark::State &state)
{
    QTemporaryDir dir;
    frmSnapshot *w = OpenWindow(dir, 0, 256, 512, 16, 16 * 32 * 512);
    if (!w) {
        state.SkipWithError("the snapshot did not open");
        return;
    }
    w->Document().GetSelection().SetNet(NetShape{0, 0, 16 * 256, 512, true});
    QApplication::processEvents();
    for (auto _ : state) {
        w->Copy(false);
        w->picImage()->repaint();
    }
    if (frmClip::Instance().GetData().size() != 16 * 256 * 512)
        state.SkipWithError("the block was not copied whole");
    CloseWindow(w);
}
} // namespace

BENCHMARK(Copy)->Arg(1)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMillisecond);
BENCHMARK(Cut)->Arg(1)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMillisecond);
BENCHMARK(Delete)->Arg(1)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMillisecond);
BENCHMARK(NetDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyLargestView)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
