// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a memory image in its own format patches the file: an unedited save gives the file
// back byte for byte, and an edit changes the edited bytes (and a tape block's checksum, or the
// encoding of the edited page) and nothing else. tzxlist and snapdump read the results as
// outside witnesses.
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

SnapshotDocument::LoadResult Open(SnapshotDocument &doc, const QString &path)
{
    return doc.LoadMemoryImage(path, QFileInfo(path).fileName(), ConfigRecord());
}

void SetByte(SnapshotDocument &doc, int64_t address, uint8_t value)
{
    for (int bit = 0; bit < 8; ++bit)
        doc.WriteBit(address, bit, (value >> bit) & 1);
}

QByteArray Word(int v)
{
    return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff);
}

QByteArray Dword(quint32 v)
{
    return Word(int(v & 0xffff)) + Word(int(v >> 16));
}

// The offsets at which two files of one length differ.
QList<qsizetype> Differences(const QByteArray &a, const QByteArray &b)
{
    QList<qsizetype> out;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out << i;
    return out;
}

QString Sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

bool Installed(const char *tool)
{
    return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
}

// tzxlist's account of a tape, without the line naming the file.
QStringList TzxList(const QString &path)
{
    QByteArray out;
    if (!Run(QStringLiteral("tzxlist"), {path}, &out))
        return {};
    QStringList lines = QString::fromLatin1(out).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("Listing of")); });
    return lines;
}

// Saves doc in place (no dialog: the bytes a save would write) and returns them.
QByteArray SavedBytes(const SnapshotDocument &doc, const QString &path)
{
    QString error;
    const QByteArray bytes = doc.FileBytesFor(doc.Buffer(), path, &error);
    if (bytes.isEmpty())
        qWarning("%s", qPrintable(error));
    return bytes;
}

// snapdump's lines of two files must agree but for the pages listed (ram_page_N lines), which
// must hold the memory given.
void SameSnapDumpBut(const QString &before, const QString &after, const QMap<int, QByteArray> &pages)
{
    const QStringList a = SnapDump(before), b = SnapDump(after);
    QVERIFY(!a.isEmpty());
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        bool allowed = false;
        for (auto it = pages.begin(); it != pages.end(); ++it)
            if (b[i].startsWith(QStringLiteral("ram_page_%1 ").arg(it.key())))
                allowed = b[i].endsWith(Sha1(it.value()));
        QVERIFY2(allowed, qPrintable(QStringLiteral("snapdump changed: %1 -> %2").arg(a[i], b[i])));
    }
}

// ---- Tapes -------------------------------------------------------------------------------

struct Tape {
    QByteArray file;
    QList<qsizetype> payloadAt; // file offset of each data block's payload (after the flag)
    QList<qsizetype> checksumAt;
};

