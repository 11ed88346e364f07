// SPDX-License-Identifier: GPL-3.0-or-later
// What an archive costs: one member of a 100-member zip of 48K snapshots opened (listed,
// chosen and read) beside the same snapshot opened as a plain file. Goal: at most 2x.
// Also how long a gzip bomb takes to be refused at the largest file size the program opens.
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "archive/ArchiveReader.h"
#include "archive/MemberChoice.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/SnapshotDocument.h"
#include "tests/archive/ArchiveFixtures.h"
#include "tests/support/MemoryFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace MemoryFixtures;

namespace {
QTemporaryDir *g_dir = nullptr;
constexpr int Members = 100;

QString MemberName(int i)
{
    return QStringLiteral("game%1.sna").arg(i, 3, 10, QLatin1Char('0'));
}

// A game's memory: a quarter random, the rest zeros.
QByteArray Game(int i)
{
    return Sna48(RandomBytes(12288, quint32(100 + i)) + QByteArray(36864, '\0'));
}

// The zip of 100 snapshots (deflated, or stored as they are) and the plain files beside it.
QString Collection(bool stored = false)
{
    const QString zip = g_dir->filePath(stored ? QStringLiteral("stored.zip") : QStringLiteral("games.zip"));
    if (QFileInfo::exists(zip))
        return zip;
    QStringList names;
    for (int i = 0; i < Members; ++i) {
        WriteFile(g_dir->filePath(MemberName(i)), Game(i));
        names << MemberName(i);
    }
    QProcess p;
    p.setWorkingDirectory(g_dir->path());
    p.start(QStringLiteral("zip"), QStringList{"-q", "-X", stored ? "-0" : "-6", zip} + names);
    return p.waitForFinished(60000) && p.exitCode() == 0 ? zip : QString();
}

// The plain file read whole, as the plain core reads it.
void BM_ReadPlainFile(benchmark::State &state)
{
    if (Collection().isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const std::string path = g_dir->filePath(MemberName(int(state.range(0)))).toStdString();
    for (auto _ : state) {
        std::vector<uint8_t> bytes(49179);
        FILE *f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadPlainFile)->Arg(50)->Unit(benchmark::kMicrosecond);

// The plain file opened as a document, as the program opens it today.
void BM_OpenPlainDocument(benchmark::State &state)
{
    if (Collection().isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const QString path = g_dir->filePath(MemberName(int(state.range(0))));
    for (auto _ : state) {
        SnapshotDocument doc;
        if (!doc.Load(path, MemberName(int(state.range(0))), g_Config).ok)
            state.SkipWithError("not opened");
        benchmark::DoNotOptimize(doc.Bytes());
    }
}
BENCHMARK(BM_OpenPlainDocument)->Arg(50)->Unit(benchmark::kMicrosecond);

// Whether a plain file is an archive: what every open of a plain file now pays first.
void BM_PlainFileIsArchive(benchmark::State &state)
{
    if (Collection().isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const ArchiveSource source = ArchiveSource::File(g_dir->filePath(MemberName(50)).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(IsArchive(source));
}
BENCHMARK(BM_PlainFileIsArchive)->Unit(benchmark::kMicrosecond);

// One member read by its name: the first, the middle and the last of the archive.
void BM_ReadZipMember(benchmark::State &state)
{
    const QString zip = Collection();
    if (zip.isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const ArchiveSource source = ArchiveSource::File(zip.toStdString());
    const std::string name = MemberName(int(state.range(0))).toStdString();
    for (auto _ : state) {
        const ArchiveRead read = ReadArchiveMember(source, name);
        if (!read.ok())
            state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.bytes.data());
    }
}
BENCHMARK(BM_ReadZipMember)->Arg(0)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

// The whole open: the members listed (which says it is an archive), the member chosen, its
// bytes read. Arg 1: the members stored, not deflated.
void BM_OpenZipMember(benchmark::State &state)
{
    const QString zip = Collection(state.range(1) != 0);
    if (zip.isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const ArchiveSource source = ArchiveSource::File(zip.toStdString());
    const size_t wanted = size_t(state.range(0));
    for (auto _ : state) {
        const ArchiveListing listing = ListArchive(source);
        if (!listing.archive)
            state.SkipWithError("not an archive");
        benchmark::DoNotOptimize(ChoiceOrder(listing.members));
        const ArchiveRead read = ReadArchiveMemberAt(source, wanted);
        if (!read.ok())
            state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.bytes.data());
    }
}
BENCHMARK(BM_OpenZipMember)->Args({0, 0})->Args({50, 0})->Args({99, 0})->Args({50, 1})->Unit(benchmark::kMicrosecond);

// Opened as a memory image (decoded by libspectrum and laid out): the plain snapshot, and the
// same snapshot from the middle of the zip.
void BM_OpenPlainMemoryImage(benchmark::State &state)
{
    if (Collection().isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const QString path = g_dir->filePath(MemberName(50));
    for (auto _ : state) {
        SnapshotDocument doc;
        if (!doc.LoadMemoryImage(path, MemberName(50), g_Config).ok)
            state.SkipWithError("not opened");
        benchmark::DoNotOptimize(doc.Bytes());
    }
}
BENCHMARK(BM_OpenPlainMemoryImage)->Unit(benchmark::kMicrosecond);

void BM_OpenZipMemberMemoryImage(benchmark::State &state)
{
    const QString zip = Collection();
    if (zip.isEmpty()) {
        state.SkipWithError("zip is missing");
        return;
    }
    const ArchiveSource source = ArchiveSource::File(zip.toStdString());
    for (auto _ : state) {
        const ArchiveListing listing = ListArchive(source);
        benchmark::DoNotOptimize(ChoiceOrder(listing.members));
        const ArchiveRead read = ReadArchiveMemberAt(source, 50);
        QString error;
        const auto image = MemoryImage::Decode(
            QByteArray(reinterpret_cast<const char *>(read.bytes.data()), qsizetype(read.bytes.size())), MemberName(50), &error);
        if (!image)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(image->Memory().data());
    }
}
BENCHMARK(BM_OpenZipMemberMemoryImage)->Unit(benchmark::kMicrosecond);

// A gzip stream of 4 GiB of zeros in 4 MiB, counted up to the largest file the program opens.
void BM_RefuseGzipBomb(benchmark::State &state)
{
    const QString path = g_dir->filePath(QStringLiteral("bomb.sna.gz"));
    const QByteArray zeros = ArchiveFixtures::ZeroDeflate(ArchiveFixtures::BombCopies);
    WriteFile(path, ArchiveFixtures::Gzip(zeros, 0, quint64(ArchiveFixtures::ZeroDeflateLength(ArchiveFixtures::BombCopies))));
    const ArchiveSource source = ArchiveSource::File(path.toStdString());
    for (auto _ : state) {
        const ArchiveRead read = ReadArchiveMember(source, "bomb.sna");
        if (read.ok())
            state.SkipWithError("the bomb was read");
    }
}
BENCHMARK(BM_RefuseGzipBomb)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_Config.SetDefaults(0, 0, 0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
