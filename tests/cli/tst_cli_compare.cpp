// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export diff and map: the runs of differing bytes of two files, decoded or not, and
// the map of a file built of a drawn picture, text, zeros and random bytes, each part classed
// as what it is.
#include "ExportProgram.h"
#include "MemoryFixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using ExportProgram::Export;
using MemoryFixtures::RandomBytes;
using MemoryFixtures::WriteFile;
using Result = ExportProgram::Run;

namespace {

QByteArray Flipped(QByteArray bytes, std::initializer_list<int> at)
{
    for (const int i : at)
        bytes[i] = char(bytes[i] ^ 0x81);
    return bytes;
}

// A 256 x 192 picture, 32 bytes a row from the top: a tiled floor, a wall of bricks, a row of
// one little figure, a ball and a ladder, as a game's screen or sprite sheet holds them.
QByteArray DrawnPicture()
{
    QByteArray bits(32 * 192, '\0');
    auto plot = [&](int x, int y) {
        if (x >= 0 && x < 256 && y >= 0 && y < 192)
            bits[y * 32 + x / 8] = char(bits[y * 32 + x / 8] | (0x80 >> (x % 8)));
    };
    // A figure of 16 x 16, repeated along a row.
    const quint16 figure[16] = {0x03C0, 0x07E0, 0x07E0, 0x03C0, 0x0180, 0x1FF8, 0x3FFC, 0x6DB6,
                                0x0DB0, 0x0FF0, 0x0660, 0x0C30, 0x0C30, 0x1818, 0x3C3C, 0x0000};
    for (int x0 = 0; x0 < 256; x0 += 24)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (figure[y] & (0x8000 >> x))
                    plot(x0 + x, 8 + y);
    // A ball and a ladder.
    for (int y = 30; y < 80; ++y)
        for (int x = 0; x < 256; ++x) {
            if (std::hypot(x - 70, y - 55) < 22)
                plot(x, y);
            if ((x == 180 || x == 200) || (x > 180 && x < 200 && y % 8 == 0))
                plot(x, y);
        }
    // Bricks, then floor tiles.
    const uint8_t brick[8] = {0xFF, 0x01, 0x01, 0x01, 0xFF, 0x10, 0x10, 0x10};
    const uint8_t tile[8] = {0x18, 0x3C, 0x7E, 0xDB, 0xFF, 0x24, 0x5A, 0xA5};
    for (int y = 80; y < 192; ++y)
        for (int c = 0; c < 32; ++c)
            bits[y * 32 + c] = char(y < 136 ? brick[y % 8] : tile[y % 8]);
    return bits;
}

QByteArray Text(int length)
{
    const QByteArray paragraph =
        "The lift rose slowly past the third floor, where the lights had failed, and stopped with a "
        "shudder between two landings. Nobody in it spoke. Somewhere below a door banged in the wind, "
        "and a dog began to bark, then thought better of it. The porter, who had seen everything twice, "
        "pressed the button again and waited, humming a tune from a film nobody else remembered.\n";
    QByteArray text;
    while (text.size() < length)
        text += paragraph;
    return text.left(length);
}

// The arguments with each token ("{A}") replaced by its path, as in the message.
QStringList Named(QStringList args, const QList<QPair<QString, QString>> &names, QString &message)
{
    for (const auto &[token, path] : names) {
        args.replaceInStrings(token, path);
        message.replace(token, path);
    }
    return args;
}

struct Region {
    qint64 offset;
    qint64 length;
    QString kind;
};

struct Run {
    qint64 offset;
    qint64 length;
    QString kind;
};

} // namespace

