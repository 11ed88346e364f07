// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "FileFaults.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sets up the starting state with a bare QFile, so what a test finds beforehand does not depend on
// the writer under test. A check that fails here is recorded for the running test but returns only
// from this helper.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Byte i is seed + 7 * i cut to eight bits, so pattern(3, 'd') is 100, 107, 114. As 7 is odd, the
// bytes repeat only after 256, and different seeds give different content from the first byte on,
// which lets a comparison tell old content from new.
QByteArray pattern(int n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

// The folder's entries, so a test can see that no temporary file was left behind.
QStringList entries(const QString &dir)
{
    // Hidden and System are needed because a leftover may be a dot file or a link to nowhere,
    // which a plain listing leaves out. Sorting by name lets callers compare with a fixed list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// How the content is handed over: in one piece, or in chunks as the progress-reporting savers do.
bool writeContent(const QString &path, const QByteArray &bytes, int chunk, QString *error)
{
    // A chunk of 0 selects the single call, which fills in the error itself. The chunked path
    // below has to fetch the reason from the writer.
    if (chunk <= 0)
        return WriteFileSafely(path, bytes, error);
    SafeFileWriter w(path);
    bool ok = w.open();
    // Stops at the first refused chunk. The last chunk is cut to what is left: 200000 bytes in
    // chunks of 4096 are 48 full chunks and one of 3392. Empty content skips the loop and goes
    // straight to the commit.
    for (qsizetype at = 0; ok && at < bytes.size(); at += chunk)
        ok = w.write(bytes.constData() + at, qMin<qsizetype>(chunk, bytes.size() - at));
    ok = ok && w.commit();
    // Covers a failure in open, write or commit alike, and must run while the writer still exists.
    if (!ok)
        *error = w.errorString();
    return ok;
}

// Runs inside a user and mount namespace with a 64 KiB tmpfs mounted on dir: fills it and
// checks that every write then fails and leaves the old file as it was. Prints what failed.
int fullDiskChild(const QString &dir)
{
    std::printf("inside\n");
    // Flushed at once, so the line gets out even if the process later ends without flushing its
    // output.
    std::fflush(stdout);
    int faults = 0;
    auto check = [&](bool ok, const char *what) {
        if (!ok) {
            std::printf("FAIL: %s\n", what);
            ++faults;
        }
    };
    const QString target = dir + "/game.sna";
    // Written before the disk is filled, while there is still room; every case below must leave
    // exactly these 3000 bytes in place.
    const QByteArray old = pattern(3000, 'a');
    {
        QFile f(target);
        check(f.open(QIODevice::WriteOnly) && f.write(old) == old.size(), "old file written");
    }
    // Fill what is left, then free a little so part of the new content fits.
    {
        QFile filler(dir + "/filler");
        // Unbuffered, so each write reaches the file system and its result tells whether the block
        // fitted. With a buffer, a write could report success for bytes the disk has no room for.
        // The loop ends at the first result of 0 or -1.
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        filler.close();
    }
    // One write attempt: size is the length of the new content, chunk is passed on to
    // writeContent, and freed is how many bytes are cut off the filler just before the attempt.
    struct Case {
        const char *name;
        int size;
        int chunk;
        qint64 freed;
    };
    // Small content fails only at the final flush; large content fails in a write.
    const Case cases[] = {{"small, disk full", 2000, 0, 0},
                          {"large, disk full", 200000, 0, 0},
                          {"large in chunks, part fits", 200000, 4096, 12288},
                          {"small in chunks, part fits", 30000, 1000, 12288}};
    for (const Case &c : cases) {
        // The cuts add up, as a failed attempt must leave nothing behind that uses space. The
        // third case has about 12288 bytes free, room for three chunks of 4096, and the fourth
        // about 24576, still less than its 30000, so both start well and then run out.
        if (c.freed) {
            QFile filler(dir + "/filler");
            filler.resize(filler.size() - c.freed);
        }
        QString error;
        const bool ok = writeContent(target, pattern(c.size, 'z'), c.chunk, &error);
        std::printf("%s: %s\n", c.name, qPrintable(error));
        check(!ok, c.name);
        check(error.contains(target) && error.contains("No space left on device"), "reason names path and cause");
        check(ReadWholeFile(target) == old, "old file kept byte for byte");
        check(entries(dir) == QStringList({"filler", "game.sna"}), "no temporary file left");
    }
    // main returns this count as the exit status, so 0 means that every check held.
    return faults;
}

// Runs as an ordinary user in a folder anyone may write: replacing by rename would succeed
// there, so a file this user may not write must be refused, not replaced.
int otherUserChild(const QString &dir)
{
    // The parent test looks for this line with the number 65534 to know that the change of user
    // worked; without it the parent skips instead of failing.
    std::printf("as user %d\n", int(::getuid()));
    int faults = 0;
    // Both files are made by root in refusesAFileTheUserMayNotWrite, with modes 0444 and 0644.
    // This user can read them, which the comparison of the content needs, but can write neither.
    for (const char *name : {"readonly.sna", "others.sna"}) {
        const QString target = dir + "/" + name;
        const QByteArray before = ReadWholeFile(target);
        QString error;
        const bool ok = WriteFileSafely(target, "new", &error);
        std::printf("%s: %s\n", name, qPrintable(error));
        // A file counts as one fault if the write succeeded, the error lacks the path or the
        // reason, or the content changed.
        if (ok || !error.startsWith(target + ": ") || !error.contains("not writable") || ReadWholeFile(target) != before)
            ++faults;
    }
    // The counter-check: a new file in the same folder must succeed, which shows that the refusals
    // above come from the files' own permissions and not from the folder.
    QString error;
    if (!WriteFileSafely(dir + "/mine.sna", "mine", &error) || ReadWholeFile(dir + "/mine.sna") != "mine")
        ++faults;
    return faults;
}
} // namespace

// Each slot builds its case in a fresh temporary folder, writes through WriteFileSafely,
// SafeFileWriter or SafeFileBatch, then reads back the target, the error text and the folder
// listing. A slot ending in _data supplies the rows for the slot of the same name without that
// ending. Conditions that need another user or another mount are tested by starting this same
// program again with a flag that main recognises; the child's exit status carries the result back.
class tst_safefile : public QObject {
    Q_OBJECT
private slots:
    void replacesTheWholeContent_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << pattern(100, 'a');
        QTest::newRow("longer file cut to the new length") << pattern(5000, 'b') << pattern(10, 'c');
        QTest::newRow("shorter file grown") << pattern(3, 'd') << pattern(70000, 'e');
        QTest::newRow("empty content") << pattern(30, 'f') << QByteArray();
    }
    void replacesTheWholeContent()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString target = dir.filePath("Game.SNA");
        // An empty "before" means that no file is made at all, so the first row tests creation and
        // not the replacement of an empty file.
        if (!before.isEmpty())
            writePlain(target, before);
        QString error;
        QVERIFY2(WriteFileSafely(target, after, &error), qPrintable(error));
        QCOMPARE(ReadWholeFile(target), after);
        // The target must be the sole entry, so a temporary file left under any name, hidden or
        // not, fails the test.
        QCOMPARE(entries(dir.path()), QStringList{"Game.SNA"});
    }

    void keepsPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0604") << 0604;
        QTest::newRow("0755") << 0755;
        QTest::newRow("0444 read-only") << 0444;
    }
    void keepsPermissions()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString target = dir.filePath("a.sna");
        writePlain(target, "old");
        // Set with chmod because the mode of a file just created depends on the umask, while chmod
        // applies the mode as given.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode), 0);
        QVERIFY(WriteFileSafely(target, "new"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mask keeps the permission, set-id and sticky bits and drops the file type: a regular
        // file with 0755 has st_mode 0100755, which becomes 0755.
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(ReadWholeFile(target), QByteArray("new"));
    }

    void newFileGetsTheUsualMode()
    {
        // A new export must be readable by others as any file the user creates, not 0600.
        QTemporaryDir dir;
        const QString target = dir.filePath("view.bmp");
        // The umask belongs to the whole process, so it is fixed for this one call and put back
        // before any check, since a failing QVERIFY returns at once. With 022 the usual 0666 for
        // new files becomes 0644.
        const mode_t mask = ::umask(022);
        const bool ok = WriteFileSafely(target, "BM");
        ::umask(mask);
        QVERIFY(ok);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0644);
    }

    void writesThroughSymbolicLinks_data()
    {
        // The text stored in the link. "ABS" stands for the absolute path of the real file, which
        // is known only once the test has made its temporary folder.
        QTest::addColumn<QString>("linkTo");
        QTest::addColumn<bool>("chain");
        QTest::newRow("absolute link") << "ABS" << false;
        QTest::newRow("relative link") << "sub/real.sna" << false;
        QTest::newRow("link to a link") << "sub/real.sna" << true;
    }
    void writesThroughSymbolicLinks()
    {
        QFETCH(QString, linkTo);
        QFETCH(bool, chain);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        const QString real = dir.filePath("sub/real.sna");
        writePlain(real, "old content");
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        const QString linkText = linkTo == "ABS" ? real : linkTo;
        QString link = dir.filePath("link.sna");
        QVERIFY(QFile::link(linkText, link));
        // Builds second.sna -> link.sna -> sub/real.sna. The write goes in at second.sna and has
        // to follow both steps, each relative to the folder the link lies in.
        if (chain) {
            const QString second = dir.filePath("second.sna");
            QVERIFY(QFile::link("link.sna", second));
            link = second;
        }
        QVERIFY(WriteFileSafely(link, "new"));
        QCOMPARE(ReadWholeFile(real), QByteArray("new"));
        // Both links must still be links: a rename onto the path as given would put a regular file
        // in the link's place and leave the real file old. symLinkTarget() returns an absolute
        // path, so one comparison serves the relative and the absolute rows.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo(dir.filePath("link.sna")).isSymLink());
        QCOMPARE(QFileInfo(dir.filePath("link.sna")).symLinkTarget(), real);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(entries(dir.filePath("sub")), QStringList{"real.sna"});
    }

    // The link names a file that does not exist yet. The write has to create made.sna beside the
    // link and keep the link, not replace it by a regular file.
    void danglingLinkCreatesItsTarget()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("link.sna");
        QVERIFY(QFile::link("made.sna", link));
        QVERIFY(WriteFileSafely(link, "abc"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadWholeFile(dir.filePath("made.sna")), QByteArray("abc"));
    }

    // Each fault: the write fails with the path and a reason, the old file stays byte for
    // byte, and no temporary file is left in the folder.
    void faults_data()
    {
        // "fault" picks what the test sets up, "chunk" is handed to writeContent, where 0 means
        // one call, and "reason" is a part of the expected error text.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "nofolder" << 100 << 0 << "does not exist";
        QTest::newRow("folder in the target's place") << "folder" << 100 << 0 << "folder";
        QTest::newRow("folder in the place, chunks") << "folder" << 100 << 10 << "folder";
        // Under the write buffer: the failure shows only at the final flush.
        QTest::newRow("size limit, small content") << "limit" << 6000 << 0 << "File too large";
        QTest::newRow("size limit, large content") << "limit" << 300000 << 0 << "File too large";
        QTest::newRow("size limit, in chunks") << "limit" << 300000 << 4096 << "File too large";
        QTest::newRow("size limit, small chunks") << "limit" << 9000 << 100 << "File too large";
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(int, size);
        QFETCH(int, chunk);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QByteArray old = pattern(1500, 'o');
        QString target = dir.filePath("game.sna");
        if (fault == "nofolder") {
            target = dir.filePath("gone/game.sna");
        } else if (fault == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("game.sna"));
        } else {
            writePlain(target, old);
        }
        // Taken after the set-up and compared after the failure. For the missing folder this also
        // proves that the failed write did not create "gone".
        const QStringList before = entries(dir.path());
        QString error;
        bool ok = false;
        {
            // The limit object exists just for the "limit" rows and is destroyed at the end of
            // this block, before the checks. The old file of 1500 bytes was written before it and
            // lies below 4096, while the smallest new content in those rows is 6000.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(4096);
            ok = writeContent(target, pattern(size, 'n'), chunk, &error);
        }
        QVERIFY(!ok);
        QVERIFY2(error.startsWith(target + ": "), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(entries(dir.path()), before);
        if (fault == "limit")
            QCOMPARE(ReadWholeFile(target), old);
        if (fault == "folder")
            QVERIFY(QFileInfo(target).isDir());
    }

    // The first failure is final: after 100000 bytes run into a limit of 10, even a write of four
    // bytes and the commit are refused. The error text must stay that of the first failure, so the
    // caller is told the cause and not a consequence.
    void writerRefusesWorkAfterAFailure()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("a.anm");
        writePlain(target, "keep");
        FileSizeLimit limit(10);
        SafeFileWriter w(target);
        QVERIFY(w.open());
        QVERIFY(!w.write(QByteArray(100000, 'x')));
        const QString first = w.errorString();
        QVERIFY(!w.write("more"));
        QVERIFY(!w.commit());
        QCOMPARE(w.errorString(), first);
        QCOMPARE(ReadWholeFile(target), QByteArray("keep"));
    }

    void cancelAndDestructionLeaveTheTarget()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("a.raw");
        writePlain(target, "keep");
        {
            // The two blocks test the two ways to give up: an explicit cancel, after which a
            // commit must be refused, and a writer destroyed without a commit. The braces make
            // each destructor run before the target and the folder are checked.
            SafeFileWriter w(target);
            QVERIFY(w.open());
            QVERIFY(w.write("half"));
            w.cancel();
            QVERIFY(!w.commit());
        }
        {
            SafeFileWriter w(target);
            QVERIFY(w.open());
            QVERIFY(w.write("dropped"));
        }
        QCOMPARE(ReadWholeFile(target), QByteArray("keep"));
        QCOMPARE(entries(dir.path()), QStringList{"a.raw"});
    }

    void refusesAFileTheUserMayNotWrite()
    {
        // Switching to another user id needs privileges, so an ordinary user cannot run this test.
        if (::getuid() != 0)
            QSKIP("needs root to run a part of the test as another user");
        QTemporaryDir dir;
        // QTemporaryDir makes its folder for the owner alone. Opened to all and without the sticky
        // bit, it lets the other user rename over files owned by root, so the refusal has to come
        // from the writer.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        writePlain(dir.filePath("readonly.sna"), "kept");
        writePlain(dir.filePath("others.sna"), "theirs");
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath("readonly.sna")).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath("others.sna")).constData(), 0644), 0);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The supplementary groups are dropped as well, since those inherited from root could
        // still give access. The program starts itself, and main passes the flag on to
        // otherUserChild.
        p.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                            QCoreApplication::applicationFilePath(), "--as-other-user", dir.path()});
        if (!p.waitForStarted(10000))
            QSKIP("setpriv is not available here");
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        // Without this line the child never got as far as otherUserChild, so its output is shown
        // as the reason for skipping.
        if (!out.contains("as user 65534"))
            QSKIP(qPrintable("cannot run as another user here: " + out.trimmed()));
        // Both parts are needed: the exit code means something only after a normal exit, not after
        // a crash.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        QCOMPARE(ReadWholeFile(dir.filePath("readonly.sna")), QByteArray("kept"));
        QCOMPARE(ReadWholeFile(dir.filePath("others.sna")), QByteArray("theirs"));
    }

    // A read-only file system is named as the reason, not taken for a file without write permission.
    void readOnlyFileSystem()
    {
        QTemporaryDir dir;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // unshare gives the child its own user and mount namespaces, in which it may mount without
        // being root outside, and the mount goes away with the child. In the script $0 is "sh", $1
        // the folder and $2 this program. game.sna has to be written before the remount, and exec
        // makes the exit status that of the program itself.
        p.start(QStringLiteral("unshare"),
                {"-rm", "sh", "-c",
                 "mount -t tmpfs -o size=64k tmpfs \"$1\" && echo kept > \"$1/game.sna\" && "
                 "mount -o remount,ro \"$1\" && exec \"$2\" --on-read-only \"$1\"",
                 "sh", dir.path(), QCoreApplication::applicationFilePath()});
        QVERIFY(p.waitForStarted(10000));
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        // The line break is part of the marker, so a message from mount that has "read-only" in
        // mid-sentence is not taken for the child's first line.
        if (!out.contains("read-only\n"))
            QSKIP(qPrintable("no read-only filesystem can be made here: " + out.trimmed()));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
    }

    // Two files that belong together (a picture and its frame data): both are replaced, or
    // both targets stay byte for byte as they were, whichever of the two fails and whenever.
    void filesWrittenTogether_data()
    {
        QTest::addColumn<bool>("oldFirst");
        QTest::addColumn<bool>("oldSecond");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // after "<failing path>: "
        QTest::newRow("both new") << false << false << "" << "";
        QTest::newRow("both replaced") << true << true << "" << "";
        QTest::newRow("first replaced, second new") << true << false << "" << "";
        QTest::newRow("folder in the place of the second") << true << true << "folder" << "a folder of that name is in the way";
        QTest::newRow("folder in the place of the first") << true << true << "folder first" << "a folder of that name is in the way";
        QTest::newRow("no folder for the second") << true << false << "missing" << "the folder does not exist";
        QTest::newRow("second's encoder fails") << true << true << "encoder" << "the frames could not be laid out";
        QTest::newRow("second past the file size limit") << true << true << "limit" << "File too large";
        QTest::newRow("folder put in the second's place before the rename, first replaced")
            << true << true << "late folder" << "cannot be replaced: Is a directory";
        QTest::newRow("folder put in the second's place before the rename, first new")
            << false << true << "late folder" << "cannot be replaced: Is a directory";
    }
    void filesWrittenTogether()
    {
        QFETCH(bool, oldFirst);
        QFETCH(bool, oldSecond);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The paths depend on the fault: "folder first" moves the picture into "in", and "missing"
        // puts the data under a folder that is never made.
        const QString first = dir.filePath(fault == "folder first" ? "in/sheet.png" : "sheet.png");
        const QString second = dir.filePath(fault == "missing" ? "none/sheet.json" : "sheet.json");
        QDir(dir.path()).mkdir("in");
        // Old files are written only where nothing else takes their place, so in the "folder" rows
        // a true oldFirst or oldSecond does not mean that the file exists.
        if (oldFirst && fault != "folder first")
            writePlain(first, "old picture");
        if (oldSecond && fault != "missing" && fault != "folder")
            writePlain(second, "old data");
        // The blocking folder gets a folder inside it, so it is not empty and cannot simply be
        // removed. Finding "inside" again later shows that it was left alone.
        if (fault == "folder")
            QVERIFY(QDir(dir.path()).mkpath("sheet.json/inside"));
        if (fault == "folder first")
            QVERIFY(QDir(dir.path()).mkpath("in/sheet.png/inside"));
        const QByteArray picture = pattern(70000, 'p');
        // The limit further down is 80000 bytes: the picture with 70000 passes, the data with
        // 90000 does not, so the failure comes after the first file was written in full.
        const QByteArray data = pattern(fault == "limit" ? 90000 : 300, 'd');
        const QStringList before = entries(dir.path());

        QString error;
        bool ok = false;
        if (fault == "late folder") {
            // The second target becomes a folder after both files were staged: only the
            // rename finds out, once the first is already in place.
            SafeFileBatch batch(SafeFileBatch::Sync::EachFile, SafeFileBatch::Placing::AllOrNone);
            // With a batch, commit only stages the file; the targets keep their old content until
            // finish(). Each writer is gone at the end of its round, and the batch holds on to
            // what it staged.
            for (const auto &[path, bytes] : {std::pair{first, picture}, std::pair{second, data}}) {
                SafeFileWriter w(path, &batch);
                QVERIFY(w.open() && w.write(bytes) && w.commit());
            }
            // The old data file still has the name, so it must go before a folder can take it.
            // Both "late folder" rows therefore need oldSecond to be true.
            QVERIFY(QFile::remove(second));
            QVERIFY(QDir(dir.path()).mkpath("sheet.json/inside"));
            const QList<SafeFileBatch::Failure> failures = batch.finish();
            // The cause comes first, then the file that was given up because of it. The second
            // message quotes the first one whole, so it names both paths: "<first>: not replaced,
            // because <second>: cannot be replaced: Is a directory".
            QCOMPARE(failures.size(), 2);
            QCOMPARE(failures[1].path, first);
            QCOMPARE(failures[1].message, first + ": not replaced, because " + failures[0].message);
            ok = false;
            error = failures[0].message;
        } else {
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(80000);
            // Makes an encoder that holds its own copy of the bytes and returns the sink's result,
            // so a refused write ends the encoding. It leaves the reason alone, as it has none of
            // its own to give.
            const auto bytesOf = [](const QByteArray &bytes) {
                return [bytes](const SafeSink &sink, QString *) { return sink(bytes.constData(), bytes.size()); };
            };
            std::vector<EncodedFile> files{{first, bytesOf(picture)}, {second, bytesOf(data)}};
            // Hands over one byte before it fails, so there is partial output to throw away, and
            // its reason must turn up in the error after the path.
            if (fault == "encoder")
                files[1].encode = [](const SafeSink &sink, QString *reason) {
                    sink("{", 1);
                    *reason = "the frames could not be laid out";
                    return false;
                };
            ok = WriteEncodedTogether(files, &error);
        }

        if (fault.isEmpty()) {
            QVERIFY2(ok, qPrintable(error));
            QCOMPARE(ReadWholeFile(first), picture);
            QCOMPARE(ReadWholeFile(second), data);
            QCOMPARE(entries(dir.path()), QStringList({"in", "sheet.json", "sheet.png"}));
            return;
        }
        QVERIFY(!ok);
        const QString failing = fault == "folder first" ? first : second;
        QCOMPARE(error, failing + ": " + message);
        // For a row without an old picture the test expects "<unreadable>" from ReadWholeFile,
        // which shows that no new sheet.png was left in place.
        if (fault == "folder first")
            QCOMPARE(entries(dir.filePath("in/sheet.png")), QStringList{"inside"});
        else
            QCOMPARE(ReadWholeFile(first), oldFirst ? QByteArray("old picture") : QByteArray("<unreadable>"));
        if (fault == "folder" || fault == "late folder")
            QCOMPARE(entries(second), QStringList{"inside"});
        else if (fault != "missing")
            QCOMPARE(ReadWholeFile(second), QByteArray("old data"));
        // Nothing staged is left behind.
        QStringList expected = before;
        if (fault == "late folder" && !before.contains("sheet.json"))
            expected << "sheet.json";
        if (fault == "late folder" && !oldFirst)
            expected.removeAll("sheet.png");
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
        QCOMPARE(entries(dir.filePath("in")), fault == "folder first" ? QStringList{"sheet.png"} : QStringList());
    }

    // A batch of files placed together refuses them all when one writer failed or was
    // dropped before its commit, even if finish() is called for the rest.
    void togetherBatchWithAFailedWriter_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("writer failed") << false;
        QTest::newRow("writer dropped before its commit") << true;
    }
    void togetherBatchWithAFailedWriter()
    {
        QFETCH(bool, dropped);
        QTemporaryDir dir;
        writePlain(dir.filePath("a.png"), "old a");
        SafeFileBatch batch(SafeFileBatch::Sync::FileSystem, SafeFileBatch::Placing::AllOrNone);
        {
            // The writer goes out of scope after its commit, so a.png is fully staged and would be
            // ready to replace if the other file had not failed.
            SafeFileWriter a(dir.filePath("a.png"), &batch);
            QVERIFY(a.open() && a.write("new a") && a.commit());
        }
        QString cause;
        if (dropped) {
            // Leaving this block without a commit drops the writer half-way. Nobody asks it for an
            // error, so the batch has to supply the cause itself.
            SafeFileWriter b(dir.filePath("b.json"), &batch);
            QVERIFY(b.open() && b.write("half of b"));
            cause = dir.filePath("b.json") + ": was not written completely";
        } else {
            // The folder "none" does not exist, so the writer fails on opening. Its error text is
            // copied before it goes away and must come back word for word as the cause.
            SafeFileWriter b(dir.filePath("none/b.json"), &batch);
            QVERIFY(!b.open());
            cause = b.errorString();
        }
        const QList<SafeFileBatch::Failure> failures = batch.finish();
        // Only a.png is listed: the file that failed appears as the cause inside that message and
        // not as an entry of its own.
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures[0].message, dir.filePath("a.png") + ": not replaced, because " + cause);
        QCOMPARE(ReadWholeFile(dir.filePath("a.png")), QByteArray("old a"));
        QCOMPARE(entries(dir.path()), QStringList{"a.png"});
    }

    void reallyFullDisk()
    {
        const FullDiskRun run = RunInsideFullDisk(64);
        // A system that cannot provide the small file system leads to a skip; only a run that did
        // take place can fail.
        if (!run.available)
            QSKIP(qPrintable("no small full filesystem can be made here: " + run.output.trimmed()));
        QVERIFY2(run.passed, qPrintable(run.output));
    }
};