// A .tzx of every kind of block a tape holds around its data: a standard header named with
// all ten characters, pauses of 500 ms, 5 s and 0 (stop the tape), a glue block, a text, a
// group, a turbo block, a pure data block longer than 65535 bytes (its length needs all three
// bytes), and a block whose checksum is wrong.
Tape MakeTzx()
{
    Tape t;
    t.file = QByteArray("ZXTape!\x1a\x01\x14", 10);
    // head: the block's ID and fields up to its data; body: flag, payload and checksum.
    auto data = [&t](const QByteArray &head, const QByteArray &body) {
        t.file += head;
        t.payloadAt << t.file.size() + 1;
        t.file += body;
        t.checksumAt << t.file.size() - 1;
    };
    auto body = [](char flag, const QByteArray &payload) { return TapBlock(flag, payload).mid(2); };
    auto length3 = [](qsizetype n) { return Word(int(n & 0xffff)) + char(n >> 16); };
    const QByteArray header = QByteArray(1, '\3') + "SPRITESET1" + Word(700) + Word(32768) + Word(32768);
    data(QByteArray("\x10", 1) + Word(1000) + Word(19), body('\0', header));
    t.file += QByteArray("\x20", 1) + Word(500);
    data(QByteArray("\x10", 1) + Word(0) + Word(702), body(char(0xff), RandomBytes(700, 1)));
    t.file += QByteArray("\x20", 1) + Word(5000);
    t.file += QByteArray("\x20", 1) + Word(0);
    t.file += QByteArray("\x5a", 1) + QByteArray("XTape!\x1a\x01\x14", 9);
    t.file += QByteArray("\x30\x05", 2) + "notes";
    t.file += QByteArray("\x21\x04", 2) + "game";
    // Blocks whose length the walk must get right for the data after them to be found: a tone,
    // pulses, archive info, hardware, custom info, a signal level and a message.
    t.file += QByteArray("\x12", 1) + Word(2168) + Word(100);
    t.file += QByteArray("\x13\x03", 2) + Word(667) + Word(735) + Word(900);
    t.file += QByteArray("\x32", 1) + Word(13) + char(2) + char(0) + char(4) + "Game" + char(2) + char(4) + "1987";
    t.file += QByteArray("\x33\x02", 2) + QByteArray("\x00\x01\x00\x00\x02\x01", 6);
    t.file += QByteArray("\x35", 1) + QByteArray("POKEs           ", 16) + Dword(5) + "12345";
    t.file += QByteArray("\x2b", 1) + Dword(1) + char(1);
    t.file += QByteArray("\x31\x05\x03", 3) + "hi!";
    data(QByteArray("\x11", 1) + Word(2168) + Word(667) + Word(735) + Word(855) + Word(1710) + Word(3223) + char(8)
             + Word(1000) + length3(302),
         body(char(0xff), RandomBytes(300, 2)));
    t.file += QByteArray("\x22", 1);
    data(QByteArray("\x14", 1) + Word(855) + Word(1710) + char(8) + Word(0) + length3(70002),
         body(char(0xff), RandomBytes(70000, 3)));
    QByteArray odd = body(char(0xff), RandomBytes(40, 4));
    odd[odd.size() - 1] = char(odd.back() ^ 0x55); // a loader of its own checks this
    data(QByteArray("\x10", 1) + Word(1000) + Word(42), odd);
    return t;
}

// The XOR of a block's flag and payload: its standard checksum.
uint8_t Xor(char flag, const QByteArray &payload)
{
    uint8_t sum = uint8_t(flag);
    for (char c : payload)
        sum ^= uint8_t(c);
    return sum;
}

} // namespace

