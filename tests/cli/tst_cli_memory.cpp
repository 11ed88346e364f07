// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export --memory: a snapshot or tape is decoded before the view is taken, so
// every output equals the output for a flat file holding the decoded memory.
#include "ExportProgram.h"
#include "MemoryFixtures.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace MemoryFixtures;

using ExportProgram::Export;
using Result = ExportProgram::Run;

namespace {
// A 128K .szx of random banks, bank 6 paged, and the memory it opens as.
QString Szx128(const QTemporaryDir &dir, QByteArray *memory)
{
    // Bank n is banks[n], and callers reach it in the finished memory at offset 65536 + n * 16384,
    // so bank 7 starts at 180224. The fixed argument 300 goes to the fixture in place of anything
    // chosen per run.
    const QList<QByteArray> banks = RandomBanks(300);
    const QString sna = dir.filePath("source.sna");
    // The 6 here must agree with banks[6] in the expected memory below, because the paged bank is
    // what shows at 49152. The first 16384 bytes of that memory are zeros, standing where the ROM
    // would be.
    WriteFile(sna, Sna128(banks, 6));
    *memory = QByteArray(16384, '\0') + banks[5] + banks[2] + banks[6];
    // After the 64K that the processor sees come the banks again in order, so banks 5, 2 and 6
    // occur twice. The total is 65536 + 8 * 16384 = 196608 bytes.
    for (const QByteArray &b : banks)
        *memory += b;
    const QString szx = dir.filePath("Game.szx");
    // The .szx is made by the external converter snapconv. An empty string means that the
    // conversion failed, so a caller can tell that from a usable path.
    return Run("snapconv", {sna, szx}) ? szx : QString();
}
} // namespace