// On a file system mounted read-only: every write fails with its real reason.
int readOnlyChild(const QString &dir)
{
    std::printf("read-only\n");
    int faults = 0;
    // One file exists and one does not, so both replacing and creating have to report the file
    // system as the reason.
    for (const char *name : {"game.sna", "new.sna"}) {
        const QString target = dir + "/" + name;
        QString error;
        const bool ok = WriteFileSafely(target, "new", &error);
        std::printf("%s: %s\n", name, qPrintable(error));
        if (ok || !error.startsWith(target + ": ") || !error.contains("Read-only file system"))
            ++faults;
    }
    // The line break comes from the echo that made the file in readOnlyFileSystem.
    if (ReadWholeFile(dir + "/game.sna") != "kept\n")
        ++faults;
    return faults;
}

int main(int argc, char **argv)
{
    // Has to exist before the slots run, because they ask it for the program's path to start the
    // child processes.
    QCoreApplication app(argc, argv);
    // The flags for the child runs are handled before QTest sees the arguments, as it would reject
    // them as unknown options. Each needs exactly one folder after it; any other command line runs
    // the tests.
    if (argc == 3 && std::strcmp(argv[1], "--inside-full-disk") == 0)
        return fullDiskChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--on-read-only") == 0)
        return readOnlyChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--as-other-user") == 0)
        return otherUserChild(QString::fromLocal8Bit(argv[2]));
    tst_safefile t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_safefile.moc"