class tst_memoryimage_inplace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *tool : {"snapconv", "snapdump"})
            if (!Installed(tool))
                QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it").arg(tool)));
    }

    void tzxSaveChangesOnlyTheEdit_data()
    {
        QTest::addColumn<int>("block"); // -1: no edit
        QTest::addColumn<int>("at");    // in the block's payload
        QTest::addColumn<bool>("checksum"); // whether the block's checksum changes with it
        QTest::newRow("no edit") << -1 << 0 << false;
        QTest::newRow("the header's name") << 0 << 10 << true;
        QTest::newRow("a standard block") << 1 << 5 << true;
        QTest::newRow("the turbo block") << 2 << 299 << true;
        QTest::newRow("the pure data block, past 65535") << 3 << 69999 << true;
        QTest::newRow("a block with its own checksum") << 4 << 0 << false;
    }
    void tzxSaveChangesOnlyTheEdit()
    {
        QFETCH(int, block);
        QFETCH(int, at);
        QFETCH(bool, checksum);
        QTemporaryDir dir;
        const Tape t = MakeTzx();
        const QString path = dir.filePath(QStringLiteral("Game.tzx"));
        QVERIFY(WriteFile(path, t.file));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        const QList<MemoryImage::Block> blocks = doc.Image()->Blocks();
        QCOMPARE(blocks.size(), 5);
        QCOMPARE(blocks[0].name, QStringLiteral("Header: SPRITESET1"));
        QCOMPARE(blocks[1].name, QStringLiteral("SPRITESET1"));
        QCOMPARE(blocks[3].length, 70000);
        if (block >= 0)
            SetByte(doc, blocks[block].offset + at, uint8_t(~doc.ByteAt(blocks[block].offset + at)));

        const QByteArray saved = SavedBytes(doc, path);
        QCOMPARE(saved.size(), t.file.size());
        QList<qsizetype> expected;
        if (block >= 0)
            expected << t.payloadAt[block] + at;
        if (checksum)
            expected << t.checksumAt[block];
        QCOMPARE(Differences(t.file, saved), expected);
        if (checksum) // the checksum is the XOR of the block again
            QCOMPARE(uint8_t(saved[t.checksumAt[block]]),
                     Xor(block == 0 ? '\0' : char(0xff), doc.Buffer().mid(blocks[block].offset, blocks[block].length)));

        // tzxlist reads the same tape: every block, pause and length as before, and every
        // checksum passes or fails as it did (durations and header texts follow the data).
        if (Installed("tzxlist")) {
            const QString copy = dir.filePath(QStringLiteral("saved.tzx"));
            QVERIFY(WriteFile(copy, saved));
            auto structure = [](QStringList lines) {
                for (QString &l : lines) {
                    if (l.startsWith(QLatin1String("  Checksum:")))
                        l = l.section(QLatin1Char(' '), -1); // "(PASS)" or "(FAIL)"
                    else if (l.startsWith(QLatin1String("  Block duration")) || l.startsWith(QLatin1String("Total tape duration"))
                             || l.startsWith(QLatin1String("  Raw header")) || l.startsWith(QLatin1String("  Bytes:")))
                        l.clear();
                }
                return lines;
            };
            const QStringList before = TzxList(path), after = TzxList(copy);
            QVERIFY(!before.isEmpty());
            QCOMPARE(structure(after), structure(before));
            QVERIFY(before.contains(QStringLiteral("  Length: 500 ms")));
            QVERIFY(before.contains(QStringLiteral("  Length: 5000 ms")));
            QVERIFY(before.contains(QStringLiteral("  Bytes: \"SPRITESET1\" CODE  32768, 700")));
        }
    }

    void tapSaveChangesOnlyTheEdit()
    {
        QTemporaryDir dir;
        const QByteArray code = RandomBytes(300, 8);
        const QByteArray header = QByteArray(1, '\3') + "SPRITESET1" + Word(300) + Word(40000) + Word(32768);
        const QByteArray file = TapBlock('\0', header) + TapBlock(char(0xff), code);
        const QString path = dir.filePath(QStringLiteral("Game.tap"));
        QVERIFY(WriteFile(path, file));
        SnapshotDocument doc;
        QVERIFY(Open(doc, path).ok);
        QCOMPARE(SavedBytes(doc, path), file);
        SetByte(doc, 17 + 299, uint8_t(~doc.ByteAt(17 + 299)));
        const QByteArray saved = SavedBytes(doc, path);
        QCOMPARE(Differences(file, saved), (QList<qsizetype>{21 + 3 + 299, file.size() - 1}));
    }

    // libspectrum knows a .tzx by its signature whatever its name: one named .tap is saved as
    // the .tzx it is, not converted (which would lose its other blocks).
    void tzxNamedTapIsSavedAsTzx()
    {
        QTemporaryDir dir;
        const Tape t = MakeTzx();
        const QString path = dir.filePath(QStringLiteral("Game.tap"));
        QVERIFY(WriteFile(path, t.file));
        SnapshotDocument doc;
        QVERIFY(Open(doc, path).ok);
        QCOMPARE(SavedBytes(doc, path), t.file);
        SetByte(doc, 17 + 3, uint8_t(~doc.ByteAt(17 + 3)));
        QCOMPARE(Differences(t.file, SavedBytes(doc, path)), (QList<qsizetype>{t.payloadAt[1] + 3, t.checksumAt[1]}));
    }

    // ---- Snapshots ---------------------------------------------------------------------

    // An .szx from snapconv of mostly empty pages (so they are compressed), with a chunk no
    // program knows and a Beta 128 chunk holding a compressed custom ROM: both stay as they were.
    void szxSaveChangesOnlyTheEditedPage_data()
    {
        QTest::addColumn<bool>("is128");
        QTest::addColumn<qint64>("address"); // -1: no edit
        QTest::addColumn<int>("page");
        QTest::newRow("48K, no edit") << false << qint64(-1) << 0;
        QTest::newRow("48K, page 2") << false << qint64(40000) << 2;
        QTest::newRow("128K, no edit") << true << qint64(-1) << 0;
        QTest::newRow("128K, bank 3") << true << qint64(65536 + 3 * 16384 + 7) << 3;
        QTest::newRow("128K, bank 5 through 16384") << true << qint64(16384 + 100) << 5;
    }
    void szxSaveChangesOnlyTheEditedPage()
    {
        QFETCH(bool, is128);
        QFETCH(qint64, address);
        QFETCH(int, page);
        QTemporaryDir dir;
        const QString sna = dir.filePath(QStringLiteral("source.sna"));
        QList<QByteArray> banks;
        for (int b = 0; b < 8; ++b)
            banks << RandomBytes(64, 50 + quint32(b)) + QByteArray(16384 - 64, '\0');
        QVERIFY(WriteFile(sna, is128 ? Sna128(banks, 1) : Sna48(banks[5] + banks[2] + banks[0])));
        const QString path = dir.filePath(QStringLiteral("Game.szx"));
        QVERIFY(Run(QStringLiteral("snapconv"), {sna, path}));
        QByteArray file = ReadFile(path);
        const QByteArray rom = qCompress(RandomBytes(16384, 9), 9).mid(4);
        file += "B128" + Dword(10 + quint32(rom.size())) + Dword(2 | 32) + QByteArray("\x01\x00\x00\x01\x00\x80", 6) + rom;
        file += "ZZZZ" + Dword(33) + RandomBytes(33, 10);
        QVERIFY(WriteFile(path, file));

        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        if (address < 0) {
            QCOMPARE(SavedBytes(doc, path), file);
            return;
        }
        SetByte(doc, address, uint8_t(~doc.ByteAt(address)));
        const QByteArray saved = SavedBytes(doc, path);
        QVERIFY(!saved.isEmpty());

        // The RAMP chunk of the page is the only part that differs; it is still compressed.
        qsizetype from = -1, to = -1;
        for (qsizetype at = 8; at < file.size();) {
            const qsizetype size = qsizetype(uint8_t(file[at + 4]) | uint8_t(file[at + 5]) << 8 | uint8_t(file[at + 6]) << 16);
            if (file.mid(at, 4) == "RAMP" && uint8_t(file[at + 10]) == page) {
                from = at;
                to = at + 8 + size;
                QCOMPARE(uint8_t(file[at + 8]) & 1, 1);
            }
            at += 8 + size;
        }
        QVERIFY(from > 0);
        QCOMPARE(saved.left(from), file.left(from));
        const qsizetype tail = file.size() - to;
        QCOMPARE(saved.right(tail), file.right(tail));
        QCOMPARE(saved.mid(from, 4), QByteArray("RAMP"));
        QCOMPARE(uint8_t(saved[from + 8]) & 1, 1);

        const QString copy = dir.filePath(QStringLiteral("saved.szx"));
        QVERIFY(WriteFile(copy, saved));
        const int64_t place = is128 ? MemoryImage::BanksStart + page * 16384 : address / 16384 * 16384;
        SameSnapDumpBut(path, copy, {{page, doc.Buffer().mid(place, 16384)}});
        SnapshotDocument again;
        QVERIFY(Open(again, copy).ok);
        QCOMPARE(again.Buffer(), doc.Buffer());
    }

    // .z80 files keep every header byte, the joystick settings among them; only the edited
    // page's block is encoded again.
    void z80SaveKeepsTheHeader_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edit");
        for (const char *kind : {"version 1", "version 1, compressed", "version 3", "version 3, 55-byte header",
                                 "version 3, pages stored whole", "version 3, 128K"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, no edit").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, edited").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << true;
        }
    }
    void z80SaveKeepsTheHeader()
    {
        QFETCH(QString, kind);
        QFETCH(bool, edit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Game.z80"));
        const bool is128 = kind.endsWith(QLatin1String("128K"));
        // Pages of a few random bytes that never hold 0xED, and zeros.
        QList<QByteArray> banks;
        for (int b = 0; b < 8; ++b) {
            QByteArray head = RandomBytes(64, 70 + quint32(b));
            head.replace(char(0xED), char(0x11));
            banks << head + QByteArray(16384 - 64, '\0');
        }
        // Random pages do not compress: libspectrum stores them whole (length 0xFFFF).
        if (kind.contains(QLatin1String("whole")))
            banks = RandomBanks(80);
        QByteArray file;
        qsizetype headerEnd = 30;
        if (kind.startsWith(QLatin1String("version 1"))) {
            QByteArray h(30, '\0');
            h[0] = char(0x12);
            h[6] = char(0x00); // PC 0x8000: version 1
            h[7] = char(0x80);
            h[8] = char(0x00);
            h[9] = char(0xff);
            h[29] = char(1);
            const QByteArray ram = banks[5] + banks[2] + banks[0];
            if (kind.endsWith(QLatin1String("compressed"))) {
                h[12] = char(0x20 | (2 << 1));
                // The random heads as they are, each run of zeros as ED ED count 00.
                QByteArray packed;
                for (const QByteArray &b : {banks[5], banks[2], banks[0]}) {
                    packed += b.left(64);
                    qsizetype zeros = 16384 - 64;
                    while (zeros > 0) {
                        const int n = int(qMin<qsizetype>(zeros, 255));
                        packed += QByteArray("\xed\xed", 2) + char(n) + char(0);
                        zeros -= n;
                    }
                }
                file = h + packed + QByteArray("\x00\xed\xed\x00", 4);
            } else {
                h[12] = char(2 << 1);
                file = h + ram;
            }
        } else {
            const QString sna = dir.filePath(QStringLiteral("source.sna"));
            QVERIFY(WriteFile(sna, is128 ? Sna128(banks, 4) : Sna48(banks[5] + banks[2] + banks[0])));
            QVERIFY(Run(QStringLiteral("snapconv"), {sna, path}));
            file = ReadFile(path);
            QVERIFY(uint8_t(file[30]) == 54 || uint8_t(file[30]) == 55);
            // The Spectator flag, the user-defined joystick's keys and their names.
            file[58] = char(0x01);
            for (int i = 63; i <= 82; ++i)
                file[i] = char(0x30 + i - 63);
            if (kind.contains(QLatin1String("55")) && uint8_t(file[30]) == 54) {
                file[30] = char(55);
                file.insert(86, char(0x04)); // the last byte written to port 0x1ffd
            }
            headerEnd = 32 + uint8_t(file[30]);
            if (kind.contains(QLatin1String("whole")))
                QCOMPARE(file.mid(headerEnd, 2), QByteArray("\xff\xff", 2));
        }
        QVERIFY(WriteFile(path, file));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        if (!edit) {
            QCOMPARE(SavedBytes(doc, path), file);
            return;
        }
        const int64_t address = is128 ? MemoryImage::BanksStart + 4 * 16384 + 5000 : 32768 + 5000;
        SetByte(doc, address, 0x5a);
        const QByteArray saved = SavedBytes(doc, path);
        QVERIFY(!saved.isEmpty());
        QCOMPARE(saved.left(headerEnd), file.left(headerEnd));
        if (headerEnd > 30) {
            // Every page block but the edited one (page number 4 is 32768 on 48K; 7 is bank 4
            // on 128K) is copied as it was.
            const int editedPage = is128 ? 7 : 4;
            auto pageBlocks = [&](const QByteArray &f) {
                QList<QByteArray> list;
                for (qsizetype at = headerEnd; at + 3 <= f.size();) {
                    const qsizetype length = uint8_t(f[at]) | uint8_t(f[at + 1]) << 8;
                    const qsizetype stored = length == 0xffff ? 16384 : length;
                    list << (uint8_t(f[at + 2]) == editedPage ? QByteArray("edited") : f.mid(at, 3 + stored));
                    at += 3 + stored;
                }
                return list;
            };
            const QList<QByteArray> before = pageBlocks(file), after = pageBlocks(saved);
            QCOMPARE(before.size(), is128 ? 8 : 3);
            QCOMPARE(after, before);
        }
        const QString copy = dir.filePath(QStringLiteral("saved.z80"));
        QVERIFY(WriteFile(copy, saved));
        const int page = is128 ? 4 : 2;
        SameSnapDumpBut(path, copy, {{page, doc.Buffer().mid(address / 16384 * 16384, 16384)}});
        SnapshotDocument again;
        QVERIFY(Open(again, copy).ok);
        QCOMPARE(again.Buffer(), doc.Buffer());
    }

    // .sna and .snp files hold memory as it is: the edited byte is the only one that changes
    // (both places of a bank a 128K .sna holds twice).
    void snaAndSnpSaveInPlace_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("paged");
        QTest::addColumn<qint64>("address");
        QTest::addColumn<QList<qsizetype>>("changed");
        QTest::newRow("48K .sna") << "sna" << 0 << qint64(50000) << QList<qsizetype>{27 + 50000 - 16384};
        QTest::newRow("128K .sna, bank 6 not paged") << "sna128" << 1 << qint64(65536 + 6 * 16384 + 3)
                                                    << QList<qsizetype>{27 + 3 * 16384 + 4 + 3 * 16384 + 3};
        QTest::newRow("128K .sna, paged bank 1") << "sna128" << 1 << qint64(49152 + 9) << QList<qsizetype>{27 + 2 * 16384 + 9};
        QTest::newRow("128K .sna, bank 5 paged: held twice") << "sna128" << 5 << qint64(16384 + 1)
                                                            << QList<qsizetype>{27 + 1, 27 + 2 * 16384 + 1};
        QTest::newRow(".snp") << "snp" << 0 << qint64(65535) << QList<qsizetype>{49151};
    }
    void snaAndSnpSaveInPlace()
    {
        QFETCH(QString, format);
        QFETCH(int, paged);
        QFETCH(qint64, address);
        QFETCH(QList<qsizetype>, changed);
        QTemporaryDir dir;
        QByteArray file;
        QString path;
        if (format == QLatin1String("snp")) {
            QByteArray trailer(31, '\0');
            trailer[12] = char(0x00); // SP 0x8000
            trailer[13] = char(0x80);
            trailer[20] = char(1); // IM 1
            file = RandomBytes(49152, 3) + trailer;
            path = dir.filePath(QStringLiteral("Game.snp"));
        } else {
            file = format == QLatin1String("sna") ? Sna48(RandomBytes(49152, 4)) : Sna128(RandomBanks(20), paged);
            path = dir.filePath(QStringLiteral("Game.sna"));
        }
        QVERIFY(WriteFile(path, file));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(SavedBytes(doc, path), file);
        SetByte(doc, address, uint8_t(~doc.ByteAt(address)));
        const QByteArray saved = SavedBytes(doc, path);
        QCOMPARE(Differences(file, saved), changed);
        QCOMPARE(saved.size(), file.size());
    }

    // ---- .sp and .slt ------------------------------------------------------------------

    void spOpensAtItsAddresses_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("machine");
        QTest::newRow("48K") << 16384 << 49152 << "Spectrum 48K";
        QTest::newRow("16K") << 16384 << 16384 << "Spectrum 16K";
        QTest::newRow("a part of 16K") << 30000 << 1000 << "Spectrum 16K";
        QTest::newRow("a part of 48K") << 40000 << 25536 << "Spectrum 48K";
    }
    void spOpensAtItsAddresses()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, machine);
        QTemporaryDir dir;
        QByteArray header = QByteArray("SP") + Word(length) + Word(start);
        header += Word(0x0102) + Word(0x0304) + Word(0x0506) + Word(0x1234); // BC DE HL AF
        header += Word(0x0708) + Word(0x090a) + Word(0x1112) + Word(0x1314) + Word(0x1516) + Word(0x1718); // IX IY BC' DE' HL' AF'
        header += char(0x22);                                                // R
        header += char(0x3f);                                                // I
        header += Word(0x7ff0) + Word(0x6000) + Word(0) + char(3) + char(0); // SP PC, border 3
        header += Word(0x05);                                                // IFF1 and IFF2, IM 1
        QCOMPARE(header.size(), 38);
        const QByteArray held = RandomBytes(length, 60);
        const QByteArray file = header + held;
        const QString path = dir.filePath(QStringLiteral("Game.sp"));
        QVERIFY(WriteFile(path, file));

        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(doc.GetFileLength(), 65536);
        QCOMPARE(doc.Image()->MachineName(), machine);
        QCOMPARE(doc.Image()->Description(), QStringLiteral("48K memory"));
        QCOMPARE(doc.Buffer().mid(start, length), held);
        QCOMPARE(doc.Buffer().left(start), QByteArray(start, '\0'));
        QCOMPARE(doc.Buffer().mid(start + length), QByteArray(65536 - start - length, '\0'));
        // The bytes the file does not hold cannot be edited: a save could not keep them.
        QVERIFY(doc.Image()->IsReadOnly(start - 1));
        QVERIFY(!doc.Image()->IsReadOnly(start));
        QVERIFY(!doc.Image()->IsReadOnly(start + length - 1));
        QCOMPARE(doc.Image()->IsReadOnly(start + length), start + length < 65536);

        QCOMPARE(SavedBytes(doc, path), file);
        const int64_t edited = start + length - 1;
        SetByte(doc, edited, uint8_t(~doc.ByteAt(edited)));
        const QByteArray saved = SavedBytes(doc, path);
        QCOMPARE(Differences(file, saved), QList<qsizetype>{38 + edited - start});

        // Save As .z80 keeps the machine and the registers.
        const QString z80 = dir.filePath(QStringLiteral("copy.z80"));
        QString error;
        const QByteArray asZ80 = doc.FileBytesFor(doc.Buffer(), z80, &error);
        QVERIFY2(!asZ80.isEmpty(), qPrintable(error));
        QVERIFY(WriteFile(z80, asZ80));
        const QStringList dump = SnapDump(z80);
        for (const char *line : {"PC:  0x6000", "SP:  0x7FF0", "AF:  0x1234", "BC:  0x0102", "HL': 0x1516",
                                 "IY:  0x090A", "I:   0x3F", "R:   0x22", "IFF1:   1", "IM:     1"})
            QVERIFY2(dump.contains(QString::fromLatin1(line)), line);
        QVERIFY(dump.contains(QStringLiteral("machine: ") + machine));
        SnapshotDocument again;
        QVERIFY(Open(again, z80).ok);
        QCOMPARE(again.Buffer(), doc.Buffer());
    }

    // An .slt file is a .z80 file with level data after it: saved in place, the levels stay.
    void sltIsSavedInPlace()
    {
        QTemporaryDir dir;
        const QString sna = dir.filePath(QStringLiteral("source.sna"));
        QVERIFY(WriteFile(sna, Sna48(RandomBytes(49152, 90))));
        const QString z80 = dir.filePath(QStringLiteral("source.z80"));
        QVERIFY(Run(QStringLiteral("snapconv"), {sna, z80}));
        const QByteArray level = RandomBytes(100, 91);
        // The end of the pages, the "SLT" table (one level of 100 bytes, then its end), the data.
        const QByteArray trailer = QByteArray(3, '\0') + "SLT" + Word(1) + Word(1) + Dword(100) + QByteArray(8, '\0') + level;
        const QByteArray file = ReadFile(z80) + trailer;
        const QString path = dir.filePath(QStringLiteral("Levels.SLT"));
        QVERIFY(WriteFile(path, file));
        SnapshotDocument doc;
        const auto r = Open(doc, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(doc.Image()->WritableSuffixes().contains(QStringLiteral("slt")));
        QCOMPARE(SavedBytes(doc, path), file);
        SetByte(doc, 20000, uint8_t(~doc.ByteAt(20000)));
        const QByteArray saved = SavedBytes(doc, path);
        QVERIFY(saved.endsWith(trailer));
        QCOMPARE(saved.size(), file.size());
        QCOMPARE(Differences(file, saved).size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_memoryimage_inplace)
#include "tst_memoryimage_inplace.moc"
