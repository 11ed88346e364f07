// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryFixtures.h"
#include "app/ConfigRecord.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/SnapshotDocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace MemoryFixtures;

namespace {

// A z80 file of version 1: the 30-byte header and 48K of RAM, uncompressed.
QByteArray Z80Version1(const QByteArray &ram)
{
    // The version 1 layout has a fixed 30-byte header. Fields not set below stay zero, so register
    // values other than A, PC and SP do not matter to the tests.
    QByteArray h(30, '\0');
    h[0] = char(0x12);  // A
    h[6] = char(0x00);  // PC 0x8000: not 0, so this is version 1
    h[7] = char(0x80);
    h[8] = char(0x00);  // SP
    h[9] = char(0xff);
    // The border colour sits in bits 1 to 3, so border 2 is stored as 4. Bit 5 would mark the RAM
    // as compressed, and it must stay clear because the RAM is appended as it is.
    h[12] = char(2 << 1); // border 2, not compressed
    h[29] = char(1);    // IM 1
    // The RAM carries no length and no end marker here, so ram must be exactly 49152 bytes for the
    // file to be well formed.
    return h + ram;
}

// A snapshot file and the memory it stands for. An empty path means the conversion failed, so a
// test should check it before blaming the loader.
struct Fixture {
    QString path;
    QByteArray expected; // the memory image the file must open as
};

// Builds the fixture a row names: the .sna from random RAM, converted by snapconv.
Fixture MakeSnapshot(const QTemporaryDir &dir, const QString &format, bool is128, int paged, quint32 seed)
{
    Fixture f;
    const QString sna = dir.filePath(QStringLiteral("source.sna"));
    // The 128K image has two parts: the 64K the processor sees (ROM, bank 5, bank 2, the paged
    // bank), then the banks in order from address 65536. With eight banks of 16384 bytes that
    // makes 65536 + 131072 = 196608 bytes. ROM is expected as zeros.
    if (is128) {
        const QList<QByteArray> banks = RandomBanks(seed);
        WriteFile(sna, Sna128(banks, paged));
        f.expected = QByteArray(16384, '\0') + banks[5] + banks[2] + banks[paged];
        // Bank b lands at 65536 + b * 16384, so bank 5 is at 147456 as well as at 16384. The paged
        // bank appears again here too.
        for (const QByteArray &b : banks)
            f.expected += b;
    } else {
        const QByteArray ram = RandomBytes(49152, seed);
        WriteFile(sna, Sna48(ram));
        f.expected = QByteArray(16384, '\0') + ram;
        // "z80v1" is a label, not an extension. This file is put together by hand from the same
        // RAM, and the early return keeps snapconv out of it.
        if (format == QLatin1String("z80v1")) {
            f.path = dir.filePath(QStringLiteral("Game1.Z80"));
            WriteFile(f.path, Z80Version1(ram));
            return f;
        }
    }
    // The source file is itself the fixture, so a test that saves over f.path overwrites
    // source.sna.
    if (format == QLatin1String("sna")) {
        f.path = sna;
        return f;
    }
    // snapconv is told the wanted format by nothing but the target's extension. The upper case
    // also makes the tests open names such as Game.SZX.
    f.path = dir.filePath(QStringLiteral("Game.") + format.toUpper());
    if (!Run(QStringLiteral("snapconv"), {sna, f.path}))
        f.path.clear();
    // With a failed conversion, expected is still filled in; the empty path is what tells the
    // caller.
    return f;
}

// Loads path with a default ConfigRecord. The name without its directory goes in separately, and
// the caption test later looks for it in lower case. Callers must check ok; message holds the
// reason when it is false.
SnapshotDocument::LoadResult Open(SnapshotDocument &doc, const QString &path)
{
    return doc.LoadMemoryImage(path, QFileInfo(path).fileName(), ConfigRecord());
}

// Edits a byte the way an editor would, through WriteBit, so the read-only and shared-bank rules
// apply to it. Writing to ROM is therefore no error here: the byte simply stays as it was.
void SetByte(SnapshotDocument &doc, int64_t address, uint8_t value)
{
    // Bit 0 is the lowest: 0x5a (01011010) sets bits 1, 3, 4 and 6 and clears the others.
    for (int bit = 0; bit < 8; ++bit)
        doc.WriteBit(address, bit, (value >> bit) & 1);
}

// The digest is in lower-case hex, the form in which it is compared with the end of snapdump's
// page lines.
QString Sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The tape of the tape rows: a BASIC program from zmakebas (header and data) and a code
// block of random bytes with its own header.
struct TapeFixture {
    // Empty when zmakebas failed; the other fields are then not filled in.
    QString tap;
    QByteArray program; // the program's bytes, as zmakebas writes them headerless
    // The 17 payload bytes of the header, without the flag and checksum that TapBlock adds around
    // them.
    QByteArray codeHeader;
    QByteArray code;
};

// Makes the tape in two steps: zmakebas writes the BASIC program as a .tap, then the code header
// and code block are appended to that file. The second, raw run of zmakebas gives the program's
// bytes independently of the tape, for comparison.
TapeFixture MakeTape(const QTemporaryDir &dir)
{
    TapeFixture t;
    const QString bas = dir.filePath(QStringLiteral("hello.bas"));
    WriteFile(bas, "10 PRINT \"HELLO\"\n20 GO TO 10\n");
    t.tap = dir.filePath(QStringLiteral("Hello.tap"));
    const QString raw = dir.filePath(QStringLiteral("hello.raw"));
    // The name given with -n ends up in the tape header, and the block names "Header: hello" and
    // "hello" are later expected from it.
    if (!Run(QStringLiteral("zmakebas"), {QStringLiteral("-n"), QStringLiteral("hello"), QStringLiteral("-o"), t.tap, bas})
        || !Run(QStringLiteral("zmakebas"), {QStringLiteral("-r"), QStringLiteral("-o"), raw, bas})) {
        t.tap.clear();
        return t;
    }
    t.program = ReadFile(raw);
    t.code = RandomBytes(6912, 77);
    // Type 3 is a code block, then come a name padded to ten characters and three little-endian
    // words: length 0x1b00 (6912, as in the line above), start 0x4000 and 0x8000. The explicit
    // size 6 is needed because the literal begins with a zero byte, where a plain string would
    // end.
    t.codeHeader = QByteArray(1, '\3') + QByteArray("sprites   ") + QByteArray("\x00\x1b\x00\x40\x00\x80", 6);
    // Flag 0 marks a header and 0xff a data block. The old contents are read before WriteFile is
    // called, so writing to the same path keeps the zmakebas blocks in front.
    WriteFile(t.tap, ReadFile(t.tap) + TapBlock('\0', t.codeHeader) + TapBlock(char(0xff), t.code));
    return t;
}

// Saves doc's memory as path: with a refusal, nothing is encoded and the refusal is the reason
// given; without, the file opens again as the same memory.
void SavedAsOrRefused(const SnapshotDocument &doc, const QString &path, const QString &refusal)
{
    // A failed check in this helper returns from the helper alone, not from the test that called
    // it. Callers therefore make it their last statement, so nothing runs on after a failure.
    QString error;
    // FileBytesFor returns the bytes a save would write and leaves the disk alone; an empty array
    // means failure, with the reason in error.
    const QByteArray file = doc.FileBytesFor(doc.Buffer(), path, &error);
    if (!refusal.isEmpty()) {
        QVERIFY(file.isEmpty());
        // The path and the closing full stop are added here, so the rows give the refusal without
        // either.
        QCOMPARE(error, QDir::toNativeSeparators(path) + ": " + refusal + ".");
        return;
    }
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    QVERIFY(WriteFile(path, file));
    // A fresh document is used so that what is compared comes from the written file and not from
    // doc's own state.
    SnapshotDocument copy;
    const auto r = Open(copy, path);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The whole buffer is compared, ROM area included. For a 128K file this also checks which bank
    // is paged, since that decides what stands at 49152.
    QCOMPARE(copy.Buffer(), doc.Buffer());
}

} // namespace