// Each positive test pairs a run on an encoded image with a known answer, either a second run on
// the flat memory or the exact text. The program under test is always a separate process, judged
// by exit code, output and files.
class tst_cli_memory : public QObject {
    Q_OBJECT
private slots:
    void viewAndRawOfTheDecodedMemory_data()
    {
        QTest::addColumn<QStringList>("args");
        // A width of 64 pixels is 8 bytes a line, so 10 lines give the 80 bytes that the test also
        // compares directly with the memory.
        QTest::newRow("raw, paged bank at 49152") << QStringList{"raw", "--offset", "49152", "--width", "64", "--lines", "10"};
        // 180224 is 65536 + 7 * 16384, the start of bank 7. That bank is not paged in, so it can
        // only be reached past the first 64K.
        QTest::newRow("raw, screen of bank 7") << QStringList{"raw", "--mode", "screen", "--offset", "180224"};
        QTest::newRow("view bmp, the ROM") << QStringList{"view", "--offset", "0", "--lines", "16"};
        QTest::newRow("view png, screen") << QStringList{"view", "--mode", "screen", "--offset", "16384", "--zoom", "2"};
    }
    void viewAndRawOfTheDecodedMemory()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QByteArray memory;
        const QString szx = Szx128(dir, &memory);
        QVERIFY(!szx.isEmpty());
        const QString flat = dir.filePath("memory.raw");
        QVERIFY(WriteFile(flat, memory));
        // The suffix is derived from the arguments: the row with --zoom writes .png, the other
        // view row .bmp, and the raw rows .raw. A new row has to fit this choice.
        const QString suffix = args.contains("--zoom") ? ".png" : args[0] == "raw" ? ".raw" : ".bmp";
        const QString fromImage = dir.filePath("image" + suffix);
        const QString fromFlat = dir.filePath("flat" + suffix);
        QStringList withMemory = args;
        // Index 1 is just after the command, so {"view", "--offset", ...} becomes {"view", szx,
        // "--offset", ...}.
        withMemory.insert(1, szx);
        const Result r = Export(withMemory + QStringList{"--memory", "-o", fromImage});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList plain = args;
        plain.insert(1, flat);
        QCOMPARE(Export(plain + QStringList{"-o", fromFlat}).code, 0);
        QCOMPARE(ReadFile(fromImage), ReadFile(fromFlat));
        // Equal outputs alone would not show an error common to both runs. This row is therefore
        // also held against the bytes built by the fixture, without going through the program.
        if (args[0] == "raw" && args.contains("49152"))
            QCOMPARE(ReadFile(fromImage), memory.mid(49152, 80));
    }

    // The animation is exported twice, from the .szx with --memory and from the flat file without
    // it, and the frames must match byte for byte.
    void framesOfTheDecodedSnapshot()
    {
        QTemporaryDir dir;
        QByteArray memory;
        const QString szx = Szx128(dir, &memory);
        const QString flat = dir.filePath("memory.raw");
        QVERIFY(WriteFile(flat, memory));
        AnimationSettings a;
        // This path is not meant to exist, so the frames can only come from the file given with
        // --snapshot.
        a.SnapshotFile = QStringLiteral("/nowhere/gone.szx");
        a.Width = 16;
        a.Lines = 8;
        a.Zoom = 1;
        // This is 114688, the start of bank 3, which is in none of the three banked slots of the
        // first 64K. A decoder that stopped at 64K could not supply it.
        a.Offset = 65536 + 3 * 16384;
        a.Frames = 3;
        a.Step = 16;
        a.Pause = 100;
        a.RepeatType = 1;
        // The length is that of the decoded memory, 196608, and not the size of the .szx file on
        // disk.
        a.SnapshotLength = int32_t(memory.size());
        a.Attribute = 0x38;
        const QString anm = dir.filePath("walk.anm");
        QVERIFY(WriteAnimationFile(anm, a));
        const Result r = Export({"frames", anm, "--snapshot", szx, "--memory", "-o", dir.filePath("image")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(Export({"frames", anm, "--snapshot", flat, "-o", dir.filePath("flat")}).code, 0);
        // Three names match Frames = 3, numbered from 000. For this command -o names a directory,
        // not a file.
        for (const char *name : {"frame-000.bmp", "frame-001.bmp", "frame-002.bmp"})
            QCOMPARE(ReadFile(QDir(dir.filePath("image")).filePath(name)),
                     ReadFile(QDir(dir.filePath("flat")).filePath(name)));
    }

    void infoNamesTheMachineAndTheBlocks()
    {
        QTemporaryDir dir;
        QByteArray memory;
        const QString szx = Szx128(dir, &memory);
        Result r = Export({"info", szx, "--memory"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Machine: Pentagon 128K\nMemory: 196608 bytes (128K memory)\n"));

        const QString bas = dir.filePath("hi.bas");
        WriteFile(bas, "10 PRINT \"HI\"\n");
        const QString tap = dir.filePath("hi.tap");
        QVERIFY(Run("zmakebas", {"-n", "hi", "-o", tap, bas}));
        // A block is appended without a header before it, so the listing has to cope with data
        // that has no name.
        WriteFile(tap, ReadFile(tap) + TapBlock(char(0xff), RandomBytes(100, 1)));
        const QString tzx = dir.filePath("hi.tzx");
        QVERIFY(Run("tapeconv", {tap, tzx}));
        r = Export({"info", "--memory", tzx});
        QCOMPARE(r.code, 0);
        // The columns are index, offset, length and name, and each offset is the sum of the
        // lengths before it: 0, 17, then 17 + 10 = 27. The total is 27 + 100 = 127, so the flag
        // and checksum bytes of the tape blocks are not counted.
        QCOMPARE(r.out, QStringLiteral("Machine: Tape\n"
                                       "Memory: 127 bytes (tape data)\n"
                                       "0 0 17 Header: hi\n"
                                       "1 17 10 hi\n"
                                       "2 27 100 (no header)\n"));
    }

    // libspectrum is opened only for --memory: without it the rest works and --memory says why.
    void missingLibraryIsNamed()
    {
        QTemporaryDir dir;
        // A text file under the library's own name makes loading fail even on a machine where the
        // real library is installed, once the directory is put in LD_LIBRARY_PATH.
        QVERIFY(WriteFile(dir.filePath(VYR_LIBSPECTRUM_SONAME), "not a library\n"));
        const QString z80 = dir.filePath("game.z80");
        QVERIFY(WriteFile(z80, RandomBytes(6912, 2)));
        QProcess p;
        // Starting from the system environment keeps the other variables the program may need.
        // QProcess keeps this environment for the second start too, so the flat view below also
        // runs with the unusable library.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_LIBRARY_PATH", dir.path());
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"view", z80, "--memory", "-o", dir.filePath("m.bmp")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // Only the start is compared, because the text after the last colon is the loader's own
        // reason and can vary.
        QVERIFY2(err.startsWith("vyrograph-export: " + z80 + " cannot be opened as a memory image: memory images need "
                                "the libspectrum library (" VYR_LIBSPECTRUM_SONAME "), which cannot be loaded: "),
                 qPrintable(err));
        QCOMPARE(err.count('\n'), 1);
        // Without --memory the same random bytes are viewed as a plain file, which must succeed
        // although the library cannot be loaded.
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), {"view", z80, "-o", dir.filePath("flat.bmp")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("m.bmp")));
    }

    void badInputExitsWithOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("view of a damaged .z80") << QStringList{"view", "FILE", "--memory", "-o", "OUT.bmp"}
                                                << QByteArray("junk\n") << "the snapshot is of an unknown or unsupported kind";
        // The explicit length 14 fixes how many bytes the row holds. Here the format is recognised
        // and the failure comes later, when no data block is found.
        QTest::newRow("raw of a tape with no data block")
            << QStringList{"raw", "FILE", "--memory", "-o", "OUT.raw"} << QByteArray("ZXTape!\x1a\x01\x14\x30\x02hi", 14)
            << "the tape holds no data block";
        QTest::newRow("info of a text file") << QStringList{"info", "FILE", "--memory"} << QByteArray("hello\n")
                                             << "it is not a snapshot or tape of a known format";
    }
    void badInputExitsWithOneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The command picks the extension, so the .z80 and .tzx rows fail as those formats and the
        // .txt row fails as no known format.
        const QString name = args[0] == "view" ? "bad.z80" : args[0] == "raw" ? "bad.tzx" : "bad.txt";
        const QString file = dir.filePath(name);
        QVERIFY(WriteFile(file, bytes));
        args.replaceInStrings("FILE", file);
        // OUT is replaced inside longer strings, so "OUT.bmp" becomes a path in the temporary
        // directory ending in "out.bmp". The info row has no OUT and stays as it is.
        args.replaceInStrings("OUT", dir.filePath("out"));
        const Result r = Export(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("vyrograph-export: " + file + " cannot be opened as a memory image: " + reason),
                 qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        // The input must be the only file left, which proves that a failed run leaves no partial
        // output behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }
};

QTEST_GUILESS_MAIN(tst_cli_memory)
#include "tst_cli_memory.moc"
