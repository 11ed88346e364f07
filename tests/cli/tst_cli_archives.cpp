// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export on archives: a member gives every command the plain file's output, in every
// format, flat and decoded; which member is read, with and without --member; info's listing;
// damaged, encrypted and bomb archives refused with one line and no output; and a folder of
// outputs named after the archives.
#include "../archive/ArchiveFixtures.h"
#include "ArchivePacking.h"
#include "ExportProgram.h"
#include "MemoryFixtures.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

using ArchivePacking::Files;
using ExportProgram::Export;
using MemoryFixtures::ReadFile;
using MemoryFixtures::RandomBytes;
using MemoryFixtures::WriteFile;
using Result = ExportProgram::Run;

namespace {

// A snapshot with room to compress: some random memory, the rest zeros, a word to find.
QByteArray Snapshot(quint32 seed)
{
    QByteArray ram = RandomBytes(12288, seed) + QByteArray(36864, '\0');
    ram.replace(20000, 5, "SCORE");
    return MemoryFixtures::Sna48(ram);
}

// What a run left: its exit, its two outputs and the file it wrote.
struct Outcome {
    int code;
    QString out;
    QString err;
    QByteArray written;
    bool operator==(const Outcome &) const = default;
};

// The highest any finished child's memory has been, in MiB.
qint64 ChildrenPeakMiB()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return qint64(u.ru_maxrss) / 1024;
}

} // namespace

class tst_cli_archives : public QObject {
    Q_OBJECT

    ArchivePacking::Folder m_dir;
    int m_runs = 0;

    QString Path(const QString &name) const { return m_dir.path(name); }
    QString Pack(const QString &format, const QString &name, const Files &files) { return m_dir.pack(format, name, files); }

    // Runs args with FILE replaced by file and OUT by a new output path; the output's bytes
    // (an output the run left behind) come back with the rest, the file's own name in the
    // messages made FILE, so that runs on two names compare.
    Outcome RunOn(QStringList args, const QString &file)
    {
        const QString out = Path(QStringLiteral("out%1").arg(m_runs++));
        args.replaceInStrings("FILE", file);
        args.replaceInStrings("OUT", out);
        Result r = Export(args);
        return {r.code, QString(r.out).replace(file, "FILE"), QString(r.err).replace(file, "FILE"), ReadFile(out)};
    }