// Qt Test calls each private slot as a test, once per row when a slot of the same name with _data
// supplies rows. Every test and row makes its own temporary directory, so they share no files and
// do not depend on their order.
class tst_memoryimage : public QObject {
    Q_OBJECT
private slots:
    // Runs before the tests. A failure here makes Qt Test skip them, so a missing tool is reported
    // once by name instead of as many odd conversion failures.
    void initTestCase()
    {
        for (const char *tool : {"snapconv", "snapdump", "tapeconv", "zmakebas"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it").arg(tool)));
    }

    void snapshotMemoryAtItsAddress_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("is128");
        // On the 48K rows this has no bank to choose and merely feeds the random seed, 1000 + 0.
        QTest::addColumn<int>("paged");
        QTest::addColumn<QString>("description");
        QTest::newRow("48K .sna") << "sna" << false << 0 << "48K memory";
        QTest::newRow("48K .z80 version 1") << "z80v1" << false << 0 << "48K memory";
        QTest::newRow("48K .z80 version 3") << "z80" << false << 0 << "48K memory";
        QTest::newRow("48K .szx") << "szx" << false << 0 << "48K memory";
        QTest::newRow("128K .sna, bank 3 paged") << "sna" << true << 3 << "128K memory";
        // Paging bank 5 is a special case: it then stands at 16384, at 49152 and again at 147456,
        // and the .sna itself holds it twice. Paging bank 2 in the last row does the same at 32768
        // and 49152.
        QTest::newRow("128K .sna, bank 5 paged") << "sna" << true << 5 << "128K memory";
        QTest::newRow("128K .z80, bank 7 paged") << "z80" << true << 7 << "128K memory";
        QTest::newRow("128K .szx, bank 0 paged") << "szx" << true << 0 << "128K memory";
        QTest::newRow("128K .szx, bank 2 paged") << "szx" << true << 2 << "128K memory";
    }
    void snapshotMemoryAtItsAddress()
    {
        QFETCH(QString, format);
        QFETCH(bool, is128);
        QFETCH(int, paged);
        QFETCH(QString, description);
        QTemporaryDir dir;
        // Seeding by the paged bank gives rows with different banks different memory, yet each row
        // gets the same bytes on every run.
        const Fixture f = MakeSnapshot(dir, format, is128, paged, 1000 + paged);
        QVERIFY(!f.path.isEmpty());
        SnapshotDocument doc;
        const auto r = Open(doc, f.path);
        QVERIFY2(r.ok, qPrintable(r.message));
        // Checked first, so that the loop below stays inside the document: 65536 bytes for 48K,
        // 196608 for 128K.
        QCOMPARE(doc.GetFileLength(), int32_t(f.expected.size()));
        // Compared by address so a fault names the first wrong one.
        for (int a = 0; a < f.expected.size(); ++a)
            if (doc.ByteAt(a) != uint8_t(f.expected[a]))
                QFAIL(qPrintable(QStringLiteral("address %1: %2, expected %3")
                                     .arg(a)
                                     .arg(doc.ByteAt(a))
                                     .arg(uint8_t(f.expected[a]))));
        QVERIFY(doc.Image());
        QCOMPARE(doc.Image()->Description(), description);
        // The caption has the file name in lower case, so Game.SZX is expected as "game.szx (128K
        // memory)".
        QCOMPARE(doc.Caption(), QFileInfo(f.path).fileName().toLower() + " (" + description + ")");
        // Loading must not count as an edit, or an untouched document would appear to have unsaved
        // changes.
        QCOMPARE(doc.IsChanged(), false);
    }

    // The rows stand on both sides of the borders: 16383 is the last ROM byte and 16384 the first
    // of RAM, while 65536 is the first byte past the processor's view on a 128K machine.
    void romIsReadOnly_data()
    {
        QTest::addColumn<bool>("is128");
        QTest::addColumn<qint64>("address");
        QTest::addColumn<bool>("writes");
        QTest::newRow("48K, address 0") << false << qint64(0) << false;
        QTest::newRow("48K, last ROM byte") << false << qint64(16383) << false;
        QTest::newRow("48K, first RAM byte") << false << qint64(16384) << true;
        QTest::newRow("48K, last byte") << false << qint64(65535) << true;
        QTest::newRow("128K, ROM") << true << qint64(1000) << false;
        QTest::newRow("128K, bank 0 in the banks") << true << qint64(65536) << true;
    }
    void romIsReadOnly()
    {
        QFETCH(bool, is128);
        QFETCH(qint64, address);
        QFETCH(bool, writes);
        QTemporaryDir dir;
        const Fixture f = MakeSnapshot(dir, QStringLiteral("szx"), is128, 0, 9);
        SnapshotDocument doc;
        QVERIFY(Open(doc, f.path).ok);
        const uint8_t before = doc.ByteAt(address);
        // Each bit is written as its opposite, so a single write let through to ROM would show. In
        // RAM the eight writes together turn 0x0f into 0xf0.
        for (int bit = 0; bit < 8; ++bit)
            doc.WriteBit(address, bit, !((before >> bit) & 1));
        // The cast matters: ~ works on int, so for 0x00 it gives -1, and not 255, until it is cut
        // back to a byte.
        QCOMPARE(doc.ByteAt(address), writes ? uint8_t(~before) : before);
        // A refused write must leave the document unchanged in its own eyes too, not just in its
        // bytes.
        QCOMPARE(doc.IsChanged(), writes);
    }

    void twoViewsOfABankAreOneMemory_data()
    {
        QTest::addColumn<int>("paged");
        QTest::addColumn<qint64>("address");
        QTest::addColumn<QList<qint64>>("places"); // every place of that byte, address included
        // Where the banks begin: byte k of bank n is at bank + n * 16384 + k. The first row thus
        // expects the byte at 16393 to be the one at 147465 as well.
        const qint64 bank = 65536;
        QTest::newRow("bank 5 through 16384") << 3 << qint64(16384 + 9) << QList<qint64>{16384 + 9, bank + 5 * 16384 + 9};
        QTest::newRow("bank 5 through the banks") << 3 << qint64(bank + 5 * 16384) << QList<qint64>{16384, bank + 5 * 16384};
        // The last byte of bank 2, at 49151 and 114687. An offset wrong by one would fall into the
        // next bank.
        QTest::newRow("bank 2 through 32768") << 3 << qint64(32768 + 16383) << QList<qint64>{32768 + 16383, bank + 2 * 16384 + 16383};
        QTest::newRow("paged bank 3 through 49152") << 3 << qint64(49152 + 1) << QList<qint64>{49152 + 1, bank + 3 * 16384 + 1};
        QTest::newRow("paged bank 3 through the banks") << 3 << qint64(bank + 3 * 16384 + 2) << QList<qint64>{49152 + 2, bank + 3 * 16384 + 2};
        // A bank the processor does not see has a single place, here 131075, so nothing in the
        // first 64K may change with it.
        QTest::newRow("bank 4, not paged") << 3 << qint64(bank + 4 * 16384 + 3) << QList<qint64>{bank + 4 * 16384 + 3};
        // Paged at 49152, bank 5 is seen twice by the processor and once in the banks: 16388,
        // 49156 and 147460 are one byte.
        QTest::newRow("bank 5 paged: three places") << 5 << qint64(49152 + 4)
                                                  << QList<qint64>{16384 + 4, 49152 + 4, bank + 5 * 16384 + 4};
    }
    void twoViewsOfABankAreOneMemory()
    {
        QFETCH(int, paged);
        QFETCH(qint64, address);
        QFETCH(QList<qint64>, places);
        QTemporaryDir dir;
        const Fixture f = MakeSnapshot(dir, QStringLiteral("sna"), true, paged, 5);
        SnapshotDocument doc;
        QVERIFY(Open(doc, f.path).ok);
        // The complement always differs from the old value, so the edit cannot go unnoticed by
        // chance.
        const uint8_t value = uint8_t(~doc.ByteAt(address));
        // One address is written; the other places have to follow without being written by the
        // test.
        SetByte(doc, address, value);
        // The whole image is walked, not just the listed places, so a copy that lands at a wrong
        // address is caught as well.
        for (int a = 0; a < doc.GetFileLength(); ++a) {
            const bool edited = places.contains(a);
            QCOMPARE(doc.ByteAt(a), edited ? value : uint8_t(f.expected[a]));
        }
    }

    void saveKeepsAllButTheEdits_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("is128");
        QTest::newRow("48K .sna") << "sna" << false;
        QTest::newRow("48K .z80") << "z80" << false;
        QTest::newRow("48K .szx") << "szx" << false;
        QTest::newRow("128K .sna") << "sna" << true;
        QTest::newRow("128K .z80") << "z80" << true;
        QTest::newRow("128K .szx") << "szx" << true;
    }
    void saveKeepsAllButTheEdits()
    {
        QFETCH(QString, format);
        QFETCH(bool, is128);
        QTemporaryDir dir;
        // Bank 1 is paged on 128K, so neither bank edited below is the one at 49152: bank 0 is
        // reached through the banks alone.
        const Fixture f = MakeSnapshot(dir, format, is128, 1, 31);
        // Taken now because the save further down overwrites this very file.
        const QStringList before = SnapDump(f.path);
        QVERIFY(!before.isEmpty());
        SnapshotDocument doc;
        QVERIFY(Open(doc, f.path).ok);
        // One edit in page 0 (49152 on 48K; through the banks on 128K), one in bank 5
        // through the processor's view; the stack at 0x8000 stays clear of both.
        const int64_t inPage0 = is128 ? 65536 + 100 : 49152 + 100;
        SetByte(doc, inPage0, uint8_t(~doc.ByteAt(inPage0)));
        // 20000 is byte 3616 of bank 5. On 128K the same byte is at 151072 in the banks, so the
        // save has to pick up an edit made through the other view.
        SetByte(doc, 20000, uint8_t(~doc.ByteAt(20000)));
        const QByteArray edited = doc.Buffer();
        QString error;
        // The target is the file the document was opened from, so this is a save in the same
        // format.
        const QByteArray file = doc.FileBytesFor(edited, f.path, &error);
        QVERIFY2(!file.isEmpty(), qPrintable(error));
        QVERIFY(WriteFile(f.path, file));

        SnapshotDocument again;
        QVERIFY(Open(again, f.path).ok);
        QCOMPARE(again.Buffer(), edited);

        // snapdump shows the same state; only the two pages edited differ, and they hold the edits.
        const QStringList after = SnapDump(f.path);
        // Equal line counts are what allow the two lists to be compared index by index below.
        QCOMPARE(after.size(), before.size());
        // snapdump numbers the pages of a 48K machine like the banks of a 128K one: page 5 is the
        // memory at 16384 and page 0 the memory at 49152. On 128K they are looked up in the banks.
        const int64_t page0 = is128 ? 65536 : 49152;
        const int64_t page5 = is128 ? 65536 + 5 * 16384 : 16384;
        for (int i = 0; i < before.size(); ++i) {
            if (before[i] == after[i])
                continue;
            // A page line ends with the SHA-1 of its 16384 bytes, so comparing the end of the line
            // shows whether the edit reached the file. A changed line of another kind, such as a
            // register, fails the test.
            if (after[i].startsWith(QLatin1String("ram_page_0 ")))
                QVERIFY(after[i].endsWith(Sha1(edited.mid(page0, 16384))));
            else if (after[i].startsWith(QLatin1String("ram_page_5 ")))
                QVERIFY(after[i].endsWith(Sha1(edited.mid(page5, 16384))));
            else
                QFAIL(qPrintable(QStringLiteral("snapdump changed: %1 -> %2").arg(before[i], after[i])));
        }
        // Without this the test would pass if snapdump saw no difference at all, since the loop
        // skips equal lines.
        QVERIFY(before != after);
    }

