// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed inputs of fuzz_archive into the folder given: small archives of every
// format the reader takes, made by Debian's tools, and the hand-made ones of the tests (UTF-8
// names, an empty zip, bombs scaled down to the fuzzer's limits).
#include "../archive/ArchiveFixtures.h"
#include "MemoryFixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace ArchiveFixtures;

namespace {
int g_written = 0;

void Write(const QDir &dir, const QByteArray &file)
{
    // Larger seeds would raise the fuzzer's input length for every run.
    if (file.isEmpty() || file.size() > 16384)
        return;
    const QString path = dir.filePath(QStringLiteral("seed-%1").arg(g_written++, 3, 10, QLatin1Char('0')));
    if (!MemoryFixtures::WriteFile(path, file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Runs a tool in `folder`, its standard output to `output` when given; the archive it made.
QByteArray Made(const QString &folder, const QString &tool, const QStringList &args, const QString &made,
                bool toOutput = false)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    if (toOutput)
        p.setStandardOutputFile(folder + QLatin1Char('/') + made);
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(tool));
        return {};
    }
    return MemoryFixtures::ReadFile(folder + QLatin1Char('/') + made);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    if (!dir.mkpath(QStringLiteral(".")) || !work.isValid())
        return 1;
    const QString w = work.path();

    // A small snapshot-like file: a header, a few random bytes, zeros.
    const QByteArray game = MemoryFixtures::SnaHeader() + MemoryFixtures::RandomBytes(200, 1) + QByteArray(800, '\0');
    QDir(w).mkpath(QStringLiteral("dir/sub"));
    MemoryFixtures::WriteFile(w + QStringLiteral("/game.sna"), game);
    MemoryFixtures::WriteFile(w + QStringLiteral("/readme.txt"), "How to play\n");
    MemoryFixtures::WriteFile(w + QStringLiteral("/dir/sub/game one.tap"), MemoryFixtures::RandomBytes(100, 2));
    const QStringList files = {"readme.txt", "game.sna", "dir/", "dir/sub/", "dir/sub/game one.tap"};

    Write(dir, Made(w, "zip", QStringList{"-q", "-X", "a.zip"} + files, "a.zip"));
    Write(dir, Made(w, "zip", {"-q", "-X", "-P", "secret", "e.zip", "game.sna"}, "e.zip"));
    Write(dir, Made(w, "7z", QStringList{"a", "-bd", "-bso0", "-bsp0", "a.7z"} + files, "a.7z"));
    for (const char *tar : {"a.tar", "a.tar.gz", "a.tar.xz", "a.tar.bz2", "a.tar.zst"})
        Write(dir, Made(w, "tar", QStringList{"--no-recursion", "-caf", tar} + files, tar));
    Write(dir, Made(w, "gzip", {"-c", "game.sna"}, "game.sna.gz", true));
    Write(dir, Made(w, "bzip2", {"-c", "game.sna"}, "game.sna.bz2", true));
    Write(dir, Made(w, "xz", {"-c", "game.sna"}, "game.sna.xz", true));
    Write(dir, Made(w, "zstd", {"-q", "-c", "game.sna"}, "game.sna.zst", true));

    Write(dir, Zip({{QStringLiteral("Jeu d'été.z80").toUtf8(), game, {}, 0, 0, true}, {"dir/x.tap", "abc", {}, 0, 0, true}}));
    Write(dir, Zip({}));
    // Bombs: 8 MiB of zeros in 8 KiB, said and unsaid.
    const QByteArray zeros = ZeroDeflate(32768);
    const quint64 length = quint64(ZeroDeflateLength(32768));
    Write(dir, Zip({{"bomb.sna", {}, zeros, length, 0, false}, {"readme.txt", "a game", {}, 0, 0, false}}));
    Write(dir, Zip({{"bomb.sna", {}, zeros, 100, 0, false}}));
    Write(dir, Gzip(zeros, 0, length));
    std::printf("%d seeds\n", g_written);
    return 0;
}
