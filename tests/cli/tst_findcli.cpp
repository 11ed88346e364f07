// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export find and guess-width, run as a program: what a script reads from them.
#include "ExportProgram.h"
#include "MemoryFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

using ExportProgram::Export;
using Run = ExportProgram::Run;

namespace {
// A 48K .sna whose memory holds bytes at address.
QByteArray SnaHolding(const QByteArray &bytes, int address, quint32 seed)
{
    QByteArray ram = MemoryFixtures::RandomBytes(49152, seed);
    // RAM begins at address 16384, so address 40000 is index 23616. The bytes must end by 65536,
    // or the RAM would no longer be 49152 bytes long.
    ram.replace(address - 16384, bytes.size(), bytes);
    return MemoryFixtures::Sna48(ram);
}

// A 24-pixel sprite whose rows change a pixel at a time, between random bytes from 200 on.
QByteArray SpriteBytes()
{
    // The seed is fixed, so each call returns the same bytes. guessWidth() relies on this when it
    // feeds standard input what initTestCase() wrote to sprite.raw.
    QRandomGenerator rng(3);
    QByteArray b;
    for (int i = 0; i < 200; ++i)
        b += char(rng.bounded(256));
    QByteArray row;
    for (int i = 0; i < 3; ++i)
        row += char(rng.bounded(1, 255));
    // 32 rows of 3 bytes make 96 bytes, the --length that guessWidth() passes. With the 200 bytes
    // before and 500 after, the whole is 796 bytes.
    for (int r = 0; r < 32; ++r) {
        b += row;
        const int k = int(rng.bounded(3));
        // Flipping one bit of one byte makes neighbouring rows differ by exactly one pixel. Bytes
        // 3 apart are therefore nearly equal, which is what marks the width of 24 pixels.
        row[k] = char(row[k] ^ (1 << rng.bounded(8)));
    }
    for (int i = 0; i < 500; ++i)
        b += char(rng.bounded(256));
    return b;
}
} // namespace

// The fixtures are written once by initTestCase() and then read by the tests through file names in
// their data rows. Qt Test finds a test's rows by the _data suffix, so the two names have to
// change together.
class TestFindCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void find_data();
    void find();
    void badInput_data();
    void badInput();
    void guessWidth_data();
    void guessWidth();
    void guessWidthBadInput_data();
    void guessWidthBadInput();
    void helpListsTheCommands();
    void matchesAreWrittenAsFound();
    void fullStandardOutputEndsTheSearch();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // FILE of a row: "-" stays standard input, any other name is in m_dir.
    QString fileOf(const QString &name) const;
    // The directory is shared by all the tests and is deleted with its files when this object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes; // m_file's
};

// A name without a fixture, such as "none.z80", still gives a path in m_dir, which is how the rows
// for missing files work.
QString TestFindCli::fileOf(const QString &name) const
{
    return name == QLatin1String("-") ? name : QDir(m_dir.path()).filePath(name);
}

QString TestFindCli::write(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(m_dir.path()).filePath(name);
    QFile f(path);
    // A short write counts as a failure too. qFatal ends the whole run, since QVERIFY cannot be
    // used in a function that returns a value and later tests would be meaningless without the
    // fixture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

void TestFindCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 3C 42 at 0, 4 and 9 (the last at the very end); "PRINT" with bit 7 on its T at 12.
    QByteArray b = QByteArray::fromHex("3c4200813c42ff81003c42");
    // The first word, with bit 7 set on its last letter, starts at 13 and the plain one at 18. The
    // final 3C 42 is at 23, so the file is 25 bytes long. Rows here and in the error tests depend
    // on these numbers, so a change to the bytes means changing them too.
    b += QByteArray::fromHex("0000") + QByteArray("PRIN") + char('T' | 0x80) + QByteArray("PRINT");
    b += QByteArray::fromHex("3c42");
    m_bytes = b;
    m_file = write(QStringLiteral("game.sna"), b);

    // In a snapshot's memory: DE AD BE EF ?? 01 at 40000 and 60000, "SCORE" at 50000.
    QByteArray ram = MemoryFixtures::RandomBytes(49152, 21);
    ram.replace(40000 - 16384, 6, QByteArray::fromHex("deadbeef7701"));
    ram.replace(50000 - 16384, 5, QByteArray("SCORE"));
    ram.replace(60000 - 16384, 6, QByteArray::fromHex("deadbeef0001"));
    write(QStringLiteral("memory.sna"), MemoryFixtures::Sna48(ram));
    write(QStringLiteral("sprite.raw"), SpriteBytes());
    // The sprite data begins 200 bytes into SpriteBytes(), so in memory the sprite itself is at
    // 40200.
    write(QStringLiteral("sprite.sna"), SnaHolding(SpriteBytes(), 40000, 22));
}

