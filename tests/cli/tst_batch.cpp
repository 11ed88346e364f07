// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export over many files at once, standard input and output, and what the
// program links: every output must be the file a run over that one file writes.
#include "ExportProgram.h"
#include "MemoryFixtures.h"
#include "TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

using ExportProgram::Export;
using Run = ExportProgram::Run;
using MemoryFixtures::RandomBytes;

namespace {
// Hidden entries are listed too, so a staged file or folder left behind under a dot name shows up
// in the comparisons. A folder that does not exist gives an empty list, the same as an empty one.
QStringList Listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The sandbox's inputs: snapshots of different lengths and contents, and one in a sub-folder.
void WriteInputs(const TestEnv &env)
{
    env.writeFile("a.sna", RandomBytes(6912, 1));
    env.writeFile("b.scr", RandomBytes(9000, 2));
    // Two dots and 300 bytes: the output name must lose .z80 alone and become c.v2.bmp, and an
    // offset of 400 lies past the end of this file while the other non-empty inputs are long
    // enough for it.
    env.writeFile("c.v2.z80", RandomBytes(300, 3));
    env.writeFile("plain", RandomBytes(7000, 4));
    env.writeFile("empty.sna", QByteArray());
    QDir(env.dir()).mkdir("sub");
    // Same file name as a.sna one level up, so both lead to out/a.bmp when given together.
    env.writeFile("sub/a.sna", RandomBytes(6912, 5));
    QDir(env.dir()).mkdir("folder.sna");
}
} // namespace

