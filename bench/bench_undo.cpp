// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo in a snapshot window: taking back and making again a full-screen paste, and
// what recording adds to a 1,000-pixel stroke. Each includes the window's redraw and the
// repaint of the picture, as the user sees it.
#include "app/SafeFile.h"
#include "app/Program.h"
#include "editing/ToolManager.h"
#include "editing/ui/frmClip.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include "BenchApp.h"

namespace {
// A linear congruential generator whose unsigned arithmetic wraps by definition. Each byte is bits
// 16 to 23 of the state, because the lowest bits of such a generator repeat after very few steps.
// The same seed gives the same bytes on each run, so timings compare like with like.
QByteArray Noise(int length, uint32_t seed)
{
    QByteArray bytes(length, '\0');
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

// The defaults are set before the window is made, so whatever it reads from g_Config while opening
// is already this view. The caller owns the window and hands it to Close, or deletes it; nullptr
// means the file did not open, and the window is already gone.
frmSnapshot *OpenScreen(const QString &path)
{
    g_Config.DefaultMode = 1;
    g_Config.DefaultOffset = 0;
    g_Config.DefaultWidth = 256;
    g_Config.DefaultLines = 192;
    auto *w = new frmSnapshot(nullptr);
    if (!w->Launch(path, "screen.sna")) {
        delete w;
        return nullptr;
    }
    return w;
}

// sendEvent delivers before it returns and does not take the event over, so it can live on the
// stack. button is the one that changed and held is what is down afterwards: a release names the
// left button but holds none, and a drag names none but holds the left.
void Mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The changed mark is cleared before close(), so closing meets a document with nothing to save.
// The clip is a single shared instance that outlives the window, so it is emptied here to keep one
// benchmark's copy out of the next.
void Close(frmSnapshot *w)
{
    w->Document().SetChanged(false);
    w->close();
    delete w;
    frmClip::Instance().Clear();
    QApplication::processEvents();
}

// A window whose history holds one paste of a whole screen of other bytes.
frmSnapshot *PastedScreen(QTemporaryDir &dir)
{
    const QString from = dir.filePath("from.sna"), to = dir.filePath("to.sna");
    WriteFileSafely(from, Noise(6912, 1));
    WriteFileSafely(to, Noise(6912, 2));
    frmSnapshot *source = OpenScreen(from);
    if (!source)
        return nullptr;
    // The net covers all 256 by 192 pixels, so the later paste replaces the whole picture. The
    // source window is deleted before the other one pastes, so the copy cannot depend on it.
    source->Document().GetSelection().SetNet(NetShape{0, 0, 256, 192, true});
    source->Copy(false);
    source->Document().SetChanged(false);
    source->close();
    delete source;
    frmSnapshot *w = OpenScreen(to);
    if (!w)
        return nullptr;
    w->Paste();
    QWidget *pic = w->picImage();
    // The pointer first moves to the middle of the picture (256 / 2, 192 / 2), then presses and
    // releases at that same point, so the click is no drag and the pasted area stays centred on
    // the screen.
    Mouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {128, 96});
    Mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {128, 96});
    Mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {128, 96});
    QApplication::processEvents();
    return w;
}

void UndoFullScreenPaste(benchmark::State &state)
{
    QTemporaryDir dir;
    frmSnapshot *w = PastedScreen(dir);
    // Exactly one step is required: with none the loop would time an undo of nothing, and with
    // more it would time only part of the work.
    if (!w || w->UndoStack()->count() != 1) {
        state.SkipWithError("the paste made no step");
        return;
    }
    for (auto _ : state) {
        w->Undo();
        w->picImage()->repaint();
        // Pausing the clock for the redo puts the paste back, so each pass undoes the same step
        // from the same state.
        state.PauseTiming();
        w->Redo();
        state.ResumeTiming();
    }
    Close(w);
}

void RedoFullScreenPaste(benchmark::State &state)
{
    QTemporaryDir dir;
    frmSnapshot *w = PastedScreen(dir);
    if (!w || w->UndoStack()->count() != 1) {
        state.SkipWithError("the paste made no step");
        return;
    }
    for (auto _ : state) {
        // The mirror of the undo benchmark: the window starts with the paste in place, so it has
        // to be taken back, untimed, before each redo.
        state.PauseTiming();
        w->Undo();
        state.ResumeTiming();
        w->Redo();
        w->picImage()->repaint();
    }
    Close(w);
}

// A stroke of 1,000 pixels with the Draw tool, one mouse move a pixel, redrawn as it goes;
// recording on (1) or off (0).
void Stroke1000(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screen.sna");
    WriteFileSafely(path, Noise(6912, 3));
    frmSnapshot *w = OpenScreen(path);
    if (!w) {
        state.SkipWithError("the snapshot did not open");
        return;
    }
    const bool recording = state.range(0) != 0;
    w->Document().SetRecording(recording);
    w->Tools().select(ToolId::Draw);
    QWidget *pic = w->picImage();
    QList<QPointF> points;
    // Four rows of 250 points, with x from 3 to 252 and y at 2, 5, 8 and 11. Point 249 is (252, 2)
    // and point 250 starts the next row at (3, 5).
    for (int i = 0; i < 1000; ++i)
        points << QPointF(3 + (i % 250), 2 + 3 * (i / 250));
    for (auto _ : state) {
        Mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, points.first());
        for (int i = 1; i < points.size(); ++i)
            Mouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, points[i]);
        Mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, points.last());
        state.PauseTiming();
        if (recording)
            w->Undo(); // the next stroke writes the same pixels again
        state.ResumeTiming();
    }
    // A push onto a QUndoStack drops the steps that were undone, so the stroke of each pass
    // replaces the one before it. The count therefore stays at 1 however many passes ran; another
    // number means a stroke was split up or not recorded.
    if (recording && w->UndoStack()->count() != 1)
        state.SkipWithError("the stroke was not one step");
    Close(w);
}
} // namespace

BENCHMARK(UndoFullScreenPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(RedoFullScreenPaste)->Unit(benchmark::kMillisecond);
BENCHMARK(Stroke1000)->Arg(0)->Arg(1)->ArgName("recording")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