void TestFindCli::find_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("hex") << "game.sna" << QStringList{"--hex", "3C 42"} << "0\n4\n9\n23\n";
    QTest::newRow("wildcard") << "game.sna" << QStringList{"--hex", "3C 42 ?? 81"} << "0\n4\n";
    // The starting offset is inclusive, so the match at 4 itself is still reported.
    QTest::newRow("from") << "game.sna" << QStringList{"--hex", "3C 42", "--from", "4"} << "4\n9\n23\n";
    // A start beyond the 25 bytes is no error for find, only a search without matches. guess-width
    // refuses such an offset.
    QTest::newRow("from past the end") << "game.sna" << QStringList{"--from", "1000", "--hex", "3C"} << "";
    QTest::newRow("text with a bit-7 ending") << "game.sna" << QStringList{"--text", "PRINT"} << "13\n18\n";
    QTest::newRow("no match prints nothing") << "game.sna" << QStringList{"--hex", "DE AD"} << "";
    // "-" is standard input, here game.sna's bytes.
    QTest::newRow("standard input") << "-" << QStringList{"--hex", "3C 42"} << "0\n4\n9\n23\n";
    // Starting at 14 is one byte into the first word, so only the second, at 18, is left.
    QTest::newRow("standard input, text from") << "-" << QStringList{"--from", "14", "--text", "PRINT"} << "18\n";
    // The offsets of a 48K memory image are Spectrum addresses.
    QTest::newRow("memory image") << "memory.sna" << QStringList{"--memory", "--hex", "DE AD BE EF ?? 01"}
                                  << "40000\n60000\n";
    // Starting one byte after the first match drops 40000 and keeps 60000. The option order
    // differs from the row above, so --memory is also accepted last.
    QTest::newRow("memory image from") << "memory.sna" << QStringList{"--hex", "DE AD BE EF ?? 01", "--from", "40001", "--memory"}
                                       << "60000\n";
    QTest::newRow("memory image text") << "memory.sna" << QStringList{"--text", "SCORE", "--memory"} << "50000\n";
    // In the file, the RAM follows a 27-byte header, so address 50000 lies at 50000 - 16384 + 27 =
    // 33643.
    QTest::newRow("the file itself without --memory") << "memory.sna" << QStringList{"--text", "SCORE"}
                                                      << QString::number(50000 - 16384 + 27) + "\n";
}

void TestFindCli::find()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    // m_bytes is passed as standard input only for the "-" rows, so both forms search the same
    // data and can expect the same offsets.
    const Run r = Export(QStringList{"find", fileOf(file)} + args, QString(), file == "-" ? m_bytes : QByteArray());
    // Standard error is compared first, so that a failing run shows its message rather than just
    // an exit code.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, out);
}

void TestFindCli::badInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("args");
    // In these rows 2 goes with arguments that are refused, including a pattern longer than its
    // input, and 1 with input that cannot be opened as asked or is empty.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty hex") << "game.sna" << QByteArray() << QStringList{"--hex", ""} << 2 << "--hex: The pattern is empty";
    QTest::newRow("empty text") << "game.sna" << QByteArray() << QStringList{"--text", ""} << 2 << "--text: The pattern is empty";
    QTest::newRow("odd digits") << "game.sna" << QByteArray() << QStringList{"--hex", "3C 4"} << 2
                                << "--hex: Odd number of hex digits: each byte takes two";
    // Characters are counted from 1 and spaces count: in "3C ZZ" the first Z is the fourth.
    QTest::newRow("not hex") << "game.sna" << QByteArray() << QStringList{"--hex", "3C ZZ"} << 2 << "--hex: Not a hex digit: \"Z\" at character 4";
    // The first character is a digit in Unicode but not in ASCII, so a general digit test would
    // let it through.
    QTest::newRow("not ASCII") << "game.sna" << QByteArray() << QStringList{"--hex", QStringLiteral("\u0663C")} << 2
                               << QStringLiteral("--hex: Not a hex digit: \"\u0663\" at character 1");
    QTest::newRow("longer than the file") << "game.sna" << QByteArray() << QStringList{"--text", QString(40, QLatin1Char('x'))} << 2
                                          << "The pattern is longer than the file: 40 bytes, the file 25";
    QTest::newRow("not Latin-1") << "game.sna" << QByteArray() << QStringList{"--text", QStringLiteral("\u20ac")} << 2
                                 << QStringLiteral("--text: The text takes Latin-1 characters only, not \"\u20ac\"");
    QTest::newRow("no pattern") << "game.sna" << QByteArray() << QStringList{} << 2 << "find needs either --hex or --text";
    QTest::newRow("both patterns") << "game.sna" << QByteArray() << QStringList{"--hex", "3C", "--text", "A"} << 2
                                   << "find needs either --hex or --text";
    QTest::newRow("hex without value") << "game.sna" << QByteArray() << QStringList{"--hex"} << 2 << "--hex needs a value";
    QTest::newRow("bad from") << "game.sna" << QByteArray() << QStringList{"--hex", "3C", "--from", "-1"} << 2
                              << "--from must be a whole number from 0 to 2147483646";
    QTest::newRow("unknown option") << "game.sna" << QByteArray() << QStringList{"--hex", "3C", "--width", "8"} << 2
                                    << "unknown option --width for find (try --help)";
    // game.sna has the extension of a snapshot but only 25 bytes, so decoding fails. The %1 is
    // filled in with the file's path by badInput().
    QTest::newRow("memory image of a flat file") << "game.sna" << QByteArray() << QStringList{"--hex", "3C", "--memory"}
                                                 << 1 << "%1 cannot be opened as a memory image: the snapshot is damaged or truncated (unknown length)";
    QTest::newRow("memory image from standard input") << "-" << QByteArray("x") << QStringList{"--memory", "--hex", "3C"}
                                                      << 2 << "--memory needs FILE by name: its name says which format it is";
    QTest::newRow("empty standard input") << "-" << QByteArray() << QStringList{"--hex", "3C"} << 1
                                          << "standard input is empty: it has no bytes to show";
    QTest::newRow("longer than standard input") << "-" << QByteArray("abc") << QStringList{"--text", "abcd"} << 2
                                                << "The pattern is longer than the file: 4 bytes, the file 3";
}