class tst_batch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the tests that follow, so a missing program
        // is reported once rather than in every row.
        QVERIFY2(QFileInfo(qEnvironmentVariable("VYR_EXPORT_EXE")).isExecutable(), "VYR_EXPORT_EXE not set");
    }

    // Each FILE becomes DIR/<its name without the last extension>.<format>, byte for byte the
    // file a run over that FILE alone writes.
    void namesAndContents_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        const QStringList view{"--mode", "screen"};
        QTest::newRow("bitmaps") << "view" << QStringList{"a.sna", "b.scr", "c.v2.z80", "plain"} << "out" << view
                                 << QStringList{"a.bmp", "b.bmp", "c.v2.bmp", "plain.bmp"};
        // Neither x nor x/y exists beforehand, and the second input is given by a path with
        // folders in it: the output takes its last part alone, b.scr, and becomes x/y/b.png.
        QTest::newRow("png into new folders") << "view" << QStringList{"a.sna", "sub/../b.scr"} << "x/y"
                                              << QStringList{"--format", "png", "--zoom", "2"}
                                              << QStringList{"a.png", "b.png"};
        QTest::newRow("raw") << "raw" << QStringList{"a.sna", "b.scr"} << "out"
                             << QStringList{"--width", "24", "--columns", "3", "--lines", "50"}
                             << QStringList{"a.raw", "b.raw"};
        // The slash at the end says that made is a folder, although it does not exist yet and
        // there is a single FILE.
        QTest::newRow("one file into a folder") << "view" << QStringList{"b.scr"} << "made/" << QStringList{"--zoom", "4"}
                                                << QStringList{"b.bmp"};
        QTest::newRow("one at a time") << "view" << QStringList{"a.sna", "b.scr", "plain"} << "out"
                                       << QStringList{"-j", "1", "--mode", "text", "--upside-down"}
                                       << QStringList{"a.bmp", "b.bmp", "plain.bmp"};
        QTest::newRow("more threads than files") << "raw" << QStringList{"a.sna", "plain"} << "out"
                                                 << QStringList{"-j", "7"} << QStringList{"a.raw", "plain.raw"};
    }
    void namesAndContents()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, files);
        QFETCH(QString, dir);
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        TestEnv env;
        WriteInputs(env);
        const Run r = Export(QStringList{command} + files + QStringList{"-o", dir} + options, env.dir());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString()); // no progress line when standard error is not a terminal
        QCOMPARE(Listing(env.path(dir)), expected);
        for (int i = 0; i < files.size(); ++i) {
            // The extension comes from the expected name, and with it the format of the single
            // run: a.png leads to single.png.
            const QString single = "single." + QFileInfo(expected[i]).suffix();
            // The single output is written again in each round, so it has to be compared before
            // the next file's run replaces it.
            const QStringList args = QStringList{command, files[i], "-o", single} + options;
            QStringList plain = args;
            // -j and --format are taken out together with their values, two entries each. The
            // thread count must make no difference to the bytes, and the format follows from the
            // name: the png row runs as view a.sna -o single.png --zoom 2.
            const int j = int(plain.indexOf("-j"));
            if (j >= 0)
                plain.remove(j, 2);
            const int f = int(plain.indexOf("--format"));
            if (f >= 0)
                plain.remove(f, 2);
            QCOMPARE(Export(plain, env.dir()).code, 0);
            // A plain == with the file name as message: a mismatch names the file instead of
            // printing picture bytes.
            QVERIFY2(env.readFile(QDir(dir).filePath(expected[i])) == env.readFile(single), qPrintable(expected[i]));
        }
    }

    // A failing file is named, the others are still written, and the run ends with status 1.
    void failingFilesAmongGoodOnes_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("messages");
        // The test adds --offset 400. a.sna and b.scr are longer than that, so the three failures
        // come from the other files themselves; the closing count is out of all five.
        QTest::newRow("missing, empty and a folder") << QStringList{"a.sna", "none.sna", "empty.sna", "folder.sna", "b.scr"}
                                                     << QStringList{"a.bmp", "b.bmp"}
                                                     << QStringList{"none.sna: no such file", "empty.sna is empty",
                                                                    "folder.sna is a folder", "3 of 5 files failed"};
        // c.v2.z80 has 300 bytes, so its highest offset is 299 and 400 is refused. The range is
        // worked out for each file: a.sna with 6912 bytes passes.
        QTest::newRow("offset past a short file") << QStringList{"a.sna", "c.v2.z80"} << QStringList{"a.bmp"}
                                                  << QStringList{"c.v2.z80: --offset must be a whole number from 0 to 299",
                                                                 "1 of 2 files failed"};
    }
    void failingFilesAmongGoodOnes()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, written);
        QFETCH(QStringList, messages);
        TestEnv env;
        WriteInputs(env);
        const Run r = Export(QStringList{"view"} + files + QStringList{"-o", "out", "--offset", "400"}, env.dir());
        QCOMPARE(r.code, 1);
        QCOMPARE(Listing(env.path("out")), written);
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        // One line for each failed file and one for the count, nothing more. The failures may come
        // in any order, as files can be converted at the same time; the count has to be the last
        // line.
        QCOMPARE(lines.size(), messages.size());
        for (const QString &line : lines)
            QVERIFY2(line.startsWith("vyrograph-export: "), qPrintable(line));
        for (const QString &m : messages)
            QVERIFY2(r.err.contains(m), qPrintable(r.err));
        QVERIFY(lines.last().endsWith(messages.last()));
    }

    // Refused before any file is read or written: status 2 and one line.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("same name twice") << QStringList{"view", "a.sna", "sub/a.sna", "-o", "out"}
                                         << "a.sna and sub/a.sna would both be written to out/a.bmp";
        QTest::newRow("same file twice") << QStringList{"raw", "b.scr", "b.scr", "-o", "out"} << "would both be written";
        // a.z80 does not exist in the sandbox. The clash is found from the names alone, before the
        // program looks for the files.
        QTest::newRow("names differing in the extension") << QStringList{"view", "a.sna", "a.z80", "-o", "out"}
                                                          << "would both be written to out/a.bmp";
        QTest::newRow("-o names one picture") << QStringList{"view", "a.sna", "b.scr", "-o", "out.png"}
                                              << "unexpected argument b.scr";
        QTest::newRow("standard input among files") << QStringList{"view", "a.sna", "-", "-o", "out"}
                                                    << "- (standard input) can only be converted alone";
        QTest::newRow("standard input into a folder") << QStringList{"view", "-", "-o", "out/"} << "give -o FILE";
        QTest::newRow("several files to standard output") << QStringList{"raw", "a.sna", "b.scr", "-o", "-"}
                                                          << "-o - (standard output) takes one FILE";
        QTest::newRow("format and name disagree") << QStringList{"view", "a.sna", "-o", "a.png", "--format", "bmp"}
                                                  << "-o names a .png file but --format is bmp";
        QTest::newRow("raw takes raw") << QStringList{"raw", "a.sna", "-o", "out", "--format", "bmp"}
                                       << "--format must be raw, defb or c for raw";
        QTest::newRow("format gif") << QStringList{"view", "a.sna", "b.scr", "-o", "out", "--format", "gif"}
                                    << "--format must be bmp, png or sheet";
        QTest::newRow("no threads") << QStringList{"view", "a.sna", "b.scr", "-o", "out", "-j", "0"}
                                    << "-j must be a whole number from 1 to 256";
        // x.raw in sub would be written to sub/x.raw, which is itself. a.sna would go to sub/a.raw
        // without a clash, yet the whole run is refused.
        QTest::newRow("an output is an input") << QStringList{"raw", "a.sna", "sub/x.raw", "-o", "sub"}
                                               << "sub/x.raw: is one of the inputs";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        TestEnv env;
        WriteInputs(env);
        env.writeFile("sub/x.raw", "kept");
        const QStringList before = Listing(env.dir());
        const Run r = Export(args, env.dir());
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(Listing(env.dir()), before);
        QCOMPARE(Listing(env.path("sub")), QStringList({"a.sna", "x.raw"}));
        QCOMPARE(env.readFile("sub/x.raw"), QByteArray("kept"));
    }

    // "-" reads standard input and "-o -" writes standard output: the bytes a file run writes.
    void standardStreams_data()
    {
        // The test reads the input from args[1] and the output from args[3], so a row has to keep
        // the shape command, FILE, -o, OUT, options.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::newRow("bitmap out") << QStringList{"view", "a.sna", "-o", "-", "--zoom", "2"} << "bmp";
        QTest::newRow("png out") << QStringList{"view", "a.sna", "-o", "-", "--format", "png"} << "png";
        QTest::newRow("raw out") << QStringList{"raw", "b.scr", "-o", "-", "--columns", "2"} << "raw";
        QTest::newRow("bitmap in") << QStringList{"view", "-", "-o", "in.bmp", "--mode", "screen"} << "bmp";
        QTest::newRow("raw in and out") << QStringList{"raw", "-", "-o", "-", "--width", "40"} << "raw";
    }
    void standardStreams()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        TestEnv env;
        WriteInputs(env);
        // For - the bytes of a.sna are fed in, and the run it is compared with reads a.sna by
        // name.
        const QString input = args[1] == "-" ? QStringLiteral("a.sna") : args[1];
        const bool toStdout = args[3] == "-";
        const Run r = Export(args, env.dir(), args[1] == "-" ? env.readFile(input) : QByteArray());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QStringList plain = args;
        plain[1] = input;
        plain[3] = "expected." + file;
        // The name, such as expected.png, selects the format in this run, so --format goes,
        // together with its value.
        const int f = int(plain.indexOf("--format"));
        if (f >= 0)
            plain.remove(f, 2);
        QCOMPARE(Export(plain, env.dir()).code, 0);
        const QByteArray expected = env.readFile(plain[3]);
        // Without this, two empty results would compare equal and the test would pass.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(toStdout ? r.bytes : env.readFile(args[3]), expected);
        if (!toStdout)
            QVERIFY(r.bytes.isEmpty());
    }

    // The outputs are staged and put in place together at the end: SIGINT or SIGTERM before
    // then leaves no staged file and no output, and the old outputs as they were.
    void interruptedBatchLeavesNoStaging_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void interruptedBatchLeavesNoStaging()
    {
        QFETCH(int, sig);
        TestEnv env;
        // 120 pictures at zoom 16 give the loop below time to see a staged file and send the
        // signal; with a small job the run could be over first.
        QStringList args{"view", "--mode", "screen", "--zoom", "16", "--format", "png", "-j", "2", "-o", "out"};
        for (int i = 0; i < 120; ++i)
            args << env.writeFile(QStringLiteral("s%1.scr").arg(i, 3, 10, QChar('0')), RandomBytes(6912, quint32(i)));
        QDir(env.dir()).mkdir("out");
        env.writeFile("out/s000.png", "old");
        QProcess p;
        p.setWorkingDirectory(env.dir());
        p.start(qEnvironmentVariable("VYR_EXPORT_EXE"), args);
        QVERIFY(p.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        bool staged = false;
        while (!staged && waited.elapsed() < 30000 && p.state() == QProcess::Running) {
            // Staging is recognised as a hidden folder in out that already has something in it;
            // the old s000.png does not count.
            for (const QString &d : Listing(env.path("out")))
                if (d.startsWith('.') && !Listing(QDir(env.path("out")).filePath(d)).isEmpty())
                    staged = true;
            // qWait runs the event loop, through which QProcess notices that the program has
            // ended; a plain sleep would leave state() at Running.
            QTest::qWait(5);
        }
        QVERIFY2(staged, "no output was staged");
        ::kill(pid_t(p.processId()), sig);
        QVERIFY(p.waitForFinished(30000));
        // Qt reports death by a signal as CrashExit. The program has to clear up and then still
        // die of the signal, rather than exit with a status of its own, so a calling shell can
        // tell it was interrupted.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(Listing(env.path("out")), QStringList{"s000.png"});
        QCOMPARE(env.readFile("out/s000.png"), QByteArray("old"));
    }

    // On a terminal standard error counts the files done, in place on one line, and a
    // failure comes out on a line of its own.
    void progressOnATerminal()
    {
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("script (util-linux) is not installed");
        TestEnv env;
        WriteInputs(env);
        QProcess p;
        p.setWorkingDirectory(env.dir());
        // The path is quoted because script hands the command to a shell. -j 1 fixes the order of
        // the files and so the exact text expected below.
        const QString command = QStringLiteral("'%1' view a.sna none.sna b.scr -o out -j 1").arg(qEnvironmentVariable("VYR_EXPORT_EXE"));
        // script runs the command on a pseudo-terminal: -q leaves out its own messages, -e passes
        // on the command's exit status, and the record of the session goes to /dev/null.
        p.start("script", {"-qec", command, "/dev/null"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString shown = QString::fromLocal8Bit(p.readAllStandardOutput());
        // The terminal carries standard output and standard error as one stream and turns \n into
        // \r\n. The failed file clears the count with \r and ESC[K, prints its line, and counts as
        // done: 1/3 is followed by 2/3.
        QVERIFY2(shown.startsWith("\r0/3 files\r1/3 files\r\033[Kvyrograph-export: none.sna: no such file\r\n\r2/3 files"),
                 qPrintable(shown));
        QVERIFY2(shown.contains("\r3/3 files\r\n"), qPrintable(shown));
        QCOMPARE(Listing(env.path("out")), QStringList({"a.bmp", "b.bmp"}));
    }

    // A picture is not written to a terminal.
    void noPictureOnATerminal()
    {
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("script (util-linux) is not installed");
        TestEnv env;
        WriteInputs(env);
        QProcess p;
        p.setWorkingDirectory(env.dir());
        p.start("script", {"-qec", QStringLiteral("'%1' view a.sna -o -").arg(qEnvironmentVariable("VYR_EXPORT_EXE")),
                           "/dev/null"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        // The whole output is compared, so not one byte of the picture may have reached the
        // terminal before the refusal.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()),
                 QString("vyrograph-export: -o -: standard output is a terminal; send it to a file or a pipe\r\n"));
    }

    void emptyStandardInput()
    {
        TestEnv env;
        const Run r = Export({"view", "-", "-o", "-"}, env.dir());
        QCOMPARE(r.code, 1);
        QVERIFY(r.bytes.isEmpty());
        QCOMPARE(r.err, QString("vyrograph-export: standard input is empty: it has no bytes to show\n"));
    }

    void version()
    {
        TestEnv env;
        const Run r = Export({"--version"}, env.dir());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.bytes, QByteArray("vyrograph-export 2.00\n"));
        QVERIFY(r.err.isEmpty());
    }
};

// QTEST_MAIN makes an application object before the tests run, which the event loop inside qWait
// needs.
QTEST_MAIN(tst_batch)
#include "tst_batch.moc"
