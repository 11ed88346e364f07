// SPDX-License-Identifier: GPL-3.0-or-later
// Many files replaced together with one sync: each target is the whole new content or byte
// for byte what it was, a failing file leaves its own target alone, and nothing staged stays.
#include "app/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "FileFaults.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
QByteArray pattern(int n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Every entry, hidden ones too: a staging folder left behind shows here.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// One file of a batch written as the exports write it; the writer's error when it fails.
QString writeInBatch(SafeFileBatch &batch, const QString &path, const QByteArray &bytes)
{
    SafeFileWriter w(path, &batch);
    if (w.open() && w.write(bytes) && w.commit())
        return QString();
    return w.errorString();
}

QStringList messagesOf(const QList<SafeFileBatch::Failure> &failures)
{
    QStringList m;
    for (const SafeFileBatch::Failure &f : failures)
        m << f.message;
    return m;
}

// Inside a 64 KiB tmpfs: a batch whose files stop fitting part-way. Each target ends as its
// new content if its writer said so, otherwise as it was. Prints what failed.
int fullDiskChild(const QString &dir)
{
    std::printf("inside\n");
    std::fflush(stdout);
    int faults = 0;
    auto check = [&](bool ok, const QString &what) {
        if (!ok) {
            std::printf("FAIL: %s\n", qPrintable(what));
            ++faults;
        }
    };
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        QFile f(QStringLiteral("%1/f%2.png").arg(dir).arg(i));
        check(f.open(QIODevice::WriteOnly) && f.write("old") == 3, "old file written");
    }
    {
        // Leave about 20 KiB: two or three of the 8 KiB files fit, the rest do not.
        QFile filler(dir + "/filler");
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        filler.resize(filler.size() - 20480);
    }
    SafeFileBatch batch;
    QStringList errors;
    for (int i = 0; i < count; ++i)
        errors << writeInBatch(batch, QStringLiteral("%1/f%2.png").arg(dir).arg(i), pattern(8192, char('a' + i)));
    const QList<SafeFileBatch::Failure> late = batch.finish();
    check(late.isEmpty(), "no failure after the writes: " + messagesOf(late).join(" | "));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const QString target = QStringLiteral("%1/f%2.png").arg(dir).arg(i);
        std::printf("f%d: %s\n", i, qPrintable(errors[i]));
        if (errors[i].isEmpty()) {
            check(ReadWholeFile(target) == pattern(8192, char('a' + i)), target + " replaced");
        } else {
            ++failed;
            check(errors[i].startsWith(target + ": ") && errors[i].contains("No space left on device"),
                  "reason names path and cause");
            check(ReadWholeFile(target) == "old", target + " kept byte for byte");
        }
    }
    check(failed > 0 && failed < count, "some files fit and some do not");
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << QStringLiteral("f%1.png").arg(i);
    expected << "filler";
    check(entries(dir) == expected, "no staged file left: " + entries(dir).join(' '));
    return faults;
}
} // namespace