void TestFindCli::badInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run r = Export(QStringList{"find", fileOf(file)} + args, QString(), input);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QString());
    // The path is inserted only where the row has %1, because QString::arg() warns when there is
    // no marker to replace. The closing newline in the comparison makes the message exactly one
    // line.
    QCOMPARE(r.err, QStringLiteral("vyrograph-export: %1\n").arg(message.contains(QLatin1String("%1")) ? message.arg(fileOf(file)) : message));

    // This check does not depend on the row and is repeated with each one: a missing file gives
    // code 1 and nothing on standard output.
    const Run missing = Export({"find", QDir(m_dir.path()).filePath("nothing.sna"), "--hex", "3C"});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.out, QString());
}

void TestFindCli::guessWidth_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QStringList>("memory");
    QTest::newRow("file") << "sprite.raw" << "200" << QStringList{};
    QTest::newRow("standard input") << "-" << "200" << QStringList{};
    // The offset is the address 40000 + 200, since --memory makes offsets count from address 0 and
    // not from the start of the file.
    QTest::newRow("memory image, at its address") << "sprite.sna" << "40200" << QStringList{"--memory"};
}

void TestFindCli::guessWidth()
{
    QFETCH(QString, file);
    QFETCH(QString, offset);
    QFETCH(QStringList, memory);
    const QByteArray input = file == "-" ? SpriteBytes() : QByteArray();
    // A length of 96 covers the 32 sprite rows and none of the random bytes around them.
    const Run r = Export(QStringList{"guess-width", fileOf(file), "--offset", offset, "--length", "96"} + memory, QString(), input);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // The best guess has to come first: 24 pixels, the 3 bytes of a row, with a score from 0 up to
    // but not including 1.
    QVERIFY2(lines[0].startsWith(QLatin1String("24 0.")), qPrintable(r.out));
    // Lines are a width, one space and a score with three decimals. The pattern allows a minus
    // sign, as the lower guesses may score below zero.
    for (const QString &line : lines)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ -?\\d\\.\\d{3}$")).match(line).hasMatch(), qPrintable(line));
    // The default length reaches into the random bytes and still finds it.
    QVERIFY(Export(QStringList{"guess-width", fileOf(file), "--offset", offset} + memory, QString(), input)
                .out.startsWith(QLatin1String("24 ")));
}

