// SPDX-License-Identifier: GPL-3.0-or-later
// The help bubble's look-up while the pointer moves: it must cost microseconds whatever the
// help file holds, because the file is read once and indexed. Also the one read that
// builds the index, for a large file.
#include "help/HelpPrompt.h"
#include "help/HelpTextIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// A help file of about `bytes` bytes: the real keys first, then long filler records.
QString WriteHelpFile(const QTemporaryDir &dir, qint64 bytes)
{
    const QString path = QDir(dir.path()).filePath(HelpFileName);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int id = 1; id < 100; ++id)
        f.write(QByteArray::number(id) + ",\"The text of control " + QByteArray::number(id) + "; as shown.\"\n");
    const QByteArray filler = "999," + QByteArray(1000, 'f') + "\n";
    while (f.size() < bytes)
        f.write(filler);
    f.write("500,the last one\n");
    return path;
}

void LookUp(benchmark::State &state)
{
    QTemporaryDir dir;
    WriteHelpFile(dir, state.range(0));
    (void)LookUpHelpText(1, dir.path()); // the one read
    int32_t id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LookUpHelpText(id, dir.path()));
        id = id % 99 + 1;
    }
    state.SetLabel(QByteArray::number(state.range(0) >> 20).toStdString() + " MiB file");
}
BENCHMARK(LookUp)->Arg(7000)->Arg(100 << 20)->Unit(benchmark::kMicrosecond);

// Past the check interval every look-up also looks at the file's size and time.
void LookUpWithCheck(benchmark::State &state)
{
    QTemporaryDir dir;
    WriteHelpFile(dir, 7000);
    HelpFileCache cache;
    qint64 now = 0;
    for (auto _ : state) {
        now += HelpFileCache::CheckIntervalMs;
        benchmark::DoNotOptimize(cache.LookUp(7, dir.path(), now));
    }
    if (cache.Loads() != 1)
        state.SkipWithError("the file was read more than once");
}
BENCHMARK(LookUpWithCheck)->Unit(benchmark::kMicrosecond);

// Reading and indexing the whole file, once per change of the file.
void BuildIndex(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = WriteHelpFile(dir, state.range(0));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        HelpTextIndex index;
        index.Build(&f);
        benchmark::DoNotOptimize(index.TextOf(500));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildIndex)->Arg(100 << 20)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
