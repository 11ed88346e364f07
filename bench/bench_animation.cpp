// SPDX-License-Identifier: GPL-3.0-or-later
// One timer tick of an animation window: the next frame, its render and the repaint of
// the picture, for a 256 x 192 frame at 1:1 and at 4:1.
#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "app/SafeFile.h"
#include "app/Program.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchApp.h"

namespace {
// A snapshot of noise and an animation file that refers to it are written to a temporary folder
// and opened in a real window. The loop then calls the timer's handler directly, so the measure
// does not wait on the pause between frames. RunWindowBenchmarks creates the QApplication before
// this runs, as widgets need.
void Tick(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString snapshot = dir.filePath("screen.sna");
    QByteArray bytes(49179, '\0');
    uint32_t seed = 12345;
    for (char &b : bytes) {
        // The fixed seed gives the same picture in every run; the unsigned arithmetic wraps.
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    WriteFileSafely(snapshot, bytes);

    AnimationSettings s;
    s.SnapshotFile = snapshot;
    s.Title = "Bench";
    s.Width = 256;
    s.Lines = 192;
    s.Zoom = int16_t(state.range(0));
    s.Frames = 6;
    // One frame's pixels: 256 / 8 * 192 = 6144 bytes; six such steps span 36864 bytes.
    s.Step = 6144;
    s.Pause = 20;
    s.RepeatType = RepeatContinuous;
    s.SnapshotLength = int32_t(bytes.size());
    s.Attribute = 56;
    const QString anm = dir.filePath("bench.anm");
    WriteAnimationFile(anm, s);

    frmAnimation *w = OpenAnimation(nullptr, anm);
    if (!w) {
        state.SkipWithError("the animation did not open");
        return;
    }
    QApplication::processEvents();
    for (auto _ : state) {
        w->Timer1_Timer();
        // repaint() paints at once; update() would wait for the event loop, which does not run
        // here.
        w->picImage()->repaint();
    }
    w->close();
    QApplication::processEvents();
}
} // namespace

BENCHMARK(Tick)->Arg(1)->ArgName("zoom_index")->Unit(benchmark::kMicrosecond);
BENCHMARK(Tick)->Arg(3)->ArgName("zoom_index")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