void TestFindCli::guessWidthBadInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Offset 25 is one past the last byte of the 25-byte file and is refused as an argument. The
    // next row's 24 is a valid offset but leaves a single byte, so it fails with code 1 instead.
    QTest::newRow("offset past the end") << "game.sna" << QStringList{"--offset", "25"} << 2
                                         << "--offset must be less than the file's length, 25";
    QTest::newRow("last byte only") << "game.sna" << QStringList{"--offset", "24"} << 1 << "%1: fewer than 2 bytes from offset 24 to guess a width from";
    QTest::newRow("length too small") << "game.sna" << QStringList{"--length", "1"} << 2
                                      << "--length must be a whole number from 2 to 2147483647";
    QTest::newRow("hex is for find") << "game.sna" << QStringList{"--hex", "3C"} << 2 << "unknown option --hex for guess-width (try --help)";
    // Although the RAM of a 48K snapshot is 49152 bytes, the length here is 65536, because the
    // decoded memory includes the 16384 bytes below it.
    QTest::newRow("offset past the memory") << "memory.sna" << QStringList{"--memory", "--offset", "65536"} << 2
                                            << "--offset must be less than the file's length, 65536";
    QTest::newRow("memory image from standard input") << "-" << QStringList{"--memory"} << 2
                                                      << "--memory needs FILE by name: its name says which format it is";
    QTest::newRow("empty standard input") << "-" << QStringList{} << 1
                                          << "standard input is empty: it has no bytes to show";
    QTest::newRow("missing memory image") << "none.z80" << QStringList{"--memory"} << 1 << "%1: no such file";
}

void TestFindCli::guessWidthBadInput()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // No standard input is supplied, which is what the "-" row for empty input relies on.
    const Run r = Export(QStringList{"guess-width", fileOf(file)} + args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("vyrograph-export: %1\n").arg(message.contains(QLatin1String("%1")) ? message.arg(fileOf(file)) : message));
}

void TestFindCli::helpListsTheCommands()
{
    const Run r = Export({"--help"});
    QCOMPARE(r.code, 0);
    // These are exact substrings of the help text, so a change in its wording or spacing has to be
    // made here as well.
    QVERIFY(r.out.contains(QLatin1String("vyrograph-export find FILE (--hex \"3C 42 ?? 81\" | --text WORD) [--from OFFSET]")));
    QVERIFY(r.out.contains(QLatin1String("vyrograph-export guess-width FILE [--offset N] [--length BYTES]")));
    QVERIFY(r.out.contains(QLatin1String("vyrograph-export info ANIM.anm")));
    QVERIFY(r.out.contains(QLatin1String("--memory (view, raw, frames, info, find, guess-width, diff, map)")));
}

// A pattern that matches at every byte of a big file: every offset is written, in order, and
// the program's peak memory stays near the file's own size, where a list of the matches
// would take many times it. The lines are counted by wc, so this test holds none either.
void TestFindCli::matchesAreWrittenAsFound()
{
    // This is 16 MiB, or 16777216 matches for a one-byte pattern. Kept as 8-byte offsets they
    // would take 128 MiB, more than the bound checked below.
    const qint64 size = qint64(16) << 20;
    const QString zeros = QDir(m_dir.path()).filePath(QStringLiteral("zeros.bin"));
    {
        QFile f(zeros);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(size)); // sparse: no bytes written
    }
    QProcess p;
    // The program and the file arrive as $0 and $1, so their paths need no escaping in the script.
    // sed prints the first line, the last line and the last line's number, and so never has to
    // keep the whole output.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" find \"$1\" --hex 00 | sed -n '1p;$p;$='"),
                                   qEnvironmentVariable("VYR_EXPORT_EXE"), zeros});
    QVERIFY(p.waitForFinished(300000));
    QCOMPARE(p.exitCode(), 0);
    // The shell's exit code is that of sed, the last command in the pipe. An error in find would
    // therefore show here or in the output, not in the code checked above.
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()), QString());
    // The first offset, the last, and how many lines.
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()),
             QStringLiteral("0\n%1\n%2\n").arg(size - 1).arg(size));
    // The figure covers children that have ended and been waited for, and it is the highest so
    // far. Processes run by earlier tests count too, so they must also stay below the bound.
    rusage children{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &children), 0);
    // Linux reports ru_maxrss in units of 1024 bytes. The limit that follows is 16 + 96 = 112 MiB.
    const qint64 peak = qint64(children.ru_maxrss) * 1024; // the largest child's, this one's
    QVERIFY2(peak < size + (qint64(96) << 20), qPrintable(QStringLiteral("peak %1 bytes").arg(peak)));
    QFile::remove(zeros);
}

// Standard output that takes nothing ends the search at once with the reason.
void TestFindCli::fullStandardOutputEndsTheSearch()
{
    const QString zeros = write(QStringLiteral("zeros.bin"), QByteArray(1 << 20, '\0'));
    QProcess p;
    // On Linux each write to /dev/full fails with "No space left on device", which stands in for a
    // full disk.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {QStringLiteral("find"), zeros, QStringLiteral("--hex"), QStringLiteral("00")});
    QVERIFY(p.waitForFinished(60000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()),
             QStringLiteral("vyrograph-export: standard output could not be written: No space left on device\n"));
    QFile::remove(zeros);
}

// The tests run under a QCoreApplication, so no display is needed. The .moc include after this
// line is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFindCli)
#include "tst_findcli.moc"
