// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed inputs of fuzz_memoryimage into the folder given: small snapshots and tapes
// built here and saved by MemoryImage in each format it writes, each behind the byte that
// names its format.
#include "MemoryFixtures.h"
#include "snapshot/MemoryImage.h"

#include <QDir>
#include <cstdio>
#include <utility>

using namespace MemoryFixtures;

namespace {
// The fuzz target's names, by the index its first byte gives.
const char *const Names[] = {"z80", "szx", "sna", "sp", "snp", "tap", "tzx"};

int g_written = 0;

void Write(const QDir &dir, uint8_t selector, const QByteArray &file)
{
    // Larger seeds would raise the fuzzer's input length for every run.
    if (file.size() > 8192)
        return;
    const QString path = dir.filePath(QStringLiteral("seed-%1").arg(g_written++, 3, 10, QLatin1Char('0')));
    if (!WriteFile(path, char(selector) + file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Saves the image in every format it takes; the next byte after the name asks the target to
// save it once more in another of them.
void WriteSaved(const QDir &dir, const QByteArray &file, const QString &name)
{
    QString error;
    const std::unique_ptr<MemoryImage> image = MemoryImage::Decode(file, name, &error);
    if (!image) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return;
    }
    const QStringList suffixes = image->WritableSuffixes();
    for (int s = 0; s < suffixes.size(); ++s) {
        const QByteArray saved = image->Encode(image->Memory(), QStringLiteral("seed.") + suffixes[s], &error);
        for (uint8_t n = 0; n < std::size(Names); ++n)
            if (!saved.isEmpty() && suffixes[s] == QLatin1String(Names[n]))
                Write(dir, uint8_t(n | (((s + 1) & 7) << 3)), saved);
    }
}

// The bytes up to the last one that is not zero: the target pads them back.
QByteArray Trimmed(QByteArray bytes)
{
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    return bytes;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;

    // 48K: a little at the start of the screen and at 40000, zeros elsewhere.
    QByteArray ram(49152, '\0');
    ram.replace(0, 64, RandomBytes(64, 1));
    ram.replace(40000 - 16384, 16, RandomBytes(16, 2));
    const QByteArray sna48 = Sna48(ram);
    Write(dir, 0x80 | 2, Trimmed(Sna48(QByteArray(256, '\x55'))));
    WriteSaved(dir, sna48, QStringLiteral("seed.sna"));

    // 128K: bank 6 paged, a few bytes in each bank.
    QList<QByteArray> banks;
    for (int b = 0; b < 8; ++b) {
        QByteArray bank(16384, '\0');
        bank.replace(0, 8, RandomBytes(8, 10 + quint32(b)));
        banks << bank;
    }
    const QByteArray sna128 = Sna128(banks, 6);
    Write(dir, 0xC0 | 2, Trimmed(SnaHeader() + banks[5]));
    WriteSaved(dir, sna128, QStringLiteral("seed.sna"));

    // A tape: a header block and its data.
    QByteArray header(17, ' ');
    header[0] = 3; // bytes
    header.replace(1, 4, "seed");
    const QByteArray payload = RandomBytes(32, 20);
    header[11] = char(payload.size());
    header[12] = 0;
    header[13] = char(0x40); // at 40000
    header[14] = char(0x9c);
    header[15] = 0;
    header[16] = char(0x80);
    const QByteArray tap = TapBlock(0, header) + TapBlock(char(0xff), payload);
    Write(dir, 5, tap);
    WriteSaved(dir, tap, QStringLiteral("seed.tap"));

    // .sp files (read here, never by libspectrum): a part of a 16K and of a 48K machine's memory.
    for (const auto &[start, length] : {std::pair{16384, 4096}, std::pair{40000, 6000}}) {
        QByteArray sp = QByteArray("SP") + char(length & 0xff) + char(length >> 8) + char(start & 0xff) + char(start >> 8);
        sp += QByteArray("\x34\x12", 2) + QByteArray(30, '\0') + RandomBytes(length, quint32(start));
        Write(dir, 3, sp);
        WriteSaved(dir, sp, QStringLiteral("seed.sp"));
    }

    // Compressed content under a snapshot's and a tape's name: refused before decoding.
    Write(dir, 0, QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + RandomBytes(64, 30));
    Write(dir, 5, QByteArray("BZh91AY&SY") + RandomBytes(64, 31));
    Write(dir, 6, QByteArray("PK\x03\x04\x14\x00", 6) + RandomBytes(64, 32));

    // Tapes of many blocks: empty .tap blocks, and a .tzx of pauses, glue, a generalised data
    // block and data between them.
    Write(dir, 5, QByteArray(2, '\0').repeated(2000) + TapBlock(char(0xff), payload));
    QByteArray tzx("ZXTape!\x1a\x01\x14", 10);
    for (int i = 0; i < 50; ++i) {
        tzx += QByteArray("\x20\xf4\x01", 3);            // 500 ms
        tzx += QByteArray("\x5aXTape!\x1a\x01\x14", 10); // glue
        tzx += QByteArray("\x10\x00\x00", 3) + TapBlock(char(0xff), RandomBytes(8, quint32(40 + i)));
    }
    tzx += QByteArray("\x19\x16\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x01\x02", 19)
           + QByteArray(6, '\0') + QByteArray(2, '\x55');
    Write(dir, 6, tzx);
    WriteSaved(dir, tzx, QStringLiteral("seed.tzx"));

    std::printf("%d seeds\n", g_written);
    return g_written > 0 ? 0 : 1;
}