class tst_safefilebatch : public QObject {
    Q_OBJECT
private slots:
    // New files, replaced files, two folders, and more files than the batch keeps open at once.
    void replacesEveryFile_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("twoFolders");
        QTest::addColumn<SafeFileBatch::Sync>("sync");
        const auto fs = SafeFileBatch::Sync::FileSystem;
        const auto each = SafeFileBatch::Sync::EachFile;
        QTest::newRow("new files") << 3 << false << false << fs;
        QTest::newRow("replacing old files") << 3 << true << false << fs;
        QTest::newRow("two folders") << 4 << true << true << fs;
        QTest::newRow("more than are kept open") << 600 << false << false << fs;
        QTest::newRow("each file synced") << 4 << true << true << each;
        QTest::newRow("each file synced, more than are kept open") << 300 << true << false << each;
    }
    void replacesEveryFile()
    {
        QFETCH(int, count);
        QFETCH(bool, old);
        QFETCH(bool, twoFolders);
        QFETCH(SafeFileBatch::Sync, sync);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("a");
        QDir(dir.path()).mkdir("b");
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << dir.filePath(QStringLiteral("%1/f%2.bmp").arg(twoFolders && i % 2 ? "b" : "a").arg(i, 3, 10, QChar('0')));
            if (old) {
                writePlain(paths.last(), "old");
                QVERIFY(QFile::setPermissions(paths.last(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            }
        }
        SafeFileBatch batch(sync);
        for (int i = 0; i < count; ++i)
            QCOMPARE(writeInBatch(batch, paths[i], pattern(100 + i, char(i))), QString());
        QCOMPARE(messagesOf(batch.finish()), QStringList());
        for (int i = 0; i < count; ++i) {
            QCOMPARE(ReadWholeFile(paths[i]), pattern(100 + i, char(i)));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(paths[i]).constData(), &st), 0);
            if (old)
                QCOMPARE(st.st_mode & 0777, 0640u);
        }
        QStringList a, b;
        for (const QString &p : paths)
            (QFileInfo(p).dir().dirName() == "a" ? a : b) << QFileInfo(p).fileName();
        QCOMPARE(entries(dir.filePath("a")), a);
        QCOMPARE(entries(dir.filePath("b")), b);
    }

    // A file that fails, when it is opened or only when it is put in place, leaves its target
    // as it was and names it; the files around it are still replaced.
    void failingFileAmongGoodOnes_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder in the way") << "folder" << "b.bmp: a folder of that name is in the way";
        QTest::newRow("no folder") << "missing" << "none/b.bmp: the folder does not exist";
        QTest::newRow("a folder put in the way before the rename") << "late folder" << "b.bmp: cannot be replaced: ";
    }
    void failingFileAmongGoodOnes()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writePlain(dir.filePath("a.bmp"), "old a");
        writePlain(dir.filePath("c.bmp"), "old c");
        if (fault == "folder")
            QVERIFY(QDir(dir.path()).mkpath("b.bmp/inside"));
        const QString bad = dir.filePath(fault == "missing" ? "none/b.bmp" : "b.bmp");
        SafeFileBatch batch;
        QCOMPARE(writeInBatch(batch, dir.filePath("a.bmp"), "new a"), QString());
        const QString error = writeInBatch(batch, bad, "new b");
        QCOMPARE(writeInBatch(batch, dir.filePath("c.bmp"), "new c"), QString());
        if (fault == "late folder") {
            QCOMPARE(error, QString());
            QVERIFY(QDir(dir.path()).mkpath("b.bmp/inside"));
        }
        const QStringList late = messagesOf(batch.finish());
        const QString reported = fault == "late folder" ? late.value(0) : error;
        QVERIFY2(reported.startsWith(bad + ": ") && reported.contains(message), qPrintable(reported));
        QCOMPARE(late.size(), fault == "late folder" ? 1 : 0);
        QCOMPARE(ReadWholeFile(dir.filePath("a.bmp")), QByteArray("new a"));
        QCOMPARE(ReadWholeFile(dir.filePath("c.bmp")), QByteArray("new c"));
        if (fault != "missing")
            QCOMPARE(entries(dir.filePath("b.bmp")), QStringList{"inside"});
        QCOMPARE(entries(dir.path()), fault == "missing" ? QStringList({"a.bmp", "c.bmp"})
                                                          : QStringList({"a.bmp", "b.bmp", "c.bmp"}));
    }

    // The file size limit mid-batch: the file past it fails with its reason and keeps its old
    // content; the smaller files before and after it are replaced.
    void fileSizeLimitMidBatch()
    {
        QTemporaryDir dir;
        for (const char *name : {"a.png", "b.png", "c.png"})
            writePlain(dir.filePath(name), "old");
        QString a, b, c;
        QList<SafeFileBatch::Failure> late;
        {
            FileSizeLimit limit(4096);
            SafeFileBatch batch;
            a = writeInBatch(batch, dir.filePath("a.png"), pattern(1000, 'a'));
            b = writeInBatch(batch, dir.filePath("b.png"), pattern(10000, 'b'));
            c = writeInBatch(batch, dir.filePath("c.png"), pattern(1000, 'c'));
            late = batch.finish();
        }
        QCOMPARE(a, QString());
        QCOMPARE(c, QString());
        QVERIFY2(b.startsWith(dir.filePath("b.png") + ": ") && b.contains("File too large"), qPrintable(b));
        QCOMPARE(messagesOf(late), QStringList());
        QCOMPARE(ReadWholeFile(dir.filePath("a.png")), pattern(1000, 'a'));
        QCOMPARE(ReadWholeFile(dir.filePath("b.png")), QByteArray("old"));
        QCOMPARE(ReadWholeFile(dir.filePath("c.png")), pattern(1000, 'c'));
        QCOMPARE(entries(dir.path()), QStringList({"a.png", "b.png", "c.png"}));
    }

    void reallyFullDiskMidBatch()
    {
        const FullDiskRun run = RunInsideFullDisk(64);
        if (!run.available)
            QSKIP(qPrintable("no small full filesystem can be made here: " + run.output.trimmed()));
        QVERIFY2(run.passed, qPrintable(run.output));
    }

    // Taken away mid-batch (as on an interrupt): nothing staged stays, no target changes, and
    // the batch stages no more.
    void removeStagedLeavesTheTargets()
    {
        QTemporaryDir dir;
        writePlain(dir.filePath("a.bmp"), "old a");
        SafeFileBatch batch;
        QCOMPARE(writeInBatch(batch, dir.filePath("a.bmp"), "new a"), QString());
        QCOMPARE(writeInBatch(batch, dir.filePath("b.bmp"), "new b"), QString());
        SafeFileWriter open(dir.filePath("c.bmp"), &batch);
        QVERIFY(open.open());
        QVERIFY(open.write("half of c"));
        batch.removeStaged();
        QCOMPARE(entries(dir.path()), QStringList{"a.bmp"});
        QVERIFY(!open.commit());
        QVERIFY(!writeInBatch(batch, dir.filePath("d.bmp"), "new d").isEmpty());
        QCOMPARE(messagesOf(batch.finish()), QStringList());
        QCOMPARE(entries(dir.path()), QStringList{"a.bmp"});
        QCOMPARE(ReadWholeFile(dir.filePath("a.bmp")), QByteArray("old a"));
    }

    // A batch dropped without finish() leaves every target as it was.
    void droppedBatchChangesNothing()
    {
        QTemporaryDir dir;
        writePlain(dir.filePath("a.bmp"), "old a");
        {
            SafeFileBatch batch;
            QCOMPARE(writeInBatch(batch, dir.filePath("a.bmp"), "new a"), QString());
            QCOMPARE(writeInBatch(batch, dir.filePath("b.bmp"), "new b"), QString());
        }
        QCOMPARE(entries(dir.path()), QStringList{"a.bmp"});
        QCOMPARE(ReadWholeFile(dir.filePath("a.bmp")), QByteArray("old a"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--inside-full-disk") == 0)
        return fullDiskChild(QString::fromLocal8Bit(argv[2]));
    tst_safefilebatch t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_safefilebatch.moc"