    // A .z80 of a 48K snapshot with room to compress, and the memory it decodes to.
    QByteArray Z80(quint32 seed, QByteArray *memory = nullptr)
    {
        const QByteArray ram = RandomBytes(12288, seed) + QByteArray(36864, '\0');
        if (memory)
            *memory = QByteArray(16384, '\0') + ram;
        return m_dir.z80(ram, MemoryFixtures::SnaHeader());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(qEnvironmentVariable("VYR_EXPORT_EXE")).isExecutable(), "VYR_EXPORT_EXE not set");
    }

    // First, while the children's peak memory is still low: a bomb must not raise it.
    void bombsAreRefusedWithLittleMemory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        using namespace ArchiveFixtures;
        const QByteArray zeros = ZeroDeflate(BombCopies);
        const quint64 length = quint64(ZeroDeflateLength(BombCopies));
        QVERIFY(WriteFile(Path("bomb.zip"), Zip({{"bomb.sna", {}, zeros, length, 0, false},
                                                 {"readme.txt", "a game", {}, 0, 0, false}})));
        QVERIFY(WriteFile(Path("bomb.z80.gz"), Gzip(zeros, 0, length)));
        QTest::newRow("zip of 4 GiB") << "bomb.zip" << QStringList{"view", "FILE", "-o", "OUT.bmp"}
                                      << "bomb.sna in FILE is larger than 2 GiB and cannot be opened";
        QTest::newRow("zip of 4 GiB, as a memory image")
            << "bomb.zip" << QStringList{"find", "FILE", "--memory", "--text", "SCORE"}
            << "bomb.sna in FILE is larger than 16 MiB and cannot be opened";
        QTest::newRow("gzip stream, as a memory image") << "bomb.z80.gz" << QStringList{"raw", "FILE", "--memory", "-o", "OUT"}
                                                        << "bomb.z80 in FILE is larger than 16 MiB and cannot be opened";
    }
    void bombsAreRefusedWithLittleMemory()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const qint64 before = ChildrenPeakMiB();
        const Outcome o = RunOn(args, Path(name));
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err, "vyrograph-export: " + message + "\n");
        QVERIFY(o.written.isEmpty());
        const qint64 peak = ChildrenPeakMiB();
        QVERIFY2(peak < std::max<qint64>(before, 100), qPrintable(QStringLiteral("%1 MiB").arg(peak)));
    }

    // Every command reads the member as the plain file, in every format.
    void everyFormatGivesThePlainFilesOutputs_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("args");
        const QList<QStringList> commands = {
            {"view", "FILE", "--mode", "screen", "--offset", "27", "-o", "OUT.bmp"},
            {"view", "FILE", "--offset", "100", "--width", "24", "--zoom", "2", "-o", "OUT.png"},
            {"raw", "FILE", "--offset", "2000", "--width", "64", "--lines", "20", "-o", "OUT"},
            {"raw", "FILE", "--format", "c", "--width", "16", "--lines", "4", "-o", "OUT"},
            {"find", "FILE", "--text", "SCORE"},
            {"guess-width", "FILE", "--offset", "27"},
            {"map", "FILE"},
        };
        for (const QString &format : ArchivePacking::Formats())
            for (const QStringList &args : commands)
                QTest::newRow(qPrintable(format + ": " + args.join(' '))) << format << args;
    }
    void everyFormatGivesThePlainFilesOutputs()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, args);
        const QByteArray sna = Snapshot(1);
        const QString plain = Path("plain/game.sna");
        QDir().mkpath(Path("plain"));
        QVERIFY(WriteFile(plain, sna));
        // A stream holds the snapshot alone; an archive holds it with a text before it.
        const Files files = ArchivePacking::IsStream(format) ? Files{{"game.sna", sna}}
                                                             : Files{{"readme.txt", "Jet Set"}, {"game.sna", sna}};
        // Named as its member for a stream, and after it otherwise, so that a C array is named "game".
        const QString archive = Pack(format, ArchivePacking::IsStream(format) ? "packed/game.sna." + format : "packed/game." + format, files);
        QVERIFY(!archive.isEmpty());
        const Outcome fromPlain = RunOn(args, plain);
        QCOMPARE(fromPlain.code, 0);
        QCOMPARE(RunOn(args, archive), fromPlain);
        // Named, the same member.
        QCOMPARE(RunOn(args + QStringList{"--member", "game.sna"}, archive), fromPlain);
    }

    void diffOfAMemberAndItsPlainFile()
    {
        const QByteArray sna = Snapshot(2);
        QVERIFY(WriteFile(Path("diff.sna"), sna));
        const QString archive = Pack("7z", "diff.7z", {{"notes.txt", "x"}, {"diff.sna", sna}});
        Result r = Export({"diff", archive, Path("diff.sna")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, "vyrograph-export: " + archive + " and " + Path("diff.sna") + " are the same\n");
        // --member serves whichever of the two is an archive.
        r = Export({"diff", Path("diff.sna"), archive, "--member", "notes.txt"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("0 %1\n").arg(sna.size()));
        r = Export({"diff", Path("diff.sna"), Path("diff.sna"), "--member", "notes.txt"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "vyrograph-export: neither " + Path("diff.sna") + " nor " + Path("diff.sna") +
                            " is an archive; --member names a file inside one\n");
    }

    // Decoded as a memory image, the member's name says its type.
    void memoryImageInEveryFormat_data()
    {
        QTest::addColumn<QString>("format");
        for (const QString &format : ArchivePacking::Formats())
            QTest::newRow(qPrintable(format)) << format;
    }
    void memoryImageInEveryFormat()
    {
        QFETCH(QString, format);
        QByteArray memory;
        const QByteArray z80 = Z80(3, &memory);
        QVERIFY(!z80.isEmpty());
        QDir().mkpath(Path("plain"));
        const QString plain = Path("plain/game.z80");
        QVERIFY(WriteFile(plain, z80));
        const QString archive = Pack(format, "packed/game.z80." + format, {{"game.z80", z80}});
        QVERIFY(!archive.isEmpty());
        const QStringList raw{"raw", "FILE", "--memory", "--offset", "16384", "--width", "256", "--lines", "512", "-o", "OUT"};
        const Outcome fromPlain = RunOn(raw, plain);
        QCOMPARE(fromPlain.code, 0);
        QCOMPARE(fromPlain.written, memory.mid(16384, 256 / 8 * 512));
        QCOMPARE(RunOn(raw, archive), fromPlain);
        const QStringList info{"info", "FILE", "--memory"};
        QCOMPARE(RunOn(info, archive), RunOn(info, plain));
    }

    // Which member is read: --member's, else the only one, else the first Spectrum file in the
    // archive's order; with none, the run names the files.
    void whichMemberIsRead_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("read"); // the member read, or the error after "vyrograph-export: "
        const QByteArray a = RandomBytes(700, 10);
        const QByteArray b = RandomBytes(800, 11);
        const QByteArray c = RandomBytes(900, 12);
        const Files several{{"readme.txt", a}, {"b.TAP", b}, {"a.z80", c}, {"pic.scr", a}};
        QTest::newRow("the only one, whatever its name") << Files{{"pic.scr", b}} << QStringList{} << "pic.scr";
        QTest::newRow("the first Spectrum file in the archive's order") << several << QStringList{} << "b.TAP";
        QTest::newRow("--member") << several << QStringList{"--member", "a.z80"} << "a.z80";
        QTest::newRow("--member of a file of no Spectrum type") << several << QStringList{"--member", "readme.txt"}
                                                                << "readme.txt";
        QTest::newRow("in nested folders") << Files{{"games/", {}}, {"games/jet/", {}}, {"games/jet/Jet Set.sna", c},
                                                    {"games/jet/Jet Set.txt", a}}
                                           << QStringList{"--member", "games/jet/Jet Set.sna"} << "games/jet/Jet Set.sna";
        QTest::newRow("the first of nested folders") << Files{{"docs/", {}}, {"docs/read me.txt", a}, {"games/Ärger.Z80", b}}
                                                     << QStringList{} << "games/Ärger.Z80";
        QTest::newRow("spaces and letters beyond ASCII")
            << Files{{"Über Spiel – Ölfass.sna", a}, {"Ça va.txt", b}} << QStringList{"--member", "Über Spiel – Ölfass.sna"}
            << "Über Spiel – Ölfass.sna";
        QTest::newRow("no Spectrum file") << Files{{"readme.txt", a}, {"a picture.scr", b}} << QStringList{}
                                          << "ARCHIVE holds no Spectrum file (.z80 .szx .sna .sp .snp .slt .tap .tzx); "
                                             "choose one of its files with --member NAME: readme.txt, a picture.scr";
        QTest::newRow("no such member") << several << QStringList{"--member", "A.Z80"} << "ARCHIVE holds no file A.Z80";
        QTest::newRow("a folder is no member") << Files{{"games/", {}}, {"games/a.sna", a}}
                                               << QStringList{"--member", "games"} << "ARCHIVE holds no file games";
        QTest::newRow("an empty member") << Files{{"empty.sna", {}}, {"a.sna", a}} << QStringList{}
                                         << "empty.sna in ARCHIVE is empty: it has no bytes to show";
    }
    void whichMemberIsRead()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, options);
        QFETCH(QString, read);
        const QString archive = Pack("zip", QStringLiteral("choice%1.zip").arg(m_runs++), files);
        QVERIFY(!archive.isEmpty());
        const QString out = Path("choice.raw");
        QFile::remove(out);
        const Result r = Export(QStringList{"raw", archive, "--width", "8", "--lines", "500", "-o", out} + options);
        QByteArray expected;
        for (const auto &[name, bytes] : files)
            if (name == read)
                expected = bytes;
        if (expected.isEmpty()) {
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, "vyrograph-export: " + QString(read).replace("ARCHIVE", archive) + "\n");
            QVERIFY(!QFileInfo::exists(out));
        } else {
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(ReadFile(out), expected.left(500));
        }
    }

    void archivesWithNothingToRead_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty zip") << "zip" << "is an archive that holds no files";
        QTest::newRow("tar.gz of a folder") << "tar.gz" << "is an archive that holds no files";
        QTest::newRow("7z of a folder") << "7z" << "is an archive that holds no files";
    }
    void archivesWithNothingToRead()
    {
        QFETCH(QString, format);
        QFETCH(QString, message);
        const QString archive = Pack(format, "nothing." + format, format == "zip" ? Files{} : Files{{"folder/", {}}});
        QVERIFY(!archive.isEmpty());
        const QString out = Path("nothing-" + format + ".bmp");
        const Result r = Export({"view", archive, "-o", out});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "vyrograph-export: " + archive + " " + message + "\n");
        QVERIFY(!QFileInfo::exists(out));
        // info lists no file, and says nothing more.
        const Result listed = Export({"info", archive});
        QCOMPARE(listed.code, 0);
        QCOMPARE(listed.out, QString());
    }

    // A pipe is never opened to look for an archive in it: refused at once, not waited on.
    void pipesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("view") << QStringList{"view", "PIPE", "-o", "OUT.bmp"};
        QTest::newRow("--member") << QStringList{"raw", "PIPE", "--member", "a.sna", "-o", "OUT"};
        QTest::newRow("--memory") << QStringList{"find", "PIPE", "--memory", "--text", "A"};
        QTest::newRow("info") << QStringList{"info", "PIPE"};
        QTest::newRow("diff") << QStringList{"diff", "PIPE", "PIPE"};
        QTest::newRow("map") << QStringList{"map", "PIPE"};
        QTest::newRow("into a folder") << QStringList{"view", "PIPE", "PIPE", "-o", "OUT"};
    }
    void pipesAreRefusedAtOnce()
    {
        QFETCH(QStringList, args);
        const QString pipe = Path("pipe.zip");
        if (!QFileInfo::exists(pipe))
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        args.replaceInStrings("PIPE", pipe).replaceInStrings("OUT", Path("pipe-out"));
        QProcess p;
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("vyrograph-export waited on the pipe");
        }
        QVERIFY(p.exitCode() != 0);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(pipe));
    }

    void memberOfAPlainFileIsRefused()
    {
        QVERIFY(WriteFile(Path("plain.sna"), Snapshot(4)));
        const Result r = Export({"view", Path("plain.sna"), "--member", "plain.sna", "-o", Path("p.bmp")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "vyrograph-export: " + Path("plain.sna") + ": is not an archive; --member names a file inside one\n");
        QCOMPARE(Export({"view", Path("plain.sna"), "--member"}).code, 2);
    }

    void infoListsTheMembersInTheArchivesOrder()
    {
        const Files files{{"readme.txt", "hello"},
                          {"games/", {}},
                          {"games/Jet Set Willy.z80", RandomBytes(4000, 5)},
                          {"games/Ärger im Öl.tap", RandomBytes(1234, 6)},
                          {"empty.sna", {}}};
        const QString expected = "5 readme.txt\n4000 games/Jet Set Willy.z80\n1234 games/Ärger im Öl.tap\n0 empty.sna\n";
        // (7z keeps its files in an order of its own choosing.)
        for (const QString &format : {"zip", "tar.xz"}) {
            const QString archive = Pack(format, "list." + format, files);
            const Result r = Export({"info", archive});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QCOMPARE(r.out, expected);
        }
        // A stream: its one file, named after it.
        const Result r = Export({"info", Pack("bz2", "Jet.TAP.bz2", {{"x", RandomBytes(999, 7)}})});
        QCOMPARE(r.out, QString("999 Jet.TAP\n"));
    }

    void infoOfAnAnimationInAnArchive()
    {
        AnimationSettings a;
        a.SnapshotFile = QStringLiteral("jet.sna");
        a.Title = QStringLiteral("Jetman");
        a.Width = 16;
        a.Lines = 8;
        a.Zoom = 2;
        a.Frames = 4;
        a.Step = 16;
        a.Pause = 100;
        a.RepeatType = 1;
        a.SnapshotLength = 49179;
        QVERIFY(WriteAnimationFile(Path("walk.anm"), a));
        const QString archive = Pack("zip", "walk.zip", {{"anims/walk.anm", ReadFile(Path("walk.anm"))}});
        const Result plain = Export({"info", Path("walk.anm")});
        QCOMPARE(plain.code, 0);
        const Result r = Export({"info", archive, "--member", "anims/walk.anm"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, plain.out);
        const Result wrong = Export({"info", Pack("zip", "notanm.zip", {{"x.anm", "short"}}), "--member", "x.anm"});
        QCOMPARE(wrong.code, 1);
        QCOMPARE(wrong.err, "vyrograph-export: x.anm in " + Path("notanm.zip") +
                                " is not an animation file: an animation file is exactly 759 bytes long\n");
    }

    // Damaged archives: one line naming the archive and the reason, and no output.
    void damagedArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        for (const QString &format : {"zip", "7z", "tar.gz", "gz", "xz"}) {
            QTest::newRow(qPrintable(format + ", cut short")) << format << "cut" << "";
            QTest::newRow(qPrintable(format + ", bytes flipped")) << format << "flip" << "";
        }
    }
    void damagedArchivesAreRefused()
    {
        QFETCH(QString, format);
        QFETCH(QString, damage);
        const QString archive = Pack(format, "damaged." + format, {{"game.sna", Snapshot(8)}});
        QByteArray bytes = ReadFile(archive);
        if (damage == "cut") {
            bytes.truncate(bytes.size() * 2 / 3);
        } else {
            // In the compressed data, past every header.
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
        }
        QVERIFY(WriteFile(archive, bytes));
        const QString out = Path("damaged.bmp");
        const Result r = Export({"view", archive, "-o", out});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("vyrograph-export: ") && r.err.contains(archive), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(out));
    }

    void encryptedZipIsRefused()
    {
        const QString archive = Pack("encrypted zip", "locked.zip", {{"game.sna", Snapshot(9)}});
        QVERIFY(!archive.isEmpty());
        const Result r = Export({"view", archive, "-o", Path("locked.bmp")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("vyrograph-export: game.sna in " + archive + " is encrypted and cannot be opened: "),
                 qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(Path("locked.bmp")));
        // Its listing needs no key.
        QCOMPARE(Export({"info", archive}).out, QString("49179 game.sna\n"));
    }

    void standardInputMayBeAnArchive()
    {
        const QByteArray sna = Snapshot(13);
        const QString archive = Pack("tar.bz2", "stdin.tar.bz2", {{"notes.txt", "x"}, {"game.sna", sna}});
        QProcess p;
        p.setStandardInputFile(archive);
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"raw", "-", "--width", "256", "--lines", "200", "-o", "-"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), sna.left(32 * 200));
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"raw", "-", "--member", "notes.txt", "--width", "8", "--lines", "1", "-o", "-"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("x"));
    }

    // A folder of outputs: each named after its archive, as a run over it alone writes it.
    void batchNamesTheOutputsAfterTheArchives()
    {
        const QByteArray a = Snapshot(20), b = Snapshot(21), c = Snapshot(22), d = Snapshot(23);
        QDir().mkpath(Path("batch"));
        const QStringList inputs{Pack("zip", "batch/Jet.zip", {{"readme.txt", "x"}, {"jet.sna", a}}),
                                 Pack("tar.gz", "batch/manic.v2.tar.gz", {{"manic.sna", b}}),
                                 Pack("gz", "batch/atic.sna.gz", {{"x", c}}), Path("batch/plain.sna")};
        QVERIFY(WriteFile(inputs.last(), d));
        const QString dir = Path("batch-out");
        const Result r = Export(QStringList{"view"} + inputs + QStringList{"--mode", "screen", "--offset", "27", "-o", dir});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList names{"Jet.bmp", "manic.v2.bmp", "atic.bmp", "plain.bmp"};
        QStringList written = QDir(dir).entryList(QDir::Files);
        written.sort();
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(written, sorted);
        for (int i = 0; i < inputs.size(); ++i) {
            const QString alone = Path("alone.bmp");
            QCOMPARE(Export({"view", inputs[i], "--mode", "screen", "--offset", "27", "-o", alone}).code, 0);
            QCOMPARE(ReadFile(QDir(dir).filePath(names[i])), ReadFile(alone));
        }
    }

    void batchOfTwoArchivesOfOneName_data()
    {
        QTest::addColumn<QStringList>("inputs"); // each a name and its format ("" for a plain file)
        QTest::newRow("two folders") << QStringList{"x/game.zip", "zip", "y/game.zip", "zip"};
        QTest::newRow("two formats") << QStringList{"x/game.zip", "zip", "y/game.tar.xz", "tar.xz"};
        QTest::newRow("a plain file and a stream") << QStringList{"x/game.sna", "", "y/game.sna.gz", "gz"};
    }
    void batchOfTwoArchivesOfOneName()
    {
        QFETCH(QStringList, inputs);
        QStringList paths;
        for (int i = 0; i < inputs.size(); i += 2) {
            const QString name = "same/" + inputs[i];
            QString path = Path(name);
            if (inputs[i + 1].isEmpty()) {
                QDir().mkpath(QFileInfo(path).path());
                QVERIFY(WriteFile(path, Snapshot(31)));
            } else {
                path = Pack(inputs[i + 1], name, {{"game.sna", Snapshot(30)}});
            }
            QVERIFY(!path.isEmpty());
            paths << path;
        }
        const QString dir = Path("same-out");
        const Result r = Export(QStringList{"view"} + paths + QStringList{"-o", dir});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QStringLiteral("vyrograph-export: %1 and %2 would both be written to %3\n")
                            .arg(paths[0], paths[1], QDir(dir).filePath("game.bmp")));
        QVERIFY(!QFileInfo::exists(dir));
    }

    void framesFromASnapshotInAnArchive()
    {
        const QByteArray sna = Snapshot(40);
        QVERIFY(WriteFile(Path("frames.sna"), sna));
        const QString archive = Pack("7z", "frames.7z", {{"frames.txt", "x"}, {"frames.sna", sna}});
        AnimationSettings a;
        a.SnapshotFile = archive;
        a.Width = 16;
        a.Lines = 8;
        a.Zoom = 1;
        a.Offset = 20000;
        a.Frames = 3;
        a.Step = 16;
        a.Pause = 100;
        a.RepeatType = 1;
        a.SnapshotLength = int32_t(sna.size());
        a.Attribute = 0x38;
        QVERIFY(WriteAnimationFile(Path("frames.anm"), a));
        Result r = Export({"frames", Path("frames.anm"), "-o", Path("from-archive")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = Export({"frames", Path("frames.anm"), "--snapshot", Path("frames.sna"), "-o", Path("from-plain")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        for (const char *name : {"frame-000.bmp", "frame-001.bmp", "frame-002.bmp"})
            QCOMPARE(ReadFile(QDir(Path("from-archive")).filePath(name)), ReadFile(QDir(Path("from-plain")).filePath(name)));
        r = Export({"frames", Path("frames.anm"), "--snapshot", archive, "--member", "frames.txt", "-o", Path("text")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(tst_cli_archives)
#include "tst_cli_archives.moc"
