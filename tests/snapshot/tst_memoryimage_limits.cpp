// SPDX-License-Identifier: GPL-3.0-or-later
// What a hostile memory image may cost: compressed files are refused before libspectrum sees
// them, tapes and .szx files are walked first (blocks, claims, pages given twice), and .sp
// files are checked against their size and the 64 KiB the processor sees. Each refusal names
// the file.
#include "MemoryFixtures.h"
#include "app/ConfigRecord.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/TapeLayout.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace MemoryFixtures;

namespace {

SnapshotDocument::LoadResult Open(SnapshotDocument &doc, const QString &path)
{
    return doc.LoadMemoryImage(path, QFileInfo(path).fileName(), ConfigRecord());
}

QByteArray Word(int v)
{
    return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff);
}

QByteArray Dword(quint32 v)
{
    return Word(int(v & 0xffff)) + Word(int(v >> 16));
}

QByteArray Chunk(const char *id, const QByteArray &data)
{
    return QByteArray(id, 4) + Dword(quint32(data.size())) + data;
}

const QByteArray TzxHeader("ZXTape!\x1a\x01\x14", 10);

// A 48K .szx from snapconv, of a few random bytes in each page.
QByteArray Szx48(const QTemporaryDir &dir)
{
    const QString sna = dir.filePath(QStringLiteral("source.sna"));
    WriteFile(sna, Sna48(RandomBytes(100, 1) + QByteArray(49152 - 100, '\0')));
    const QString szx = dir.filePath(QStringLiteral("source.szx"));
    return Run(QStringLiteral("snapconv"), {sna, szx}) ? ReadFile(szx) : QByteArray();
}

// Where a chunk of id starts in an .szx file, or -1.
qsizetype ChunkAt(const QByteArray &szx, const char *id)
{
    for (qsizetype at = 8; at + 8 <= szx.size();) {
        if (szx.mid(at, 4) == QByteArray(id, 4))
            return at;
        at += 8 + qsizetype(uint8_t(szx[at + 4]) | uint8_t(szx[at + 5]) << 8 | uint8_t(szx[at + 6]) << 16);
    }
    return -1;
}

// The refusal of path with reason, as the open command shows it.
void Refused(const QString &path, const QString &reason)
{
    SnapshotDocument doc;
    const auto r = Open(doc, path);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QDir::toNativeSeparators(path) + " cannot be opened as a memory image: " + reason + ".");
    QVERIFY(!doc.Image());
}

} // namespace

