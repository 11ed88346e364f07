// SPDX-License-Identifier: GPL-3.0-or-later
// What a memory image costs: a 128K .szx opened (read, decoded through libspectrum, laid out)
// and saved (encoded again and written through the safe writer), as a document and as the
// window the user opens. The fixture comes from snapconv, as in the tests. Goal: 20 ms each.
#include "BenchApp.h"

#include "app/ConfigRecord.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/ui/frmSnapshot.h"
#include "tests/support/MemoryFixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace MemoryFixtures;

namespace {
QTemporaryDir *g_dir = nullptr;

// Arg 0: banks of random bytes (nothing to compress); 1: a quarter random, the rest zeros,
// closer to a game's memory.
QString Szx128(int kind)
{
    const QString szx = g_dir->filePath(QStringLiteral("game%1.szx").arg(kind));
    if (QFileInfo::exists(szx))
        return szx;
    QList<QByteArray> banks = RandomBanks(11);
    if (kind == 1)
        for (QByteArray &b : banks)
            b = b.left(4096) + QByteArray(16384 - 4096, '\0');
    const QString sna = g_dir->filePath(QStringLiteral("game%1.sna").arg(kind));
    WriteFile(sna, Sna128(banks, 3));
    return Run(QStringLiteral("snapconv"), {sna, szx}) ? szx : QString();
}

void BM_OpenSzx128(benchmark::State &state)
{
    const QString path = Szx128(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("snapconv is missing");
        return;
    }
    for (auto _ : state) {
        SnapshotDocument doc;
        const auto r = doc.LoadMemoryImage(path, QStringLiteral("game.szx"), g_Config);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message));
        benchmark::DoNotOptimize(doc.Bytes());
    }
}
BENCHMARK(BM_OpenSzx128)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveSzx128(benchmark::State &state)
{
    const QString path = Szx128(int(state.range(0)));
    SnapshotDocument doc;
    if (path.isEmpty() || !doc.LoadMemoryImage(path, QStringLiteral("game.szx"), g_Config).ok) {
        state.SkipWithError("no fixture");
        return;
    }
    doc.WriteBit(65536 + 100, 3, true);
    const QString target = g_dir->filePath(QStringLiteral("saved.szx"));
    for (auto _ : state) {
        QString error;
        const QByteArray file = doc.FileBytesFor(doc.Buffer(), target, &error);
        if (file.isEmpty() || !WriteSnapshotFile(target, file, nullptr, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_SaveSzx128)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole File > Open memory image... path: the window built, drawn and shown.
void BM_OpenSzx128Window(benchmark::State &state)
{
    const QString path = Szx128(int(state.range(0)));
    for (auto _ : state) {
        auto *w = new frmSnapshot(nullptr);
        if (!w->LaunchMemoryImage(path, QStringLiteral("game.szx")))
            state.SkipWithError("not opened");
        state.PauseTiming();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSzx128Window)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Save on the window, progress bar and all.
void BM_SaveSzx128Window(benchmark::State &state)
{
    const QString path = Szx128(int(state.range(0)));
    auto *w = new frmSnapshot(nullptr);
    if (!w->LaunchMemoryImage(path, QStringLiteral("game.szx"))) {
        state.SkipWithError("not opened");
        return;
    }
    for (auto _ : state)
        if (!w->SaveSnap(w->GetFilename(), QStringLiteral("game.szx")))
            state.SkipWithError("not saved");
    delete w;
}
BENCHMARK(BM_SaveSzx128Window)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    return RunWindowBenchmarks(argc, argv);
}