class tst_cli_compare : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    QString Write(const QString &name, const QByteArray &bytes) const
    {
        return WriteFile(Path(name), bytes) ? Path(name) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(qEnvironmentVariable("VYR_EXPORT_EXE")).isExecutable(), "VYR_EXPORT_EXE not set");
    }

    void diffRuns_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("runs");
        const QByteArray x = RandomBytes(1000, 1);
        QTest::newRow("equal") << x << x << QStringList{} << "";
        QTest::newRow("one byte") << x << Flipped(x, {100}) << QStringList{} << "100 1\n";
        QTest::newRow("runs at both ends") << x << Flipped(x, {0, 1, 2, 996, 997, 998, 999}) << QStringList{}
                                           << "0 3\n996 4\n";
        QTest::newRow("several runs, ascending") << x << Flipped(x, {500, 40, 41, 42, 43, 700, 702}) << QStringList{}
                                                 << "40 4\n500 1\n700 1\n702 1\n";
        QTest::newRow("B longer") << x << x + QByteArray(50, 'z') << QStringList{} << "1000 50\n";
        QTest::newRow("A longer") << x + QByteArray(7, '\0') << x << QStringList{} << "1000 7\n";
        QTest::newRow("the last common bytes differ too") << x << Flipped(x.left(900), {898, 899}) << QStringList{}
                                                          << "898 102\n";
        QTest::newRow("--from inside a run") << x << Flipped(x, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 600})
                                             << QStringList{"--from", "15"} << "15 5\n600 1\n";
        QTest::newRow("--from at a run") << x << Flipped(x, {10, 600}) << QStringList{"--from", "600"} << "600 1\n";
        QTest::newRow("--from past the runs") << x << Flipped(x, {10, 600}) << QStringList{"--from", "601"} << "";
        QTest::newRow("--from past both ends") << x << x + "more" << QStringList{"--from", "5000"} << "";
        QTest::newRow("one byte each") << QByteArray("a") << QByteArray("b") << QStringList{} << "0 1\n";
    }
    void diffRuns()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(QStringList, options);
        QFETCH(QString, runs);
        const QString fileA = Write("a.bin", a);
        const QString fileB = Write("b.bin", b);
        const Result r = Export(QStringList{"diff", fileA, fileB} + options);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, runs);
        // Standard output stays empty for scripts when nothing differs; standard error says so.
        const QString same = options.isEmpty() ? QStringLiteral("vyrograph-export: %1 and %2 are the same\n").arg(fileA, fileB)
                                               : QStringLiteral("vyrograph-export: %1 and %2 are the same from offset %3\n")
                                                     .arg(fileA, fileB, options.last());
        QCOMPARE(r.err, runs.isEmpty() ? same : QString());
        // The other way round, the same runs.
        QCOMPARE(Export(QStringList{"diff", fileB, fileA} + options).out, runs);
    }

    // Two snapshots of one machine, decoded: the runs are at the addresses that changed.
    void diffOfTwoMemoryImages()
    {
        const QByteArray ram = RandomBytes(49152, 2);
        QByteArray later = ram;
        for (int address : {30000, 30001, 30002, 50000})
            later[address - 16384] = char(later[address - 16384] ^ 0xFF);
        QVERIFY(WriteFile(Path("one.sna"), MemoryFixtures::Sna48(ram)));
        QVERIFY(WriteFile(Path("two.sna"), MemoryFixtures::Sna48(later)));
        QVERIFY(MemoryFixtures::Run("snapconv", {Path("one.sna"), Path("one.z80")}));
        QVERIFY(MemoryFixtures::Run("snapconv", {Path("two.sna"), Path("two.z80")}));
        Result r = Export({"diff", Path("one.z80"), Path("two.z80"), "--memory"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("30000 3\n50000 1\n"));
        r = Export({"diff", Path("one.z80"), Path("two.z80"), "--memory", "--from", "40000"});
        QCOMPARE(r.out, QString("50000 1\n"));
        // A .sna and a .z80 of the same memory are the same memory.
        r = Export({"diff", Path("one.sna"), Path("one.z80"), "--memory"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());
        // Without --memory, the files' own bytes.
        r = Export({"diff", Path("one.sna"), Path("two.sna")});
        QCOMPARE(r.out, QString("13643 3\n33643 1\n"));
    }

    void diffFromStandardInput()
    {
        const QByteArray x = RandomBytes(300, 3);
        const QString file = Write("in.bin", x);
        QProcess p;
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"diff", "-", file});
        p.write(Flipped(x, {7}));
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("7 1\n"));
    }

    // {A} and {B} stand for two files of three bytes, {EMPTY} for an empty one and {MISSING}
    // for none, in the arguments and the message alike.
    void diffErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("one file") << QStringList{"diff", "{A}"} << 2 << "diff needs two files, A and B";
        QTest::newRow("three files") << QStringList{"diff", "{A}", "{B}", "{A}"} << 2 << "unexpected argument {A}";
        QTest::newRow("standard input twice") << QStringList{"diff", "-", "-"} << 2
                                              << "- (standard input) can be only one of A and B";
        QTest::newRow("--from below 0") << QStringList{"diff", "{A}", "{B}", "--from", "-1"} << 2
                                        << "--from must be a whole number from 0 to 2147483646";
        QTest::newRow("--memory of standard input") << QStringList{"diff", "{A}", "-", "--memory"} << 2
                                                    << "--memory needs FILE by name: its name says which format it is";
        QTest::newRow("unknown option") << QStringList{"diff", "{A}", "{B}", "--width", "8"} << 2
                                        << "unknown option --width for diff (try --help)";
        QTest::newRow("B missing") << QStringList{"diff", "{A}", "{MISSING}"} << 1 << "{MISSING}: no such file";
        QTest::newRow("A empty") << QStringList{"diff", "{EMPTY}", "{B}"} << 1
                                 << "{EMPTY} is empty: it has no bytes to show.";
        QTest::newRow("no memory image")
            << QStringList{"diff", "{A}", "{B}", "--memory"} << 1
            << "{A} cannot be opened as a memory image: it is not a snapshot or tape of a known format";
    }
    void diffErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QList<QPair<QString, QString>> names{
            {"{A}", Write("a.bin", "abc")}, {"{B}", Write("b.bin", "abd")}, {"{EMPTY}", Write("empty.bin", {})},
            {"{MISSING}", Path("missing.bin")}};
        const Result r = Export(Named(args, names, message));
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, "vyrograph-export: " + message + "\n");
    }

    // Each part of the file is classed as what it is, at least 90% of its bytes, and the runs
    // cover the file once, in order, neighbours of one class joined.
    void mapClassesEachPart_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("256-byte blocks") << QStringList{};
        QTest::newRow("512-byte blocks") << QStringList{"--block", "512"};
    }
    void mapClassesEachPart()
    {
        QFETCH(QStringList, options);
        QByteArray file;
        QList<Region> regions;
        auto add = [&](const QByteArray &part, const QString &kind) {
            regions.push_back({file.size(), part.size(), kind});
            file += part;
        };
        add(DrawnPicture(), "graphics");
        add(Text(9000), "text");
        add(QByteArray(12288, '\0'), "empty");
        add(RandomBytes(10000, 4), "other");
        add(DrawnPicture(), "graphics");
        add(QByteArray(8192, char(0xE5)), "empty");
        add(Text(7000), "text");
        const Result r = Export(QStringList{"map", Write("parts.bin", file)} + options);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QList<Run> runs;
        qint64 next = 0;
        for (const QString &line : r.out.split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(' ');
            QCOMPARE(fields.size(), 3);
            const Run run{fields[0].toLongLong(), fields[1].toLongLong(), fields[2]};
            QCOMPARE(run.offset, next);
            QVERIFY(run.length > 0);
            QVERIFY2(QStringList({"empty", "text", "graphics", "other"}).contains(run.kind), qPrintable(line));
            QVERIFY(runs.isEmpty() || runs.last().kind != run.kind);
            runs << run;
            next = run.offset + run.length;
        }
        QCOMPARE(next, qint64(file.size()));
        for (const Region &region : regions) {
            qint64 right = 0;
            for (const Run &run : runs)
                if (run.kind == region.kind)
                    right += std::max<qint64>(0, std::min(run.offset + run.length, region.offset + region.length) -
                                                     std::max(run.offset, region.offset));
            QVERIFY2(right * 10 >= region.length * 9, qPrintable(QStringLiteral("%1 at %2: %3 of %4 bytes\n%5")
                                                                      .arg(region.kind)
                                                                      .arg(region.offset)
                                                                      .arg(right)
                                                                      .arg(region.length)
                                                                      .arg(r.out)));
        }
    }

    void mapOfAMemoryImage()
    {
        QVERIFY(WriteFile(Path("map.sna"), MemoryFixtures::Sna48(QByteArray(6144, char(0x55)) + Text(43008))));
        const Result r = Export({"map", Path("map.sna"), "--memory", "--block", "1024"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The ROM reads as zeros, then the screen of one byte, then the text.
        QCOMPARE(r.out, QString("0 22528 empty\n22528 43008 text\n"));
    }

    void mapErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QStringList{"map"} << 2 << "map needs a FILE";
        QTest::newRow("block too small") << QStringList{"map", "{F}", "--block", "15"} << 2
                                         << "--block must be a whole number from 16 to 1048576";
        QTest::newRow("block too large") << QStringList{"map", "{F}", "--block", "1048577"} << 2
                                         << "--block must be a whole number from 16 to 1048576";
        QTest::newRow("two files") << QStringList{"map", "{F}", "{F}"} << 2 << "unexpected argument {F}";
        QTest::newRow("missing") << QStringList{"map", "{MISSING}"} << 1 << "{MISSING}: no such file";
    }
    void mapErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QList<QPair<QString, QString>> names{{"{F}", Write("f.bin", RandomBytes(100, 5))},
                                                   {"{MISSING}", Path("missing.bin")}};
        const Result r = Export(Named(args, names, message));
        QCOMPARE(r.code, code);
        QCOMPARE(r.err, "vyrograph-export: " + message + "\n");
    }
};

QTEST_GUILESS_MAIN(tst_cli_compare)
#include "tst_cli_compare.moc"