class tst_memoryimage_limits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *tool : {"snapconv", "gzip"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it").arg(tool)));
    }

    // libspectrum unpacks these inside its calls whatever the name, without a limit: a small
    // file would cost gigabytes. They are turned away by their signature.
    // Compressed content never reaches libspectrum: it goes through the archive reader, with its
    // limits, and only the bounded result is decoded, or refused with the file named.
    void compressedFilesGoThroughTheArchiveReader_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // {path} stands for the file's path
        const QString limit = QStringLiteral("the tape has more than %1 blocks, more than any real tape holds")
                                  .arg(TapeLayout::MaxBlocks);
        QTest::newRow("gzip as .tap: unpacked, then bounded")
            << "gzip" << "game.tap" << "game.tap in {path} cannot be opened as a memory image: " + limit + ".";
        QTest::newRow("gzip as .tzx: unpacked, then decoded")
            << "gzip" << "game.tzx"
            << "game.tzx in {path} cannot be opened as a memory image: the tape is damaged or truncated (it has no "
               ".tzx signature).";
        QTest::newRow("damaged bzip2 as .z80") << "bzip2" << "game.z80"
                                              << "{path} cannot be read as an archive: bzip decompression failed.";
        QTest::newRow("damaged zip as .sna") << "zip" << "game.sna"
                                            << "{path} cannot be read as an archive: Truncated ZIP file header.";
        QTest::newRow("damaged bzip2 as .szx") << "bzip2" << "game.szx"
                                              << "{path} cannot be read as an archive: bzip decompression failed.";
        // No signature of ours, but libspectrum goes by the name and would unpack it.
        QTest::newRow("named .gz") << "" << "game.tap.gz"
                                   << "{path} cannot be opened as a memory image: it is a compressed file, which is not "
                                      "read as a memory image; unpack it first.";
    }
    void compressedFilesGoThroughTheArchiveReader()
    {
        QFETCH(QString, tool);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Four MiB of zeros as a tape, packed by gzip; the other signatures are enough alone.
        const QString plain = dir.filePath(QStringLiteral("zeros.tap"));
        QVERIFY(WriteFile(plain, QByteArray(4 << 20, '\0')));
        QByteArray packed;
        if (tool == QLatin1String("gzip"))
            QVERIFY(Run(tool, {QStringLiteral("-c"), plain}, &packed));
        else if (tool == QLatin1String("bzip2")) // the stream's and its first block's signatures
            packed = QByteArray("BZh91AY&SY") + RandomBytes(600, 6);
        else if (tool == QLatin1String("zip")) // a local file header
            packed = QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + RandomBytes(600, 7);
        else
            packed = TapBlock(char(0xff), RandomBytes(100, 2));
        QVERIFY(!packed.isEmpty());
        const QString path = dir.filePath(name);
        QVERIFY(WriteFile(path, packed));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QString(message).replace("{path}", QDir::toNativeSeparators(path)));
        QVERIFY(!doc.Image());
    }

    // libspectrum spends about a hundred bytes on every tape block: a 16 MiB file of empty
    // blocks would cost well over a gigabyte. A tape of more blocks than the limit is refused
    // before libspectrum reads it.
    void tapeBlocksAreBounded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("tape");
        QTest::addColumn<QString>("reason"); // empty: opens
        const QString tooMany = QStringLiteral("the tape has more than %1 blocks, more than any real tape holds")
                                    .arg(TapeLayout::MaxBlocks);
        const QByteArray data = TapBlock(char(0xff), RandomBytes(10, 3));
        const QByteArray empty(2, '\0');
        QTest::newRow(".tap at the limit") << "many.tap" << empty.repeated(TapeLayout::MaxBlocks - 1) + data << "";
        QTest::newRow(".tap one over") << "many.tap" << empty.repeated(TapeLayout::MaxBlocks) + data << tooMany;
        QTest::newRow(".tap of 16 MiB of zeros") << "zeros.tap" << QByteArray(MemoryImage::MaxFileSize, '\0') << tooMany;
        const QByteArray pause = QByteArray("\x20\x01\x00", 3);
        QTest::newRow(".tzx one over") << "many.tzx" << TzxHeader + pause.repeated(TapeLayout::MaxBlocks) + QByteArray("\x10\x00\x00", 3) + data
                                       << tooMany;
        // Glue blocks make no block of libspectrum's.
        QTest::newRow(".tzx glue does not count") << "glued.tzx"
                                                  << TzxHeader + QByteArray("\x5aXTape!\x1a\x01\x14", 10).repeated(1000)
                                                         + QByteArray("\x10\x00\x00", 3) + data
                                                  << "";
    }
    void tapeBlocksAreBounded()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, tape);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(WriteFile(path, tape));
        if (!reason.isEmpty()) {
            Refused(path, reason);
            return;
        }
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.GetFileLength(), 10);
    }

    // A generalised data block claims its symbol counts in four bytes each; libspectrum
    // allocates what the data count claims before it checks the block holds it.
    void generalisedDataClaimsAreChecked_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("reason"); // empty: opens
        auto block = [](quint32 pilot, quint32 symbols, int alphabet, int tableSymbols, int dataBytes) {
            QByteArray body = Word(0) + Dword(pilot) + char(0) + char(0) + Dword(symbols) + char(1) + char(alphabet);
            body += QByteArray(tableSymbols * 3, '\0') + QByteArray(dataBytes, '\0');
            return QByteArray("\x19", 1) + Dword(quint32(body.size())) + body;
        };
        QTest::newRow("4 billion data symbols in 14 bytes") << block(0, 0xfffffff0u, 2, 0, 0)
                                                          << "the tape is damaged or truncated (block 0 claims more symbols than it holds)";
        QTest::newRow("4 billion pilot symbols") << block(0xfffffff0u, 0, 2, 0, 0)
                                               << "the tape is damaged or truncated (block 0 claims more symbols than it holds)";
        QTest::newRow("800 one-bit symbols in 100 bytes") << block(0, 800, 2, 2, 100) << "";
        QTest::newRow("100 eight-bit symbols of 256") << block(0, 100, 0, 256, 100) << "";
    }
    void generalisedDataClaimsAreChecked()
    {
        QFETCH(QByteArray, block);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("generalised.tzx"));
        QVERIFY(WriteFile(path, TzxHeader + block + QByteArray("\x10\x00\x00", 3) + TapBlock(char(0xff), RandomBytes(5, 4))));
        if (!reason.isEmpty()) {
            Refused(path, reason);
            return;
        }
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.GetFileLength(), 5);
    }

    void szxDamageIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // libspectrum allocates a page given twice twice, and frees only the last.
        QTest::newRow("a page given twice") << "twice" << "the snapshot is damaged or truncated (memory page 5 is given twice)";
        // A length that needs its fourth byte: the chunk is far longer than the file.
        QTest::newRow("a chunk of 16 MiB in a small file") << "long" << "the snapshot is damaged or truncated (chunk ZZZZ runs past the end)";
        QTest::newRow("a cut chunk header") << "cut" << "the snapshot is damaged or truncated (a chunk is cut short)";
    }
    void szxDamageIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QByteArray szx = Szx48(dir);
        QVERIFY(!szx.isEmpty());
        const qsizetype ramp = ChunkAt(szx, "RAMP");
        QVERIFY(ramp > 0);
        QCOMPARE(uint8_t(szx[ramp + 10]), 5);
        const qsizetype rampSize = 8 + qsizetype(uint8_t(szx[ramp + 4]) | uint8_t(szx[ramp + 5]) << 8);
        if (damage == QLatin1String("twice"))
            szx += szx.mid(ramp, rampSize).repeated(100);
        else if (damage == QLatin1String("long"))
            szx += "ZZZZ" + Dword(0x01000010) + QByteArray(16, 'z');
        else
            szx += "ZZZZ" + Word(0);
        const QString path = dir.filePath(QStringLiteral("game.szx"));
        QVERIFY(WriteFile(path, szx));
        Refused(path, reason);
    }

    // libspectrum takes a page whose compressed data makes fewer than 16384 bytes and leaves the
    // rest of it as the allocator had it, so the memory would differ from one opening to the next.
    void shortPagesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        // A .z80 of version 3: pages 8 and 5 whole (zeros, as runs of 255 and 64), page 4 of 16 bytes.
        const QByteArray zeros = QByteArray("\xed\xed\xff\x00", 4).repeated(64) + QByteArray("\xed\xed\x40\x00", 4);
        QByteArray z80(30, '\0');
        z80[9] = char(0x80); // SP
        z80 += Word(54) + Word(0x8000) + QByteArray(52, '\0');
        z80 += Word(int(zeros.size())) + char(8) + zeros;
        z80 += Word(4) + char(4) + QByteArray("\xed\xed\x10\x00", 4);
        z80 += Word(int(zeros.size())) + char(5) + zeros;
        QTest::newRow(".z80") << "short.z80" << z80 << "the snapshot is damaged or truncated (page 2 is cut short)";
        QByteArray szx = QByteArray("ZXST\x01\x04\x01\x00", 8) + Chunk("Z80R", QByteArray(37, '\0'));
        szx += Chunk("SPCR", QByteArray(8, '\0'));
        for (int page : {5, 2, 0}) {
            const QByteArray data = qCompress(QByteArray(page == 2 ? 1000 : 16384, '\0'), 9).mid(4);
            szx += Chunk("RAMP", Word(1) + char(page) + data);
        }
        QTest::newRow(".szx") << "short.szx" << szx << "the snapshot is damaged or truncated (page 2 is cut short)";
    }
    void shortPagesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(WriteFile(path, file));
        Refused(path, reason);
    }

    // Chunks libspectrum would unpack to sizes the file chooses (a Beta 128 ROM of 16 MiB of
    // zeros, a ROM chunk claiming 4 GiB) are never shown to it; the snapshot opens and a save
    // keeps them byte for byte.
    void szxChunksLibspectrumWouldUnpackStayInTheFile()
    {
        QTemporaryDir dir;
        QByteArray szx = Szx48(dir);
        QVERIFY(!szx.isEmpty());
        const QByteArray bomb = qCompress(QByteArray(16 << 20, '\0'), 9).mid(4);
        QVERIFY(bomb.size() < 100000);
        szx += Chunk("B128", Dword(2 | 32) + QByteArray("\x01\x00\x00\x01\x00\x80", 6) + bomb);
        szx += Chunk("ROM\0", Word(1) + Dword(0xfffffff0u) + bomb);
        const QString path = dir.filePath(QStringLiteral("game.szx"));
        QVERIFY(WriteFile(path, szx));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.Buffer().mid(16384, 100), RandomBytes(100, 1));
        for (int bit = 0; bit < 8; ++bit)
            doc.WriteBit(16384 + 50, bit, 1);
        QString error;
        const QByteArray saved = doc.FileBytesFor(doc.Buffer(), path, &error);
        QVERIFY2(!saved.isEmpty(), qPrintable(error));
        const qsizetype b128 = ChunkAt(szx, "B128");
        QCOMPARE(saved.right(szx.size() - b128), szx.mid(b128));
    }

    void spDamageIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        const QByteArray registers(32, '\0');
        QTest::newRow("no signature") << QByteArray(49184, '\0')
                                      << "the snapshot is of an unknown or unsupported kind (an .sp file without the \"SP\" signature)";
        QTest::newRow("header cut short") << QByteArray("SP") + Word(100) + Word(16384) + QByteArray(10, '\0')
                                          << "the snapshot is damaged or truncated (its header is cut short)";
        QTest::newRow("memory in the ROM") << QByteArray("SP") + Word(100) + Word(16383) + registers + QByteArray(100, '\1')
                                           << "the snapshot is damaged or truncated (its memory starts at 16383, in the ROM)";
        QTest::newRow("past 64 KiB") << QByteArray("SP") + Word(49152) + Word(32768) + registers + QByteArray(49152, '\1')
                                     << "the snapshot is damaged or truncated (its 49152 bytes from address 32768 run past address 65535)";
        QTest::newRow("shorter than its header says") << QByteArray("SP") + Word(49152) + Word(16384) + registers + QByteArray(100, '\1')
                                                      << "the snapshot is damaged or truncated (its header gives 49152 bytes of memory, the file holds 100)";
        QTest::newRow("longer than its header says") << QByteArray("SP") + Word(16384) + Word(16384) + registers + QByteArray(16385, '\1')
                                                     << "the snapshot is damaged or truncated (its header gives 16384 bytes of memory, the file holds 16385)";
        QTest::newRow("no memory") << QByteArray("SP") + Word(0) + Word(16384) + registers
                                   << "the snapshot is damaged or truncated (it holds no memory)";
    }
    void spDamageIsRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("game.sp"));
        QVERIFY(WriteFile(path, file));
        Refused(path, reason);
    }

    // libspectrum takes a file for .sp by its signature whatever its name; such files are read
    // here too, never by its reader.
    void spSignatureWithoutTheExtension()
    {
        QTemporaryDir dir;
        const QByteArray held = RandomBytes(49152, 5);
        const QString path = dir.filePath(QStringLiteral("GAME"));
        // BC of 0 would match a .z80 file's signature too, and the two would tie.
        QVERIFY(WriteFile(path, QByteArray("SP") + Word(49152) + Word(16384) + Word(0x1234) + QByteArray(30, '\0') + held));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.Buffer().mid(16384), held);
        // Saved in place under its own name.
        for (int bit = 0; bit < 8; ++bit)
            doc.WriteBit(20000, bit, 0);
        QString error;
        const QByteArray saved = doc.FileBytesFor(doc.Buffer(), path, &error);
        QVERIFY2(!saved.isEmpty(), qPrintable(error));
        QCOMPARE(saved.mid(38), doc.Buffer().mid(16384));
    }

    // A failure of libspectrum's writer is a failure to write, not to decode: its .sna writer
    // cannot push the program counter under a stack pointer at the bottom of the RAM.
    void failedEncodeSaysSo()
    {
        QTemporaryDir dir;
        QByteArray szx = Szx48(dir);
        const qsizetype regs = ChunkAt(szx, "Z80R");
        QVERIFY(regs > 0);
        szx.replace(regs + 8 + 20, 2, Word(0x4000)); // SP
        const QString path = dir.filePath(QStringLiteral("game.szx"));
        QVERIFY(WriteFile(path, szx));
        SnapshotDocument doc;
        QVERIFY(Open(doc, path).ok);
        const QString target = dir.filePath(QStringLiteral("copy.sna"));
        QString error;
        QVERIFY(doc.FileBytesFor(doc.Buffer(), target, &error).isEmpty());
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(target) + ": the snapshot cannot be written"), qPrintable(error));
        QVERIFY(!error.contains(QLatin1String("decoded")));
    }
};

QTEST_GUILESS_MAIN(tst_memoryimage_limits)
#include "tst_memoryimage_limits.moc"