    void saveAsWritesTheFormatOfItsExtension_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow(".z80") << "copy.z80" << "";
        // The extension is matched whatever its case.
        QTest::newRow(".sna") << "copy.SNA" << "";
        QTest::newRow(".szx") << "copy.szx" << "";
        QTest::newRow("a tape format") << "copy.tap" << "a snapshot cannot be written as .tap; choose .z80, .szx, .sna";
        QTest::newRow(".sp, which is read only") << "copy.sp" << "a snapshot cannot be written as .sp; choose .z80, .szx, .sna";
        // The refusal quotes the extension after a full stop; with no extension nothing follows
        // it, hence "as .;".
        QTest::newRow("no extension") << "copy" << "a snapshot cannot be written as .; choose .z80, .szx, .sna";
    }
    void saveAsWritesTheFormatOfItsExtension()
    {
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const Fixture f = MakeSnapshot(dir, QStringLiteral("szx"), true, 6, 44);
        SnapshotDocument doc;
        QVERIFY(Open(doc, f.path).ok);
        // Bank 6 is paged, so bank 3 is out of the processor's view and this edit, at 114688,
        // survives only if the target format stores the unpaged banks too.
        SetByte(doc, 65536 + 3 * 16384, 0x5a);
        SavedAsOrRefused(doc, dir.filePath(target), refusal);
    }

    // A 48K .sna keeps the program counter on the stack, over the two bytes under the stack
    // pointer (0x8000 here): an edit there cannot be saved as .sna.
    void saveThatWouldChangeTheMemoryIsRefused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("edited"); // -1: nothing
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal"); // empty: written
        // Unedited memory can be saved because it came from a .sna: the two bytes on the stack
        // already hold the program counter, so writing it there changes nothing.
        QTest::newRow(".szx to .sna, unedited") << "szx" << qint64(-1) << "copy.sna" << "";
        // Of the two bytes that the program counter takes, 0x8000 and 0x8001, one was edited; the
        // other still matches, so the message counts 1 and names 32768.
        QTest::newRow(".szx to .sna, edited under the stack") << "szx" << qint64(0x8000) << "copy.sna"
                                                              << "the .sna format would change 1 of these bytes, from address 32768; choose .z80, .szx";
        QTest::newRow(".sna to .sna, edited under the stack") << "sna" << qint64(0x8001) << "copy.sna"
                                                              << "the .sna format would change 1 of these bytes, from address 32769; choose .z80, .szx";
        // 0x8002 is the first address past the program counter's two bytes, so the edit stays and
        // the save goes through.
        QTest::newRow(".sna to .sna, edited above the stack") << "sna" << qint64(0x8002) << "copy.sna" << "";
        // A .z80 file has the program counter in its header, not in memory, so the same edit is no
        // obstacle there.
        QTest::newRow(".sna to .z80, edited under the stack") << "sna" << qint64(0x8000) << "copy.z80" << "";
    }
    void saveThatWouldChangeTheMemoryIsRefused()
    {
        QFETCH(QString, source);
        QFETCH(qint64, edited);
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const Fixture f = MakeSnapshot(dir, source, false, 0, 31);
        SnapshotDocument doc;
        QVERIFY(Open(doc, f.path).ok);
        // A row with -1 skips the edit and saves the memory as it was loaded.
        if (edited >= 0)
            SetByte(doc, edited, uint8_t(~uint8_t(doc.Buffer()[edited])));
        SavedAsOrRefused(doc, dir.filePath(target), refusal);
    }

    // libspectrum's .tap writer cannot take a block of no bytes; a .tzx keeps it, and so does a
    // .tap saved in place.
    void emptyTapeBlockIsSavedAsTzxOnly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow(".tzx as .tap") << "gap.tzx" << "copy.tap" << "the .tap format cannot hold the empty blocks of this tape; choose .tzx";
        QTest::newRow(".tzx as .tzx") << "gap.tzx" << "copy.tzx" << "";
        QTest::newRow(".tap as .tzx") << "gap.tap" << "copy.tzx" << "";
        // "In place" refers to the format: the target has another name, but it is a .tap made from
        // a .tap, so the blocks need not go through libspectrum's writer.
        QTest::newRow(".tap in place") << "gap.tap" << "copy.tap" << "";
    }
    void emptyTapeBlockIsSavedAsTzxOnly()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        // The middle block is nothing but a length word of 0, without flag, payload or checksum.
        // It stands between two ordinary blocks, so losing it or misreading its length would
        // disturb what follows.
        const QList<QByteArray> blocks = {TapBlock(char(0xff), RandomBytes(20, 5)), QByteArray(2, '\0'),
                                          TapBlock(char(0xff), RandomBytes(9, 6))};
        QByteArray file = source.endsWith(".tzx") ? QByteArray("ZXTape!\x1a\x01\x14", 10) : QByteArray();
        // A standard .tzx block is the ID 0x10, the pause as a little-endian word (0x03e8 = 1000
        // ms), the length and the data. A .tap block already starts with its length word, so it
        // can follow the three bytes unchanged.
        for (const QByteArray &b : blocks)
            file += source.endsWith(".tzx") ? QByteArray("\x10\xe8\x03", 3) + b : b; // standard blocks, 1 s pause
        const QString path = dir.filePath(source);
        QVERIFY(WriteFile(path, file));
        SnapshotDocument doc;
        const auto opened = Open(doc, path);
        QVERIFY2(opened.ok, qPrintable(opened.message));
        // The image holds payloads alone: 20 + 0 + 9 bytes. The empty block adds nothing to it, so
        // the save has to learn of the block from elsewhere than the buffer.
        QCOMPARE(doc.GetFileLength(), 29);
        // An edit in the first block makes sure the file is written from the edited memory and not
        // just copied.
        SetByte(doc, 3, 0x5a);
        SavedAsOrRefused(doc, dir.filePath(target), refusal);
    }

    void tapeHoldsThePayloadsInOrder_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow(".tap from zmakebas") << "tap";
        QTest::newRow(".tzx from tapeconv") << "tzx";
    }
    void tapeHoldsThePayloadsInOrder()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const TapeFixture t = MakeTape(dir);
        QVERIFY(!t.tap.isEmpty());
        QString path = t.tap;
        if (format == QLatin1String("tzx")) {
            path = dir.filePath(QStringLiteral("Hello.tzx"));
            QVERIFY(Run(QStringLiteral("tapeconv"), {t.tap, path}));
        }
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        // In a .tap, bytes 0 and 1 are the block's length and byte 2 its flag, so the 17 header
        // bytes start at 3. The checksum at 20 is left out.
        const QByteArray programHeader = ReadFile(t.tap).mid(3, 17);
        // Lengths, flags, checksums and pauses are not part of the image; the payloads follow each
        // other without gaps.
        QCOMPARE(doc.Buffer(), programHeader + t.program + t.codeHeader + t.code);
        QCOMPARE(doc.Image()->Description(), QStringLiteral("tape data"));

        const QList<MemoryImage::Block> blocks = doc.Image()->Blocks();
        QCOMPARE(blocks.size(), 4);
        // A data block has no name of its own and takes that of the header before it.
        const QStringList names = {"Header: hello", "hello", "Header: sprites", "sprites"};
        const QList<int64_t> lengths = {17, t.program.size(), 17, 6912};
        // The expected start of each block is the sum of the lengths before it. With a program of
        // n bytes the blocks start at 0, 17, 17 + n and 34 + n.
        int64_t offset = 0;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(blocks[i].name, names[i]);
            QCOMPARE(blocks[i].offset, offset);
            QCOMPARE(blocks[i].length, lengths[i]);
            offset += lengths[i];
        }
    }

    void tapeBlockNames_data()
    {
        // Must be ten characters, so that type, name and the three words add up to the 17 bytes of
        // a header.
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<QStringList>("names");
        // The header names just the one data block after it; the third block has none before it
        // and is shown as such. The blanks that pad the name are dropped.
        QTest::newRow("named") << QByteArray("sprites   ") << QStringList{"Header: sprites", "sprites", "(no header)"};
        QTest::newRow("all blanks") << QByteArray(10, ' ')
                                    << QStringList{"Header: (no name)", "(no name)", "(no header)"};
    }

    void tapeBlockNames()
    {
        QFETCH(QByteArray, headerName);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString tap = dir.filePath(QStringLiteral("names.tap"));
        // The length word, 0x0008, agrees with the eight random bytes of the first data block
        // below.
        const QByteArray header = QByteArray(1, '\3') + headerName + QByteArray("\x08\x00\x00\x80\x00\x80", 6);
        QVERIFY(WriteFile(tap, TapBlock('\0', header) + TapBlock(char(0xff), RandomBytes(8, 3))
                                   + TapBlock(char(0xff), RandomBytes(5, 4))));
        SnapshotDocument doc;
        const auto r = Open(doc, tap);
        QVERIFY2(r.ok, qPrintable(r.message));
        QStringList got;
        for (const MemoryImage::Block &b : doc.Image()->Blocks())
            got << b.name;
        QCOMPARE(got, names);
    }

    void tapeSaveRecomputesChecksums_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow(".tap") << "tap";
        QTest::newRow(".tzx") << "tzx";
    }
    void tapeSaveRecomputesChecksums()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const TapeFixture t = MakeTape(dir);
        QString path = t.tap;
        if (format == QLatin1String("tzx")) {
            path = dir.filePath(QStringLiteral("Hello.tzx"));
            QVERIFY(Run(QStringLiteral("tapeconv"), {t.tap, path}));
        }
        // Read before the edit, as the file is written over further down.
        const QByteArray original = ReadFile(path);
        SnapshotDocument doc;
        QVERIFY(Open(doc, path).ok);
        // The tape is program header, program, code header, code, so index 3 is the code block.
        const int64_t codeStart = doc.Image()->Blocks()[3].offset;
        // Inverting the byte XORs 0xff into the block's sum, so the checksum is certain to change
        // along with it.
        SetByte(doc, codeStart + 10, uint8_t(~doc.ByteAt(codeStart + 10)));
        QString error;
        const QByteArray file = doc.FileBytesFor(doc.Buffer(), path, &error);
        QVERIFY2(!file.isEmpty(), qPrintable(error));
        // Equal sizes also keep the comparison below within both files.
        QCOMPARE(file.size(), original.size());

        // Exactly two bytes differ: the edited one and the code block's checksum, which
        // must be the XOR of the new block again.
        QList<int> differ;
        for (int i = 0; i < file.size(); ++i)
            if (file[i] != original[i])
                differ << i;
        QCOMPARE(differ.size(), 2);
        QVERIFY(WriteFile(path, file));
        SnapshotDocument again;
        QVERIFY(Open(again, path).ok);
        QCOMPARE(again.Buffer(), doc.Buffer());
        // The checksum comes after the payload, so the second difference is the checksum and the
        // first the edited byte. TapBlock works out the sum afresh from the edited payload, and
        // its last byte is that sum.
        QCOMPARE(uint8_t(file[differ[1]]), uint8_t(TapBlock(char(0xff), doc.Buffer().mid(codeStart, 6912)).back()));
        // tapeconv reads the saved tape back as a tape of the same blocks.
        QVERIFY(Run(QStringLiteral("tapeconv"), {path, dir.filePath(QStringLiteral("check.tzx"))}));
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // A compressible snapshot, so snapconv's .z80 is compressed; then cut short.
        QTemporaryDir dir;
        // This directory is gone when the function returns; the rows carry the files' bytes, and
        // the test writes them out again.
        const QString sna = dir.filePath("zeros.sna");
        // 40000 zeros and 9152 random bytes make the 49152 that a 48K .sna needs.
        WriteFile(sna, Sna48(QByteArray(40000, '\0') + RandomBytes(9152, 3)));
        const QString z80 = dir.filePath("zeros.z80");
        QVERIFY(Run("snapconv", {sna, z80}));
        const QByteArray compressed = ReadFile(z80);
        // Uncompressed, the file would hold over 49152 bytes, so this shows that the row below
        // really cuts into compressed data.
        QVERIFY(compressed.size() < 20000);
        QTest::newRow("truncated compressed .z80") << "cut.z80" << compressed.left(compressed.size() / 2)
                                                 << "the snapshot is damaged or truncated";
        const QString szx = dir.filePath("zeros.szx");
        QVERIFY(Run("snapconv", {sna, szx}));
        const QByteArray szxBytes = ReadFile(szx);
        QTest::newRow("truncated .szx") << "cut.szx" << szxBytes.left(szxBytes.size() - 100)
                                        << "the snapshot is damaged or truncated";
        // libspectrum reads a .z80 header before checking the file holds one.
        QTest::newRow(".z80 shorter than its header") << "tiny.z80" << QByteArray("junk\n")
                                                      << "the snapshot is of an unknown or unsupported kind";
        // libspectrum reads this cut-short compressed version 1 .z80 without error but without
        // memory, and then fails on saving it.
        QTest::newRow(".z80 that holds no memory")
            << "empty.z80" << QByteArray::fromHex("ff0503000880095555555555555555555555cf4e555556555555")
            << "the snapshot is damaged or truncated (memory page 0 is missing)";
        // libspectrum hands out a page of this damaged .z80 that is shorter than 16 KiB.
        QTest::newRow(".z80 with a page cut short")
            << "short.z80"
            << QByteArray::fromHex(
                                   "123407000500000002803f1104060003000200010000040800090000000136000000000000000e000000000000000000"
                                   "00000000000000df0002000000ffff0000000000000000000000000000000000000000000000140104ededff00ededff"
                                   "00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff"
                                   "00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff"
                                   "00ededff00ededff00eded5c009db2d62ac687dc4f6a185f96e36663caededff00ededff00ededff00ededff00ededff"
                                   "00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff"
                                   "00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff"
                                   "00ededff00ededff00ededff00ededff00ededff00ededff00ededd300040105ededff00ededff00ededff00ededff00"
                                   "ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00"
                                   "ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00"
                                   "ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00eded2b00ededff00"
                                   "ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00"
                                   "ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00"
                                   "eded4000400108328eb4b1a714d511add9be2f6f26be8e678427987748c42b8cfb3a54f86e8726e7ce56e9c5cda443ec"
                                   "4d5d30ed9a548e9f6e59d46e8fe1735a2c9408c6df4af000000000000000000000000000000000000000000000000000"
                                   "00000000000000000000000000000000000000000000000000000000000000000000000000000000094799fba9f1381c"
                                   "57d567bd5d7acd83681136cfe1e4d66be5a7c9e5b0f040629881324670f08e81223660a304211808e0c44611073a38fd"
                                   "47f81000000000000000b6daded89f79e6e32a2bddc3080000000000000000ededff00ededff00ededff00ededff00ed"
                                   "edff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ed"
                                   "edff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00ededff00")
            << "the snapshot is damaged or truncated (page 5 is cut short)";
        // libspectrum takes this .tap for a Warajevo tape, and its reader of those leaves a damaged
        // one unfreeable.
        QTest::newRow("tape of another format") << "other.tap" << QByteArray::fromHex("00000000000000" "34" + QByteArray(58 * 2, 'f') + "3d")
                                                << "its format is none of .z80, .szx, .sna, .sp, .snp, .tap and .tzx";
        QTest::newRow("unknown format") << "notes.txt" << QByteArray("just some words\n")
                                        << "it is not a snapshot or tape of a known format";
        // A 48K .sna is 27 header bytes and 49152 of RAM; 1000 bytes cannot be any kind of it.
        QTest::newRow(".sna of a wrong length") << "odd.sna" << QByteArray(1000, '\1')
                                                << "the snapshot is damaged or truncated";
        // The signature is followed by a single text block (ID 0x30, five characters). The tape is
        // well formed but has no payload to show.
        QTest::newRow("tape with no data block")
            << "empty.tzx" << QByteArray("ZXTape!\x1a\x01\x14\x30\x05hello", 17) << "the tape holds no data block";
        // The whole block is 304 bytes and its length word promises 302 after itself; cut at 200,
        // it ends in the middle of the payload.
        QTest::newRow("truncated .tap") << "cut.tap" << TapBlock(char(0xff), RandomBytes(300, 4)).left(200)
                                        << "the tape is damaged or truncated";
    }
    void badInputIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(WriteFile(path, bytes));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY(!r.ok);
        const QString start = QDir::toNativeSeparators(path) + " cannot be opened as a memory image: " + reason;
        // Only the start is compared, since the message may add more detail after the reason; the
        // next check wants it to end as a sentence.
        QVERIFY2(r.message.startsWith(start), qPrintable(r.message));
        QVERIFY(r.message.endsWith('.'));
        // Left as it was: nothing loaded, and the file untouched.
        QCOMPARE(doc.GetFileLength(), 0);
        QVERIFY(!doc.Image());
        QCOMPARE(ReadFile(path), bytes);
    }

    void oversizedFileIsRefusedBeforeDecoding()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.tap");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte past the limit. The size is set with resize, so the test does not have to write
        // the contents itself.
        QVERIFY(f.resize(MemoryImage::MaxFileSize + 1));
        // Closed before the document opens the same path, so that nothing is left pending in this
        // handle.
        f.close();
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY(!r.ok);
        // The reason must be the size. A complaint about a damaged tape would mean the contents
        // had been looked at first.
        QCOMPARE(r.message, QDir::toNativeSeparators(path) +
                                " cannot be opened as a memory image: it is larger than 16 MiB.");
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_memoryimage)
#include "tst_memoryimage.moc"
