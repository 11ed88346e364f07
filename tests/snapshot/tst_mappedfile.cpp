// SPDX-License-Identifier: GPL-3.0-or-later
// Big files are mapped, not read: the mapping on its own (a file shortened or rewritten under
// it, the blocks an edit copies), and a snapshot window and the command line on a mapped file.
#include "ExportProgram.h"
#include "SnapshotWindows.h"

#include "snapshot/DocumentSource.h"
#include "snapshot/FileRead.h"
#include "snapshot/MappedFile.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int64_t MiB = 1 << 20;

// Bytes that differ from block to block and from their neighbours.
QByteArray Pattern(int64_t length)
{
    QByteArray bytes(qsizetype(length), '\0');
    uint32_t seed = 99;
    for (char &b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = char(seed >> 16);
    }
    return bytes;
}

std::unique_ptr<MappedFile> Map(const QString &path)
{
    FileFault fault;
    ReadableFile file = ReadableFile::Open(QFile::encodeName(path).toStdString(), fault);
    if (!file.IsOpen())
        return nullptr;
    const int64_t size = file.Size();
    int error = 0;
    return MappedFile::Map(file.Release(), size, &error);
}

bool Shorten(const QString &path, int64_t size)
{
    return ::truncate(QFile::encodeName(path).constData(), off_t(size)) == 0;
}

// The same length, other bytes, a later time: another program writing the file in place.
bool Rewrite(const QString &path, int64_t at, const QByteArray &bytes)
{
    QFile f(path);
    QTest::qWait(20); // a time the file system tells from the first one
    return f.open(QIODevice::ReadWrite) && f.seek(at) && f.write(bytes) == bytes.size();
}

// Sets bit 7 of the byte at address through the window, as DRAW at the top left of a view
// that starts there.
void DrawAt(frmSnapshot *w, int64_t address)
{
    w->txtValue(0)->setText(QString::number(address));
    w->PlotPixel(0, 0, 1, 1);
}

} // namespace

class TestMappedFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetMappingThreshold(-1); }

    // ---- The mapping on its own ------------------------------------------------------------
    void mapsWithoutCopying()
    {
        TestEnv env;
        const QByteArray bytes = Pattern(3 * MiB + 100);
        auto file = Map(env.writeFile("big.raw", bytes));
        QVERIFY(file);
        QCOMPARE(file->Size(), bytes.size());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(file->Data()), bytes.size()), bytes);
        QCOMPARE(file->OwnBytes(), 0);
        QVERIFY(!file->Check());
    }

    // The first edit of a block copies that block and nothing else; the file is never written.
    void anEditCopiesItsBlockOnly()
    {
        TestEnv env;
        const QByteArray bytes = Pattern(MiB);
        const QString path = env.writeFile("big.raw", bytes);
        auto file = Map(path);
        QVERIFY(file);
        QCOMPARE(file->BlockSize(), 64 * 1024);
        uint8_t *at = file->Writable(200000, 200000);
        QVERIFY(at);
        *at = uint8_t(~*at);
        QCOMPARE(file->OwnBytes(), file->BlockSize());
        // Within the same block: no second copy. Across two blocks: both.
        QVERIFY(file->Writable(196608, 262143));
        QCOMPARE(file->OwnBytes(), file->BlockSize());
        QVERIFY(file->Writable(262143, 262144));
        QCOMPARE(file->OwnBytes(), 2 * file->BlockSize());
        QByteArray expected = bytes;
        expected[200000] = char(~expected[200000]);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(file->Data()), bytes.size()), expected);
        QCOMPARE(env.readFile("big.raw"), bytes);
        QVERIFY(!file->Writable(-1, 0));
        QVERIFY(!file->Writable(0, MiB));
    }

    // A file of 2 GiB less a byte (the largest a document takes) still has at most 16384 blocks.
    void blocksGrowWithTheFile()
    {
        TestEnv env;
        const QString path = env.writeFile("huge.raw", QByteArray());
        QVERIFY(Shorten(path, (int64_t(2) << 30) - 1));
        auto file = Map(path);
        if (!file)
            QSKIP("no room to map 2 GiB here");
        QCOMPARE(file->BlockSize(), 128 * 1024);
        uint8_t *last = file->Writable(file->Size() - 1, file->Size() - 1);
        QVERIFY(last);
        *last = 7;
        QCOMPARE(file->Data()[file->Size() - 1], uint8_t(7));
    }

    // Another program cuts the file: whether the bytes are read before or after the look, the
    // bytes past the new end read as 0 and the program goes on; edited blocks keep their bytes.
    void shortenedUnderTheMapping_data()
    {
        QTest::addColumn<bool>("lookFirst");
        QTest::newRow("read first (the bus error is caught)") << false;
        QTest::newRow("looked first") << true;
    }
    void shortenedUnderTheMapping()
    {
        QFETCH(bool, lookFirst);
        TestEnv env;
        const QByteArray bytes = Pattern(MiB);
        const QString path = env.writeFile("big.raw", bytes);
        auto file = Map(path);
        QVERIFY(file);
        uint8_t *edited = file->Writable(700000, 700000);
        QVERIFY(edited);
        *edited = uint8_t(*edited ^ 0x81);
        QVERIFY(Shorten(path, 100000));
        if (lookFirst)
            QVERIFY(file->Check());
        QByteArray seen(reinterpret_cast<const char *>(file->Data()), bytes.size());
        QByteArray expected = bytes;
        expected.replace(100000, MiB - 100000, QByteArray(MiB - 100000, '\0'));
        const int64_t block = 700000 / file->BlockSize() * file->BlockSize();
        expected.replace(block, file->BlockSize(), bytes.mid(block, file->BlockSize()));
        expected[700000] = char(expected[700000] ^ 0x81);
        QCOMPARE(seen, expected);
        QVERIFY(file->Check());
        // A block the file lost can still be edited: its copy starts as zeros.
        uint8_t *lost = file->Writable(300000, 300000);
        QVERIFY(lost);
        QCOMPARE(*lost, uint8_t(0));
        *lost = 5;
        QCOMPARE(file->Data()[300000], uint8_t(5));
    }

    void rewrittenInPlace()
    {
        TestEnv env;
        const QString path = env.writeFile("big.raw", Pattern(MiB));
        auto file = Map(path);
        QVERIFY(file);
        QVERIFY(!file->Check());
        QVERIFY(Rewrite(path, 5000, "another program"));
        QVERIFY(file->Check());
    }

    // ---- The document ----------------------------------------------------------------------
    void bigFilesAreMapped_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<bool>("mapped");
        QTest::newRow("at the threshold: read") << qint64(MiB) << qint64(MiB) << false;
        QTest::newRow("a byte over: mapped") << qint64(MiB + 1) << qint64(MiB) << true;
        QTest::newRow("the default threshold, 64 MiB: read") << qint64(64 * MiB) << qint64(-1) << false;
    }
    void bigFilesAreMapped()
    {
        QFETCH(qint64, length);
        QFETCH(qint64, threshold);
        QFETCH(bool, mapped);
        TestEnv env;
        SetMappingThreshold(threshold);
        const QString path = env.writeFile("big.raw", QByteArray());
        QVERIFY(Shorten(path, length));
        QVERIFY(Rewrite(path, length - 3, "end"));
        SnapshotDocument doc;
        QVERIFY(doc.Load(path, "big.raw", g_Config).ok);
        QCOMPARE(doc.IsMapped(), mapped);
        QCOMPARE(doc.GetFileLength(), length);
        QCOMPARE(doc.Buffer().right(3), QByteArray("end"));
        QCOMPARE(doc.ByteAt(length - 1), uint8_t('d'));
        QCOMPARE(doc.ByteAt(0), uint8_t(0));
    }

    // ---- A window on a mapped file -----------------------------------------------------------
    // Edits at the first byte, inside a later block and at the last byte, saved: the file is the
    // original with exactly those bits set, and the window is saved.
    void editSavedByteForByte()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        SetMappingThreshold(64 * 1024);
        DefaultGraphicsView(256, 192);
        const QByteArray bytes = Pattern(MiB);
        frmSnapshot *w = OpenSnapshotWindow(*env, "big.raw", bytes);
        QVERIFY(w);
        QVERIFY(w->Document().IsMapped());
        QByteArray expected = bytes;
        for (const int64_t at : {int64_t(0), int64_t(654321), MiB - 1}) {
            DrawAt(w, at);
            expected[qsizetype(at)] = char(expected[qsizetype(at)] | 0x80);
        }
        QVERIFY(w->GetChanged());
        QCOMPARE(w->Document().Buffer(), expected);
        QVERIFY(w->SaveSnap(w->GetFilename(), w->GetFileTitle()));
        QCOMPARE(env->readFile("big.raw"), expected);
        QVERIFY(!w->GetChanged());
        // Undo reaches the mapped bytes as it reaches read ones.
        w->Undo();
        expected[qsizetype(MiB - 1)] = bytes[qsizetype(MiB - 1)];
        QCOMPARE(w->Document().Buffer(), expected);
        QVERIFY(env->prompts.asked.isEmpty());
        w->close();
    }

    // The file is cut short by another program while the window is open, after an edit: the
    // window draws past the new end, exports and saves without a fault, tells the user once,
    // and Save As keeps the edits (and zeros where the file lost its bytes).
    void shortenedWhileOpen()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        SetMappingThreshold(64 * 1024);
        DefaultGraphicsView(256, 192);
        const QByteArray bytes = Pattern(MiB);
        frmSnapshot *w = OpenSnapshotWindow(*env, "Big.raw", bytes);
        QVERIFY(w);
        DrawAt(w, 700000);
        QVERIFY(Shorten(env->path("Big.raw"), 100000));

        // Drawing: the view past the cut, then an edit in a block the file lost.
        w->txtValue(0)->setText(QString::number(400000));
        w->ReShow();
        DrawAt(w, 300000);
        const int64_t block = 700000 / (64 * 1024) * (64 * 1024);
        QByteArray expected = bytes.left(100000) + QByteArray(MiB - 100000, '\0');
        expected.replace(block, 64 * 1024, bytes.mid(block, 64 * 1024));
        expected[700000] = char(expected[700000] | 0x80);
        expected[300000] = char(0x80);
        QCOMPARE(w->Document().Buffer(), expected);

        const QString told = env->path("big.raw").toLower() +
                             " has been changed on disk by another program. This window keeps your edits, and "
                             "the bytes the file no longer holds read as 0; use Save As to keep what it shows.";
        QTRY_COMPARE(env->prompts.asked.size(), 1);
        QCOMPARE(env->prompts.lastText(), told);
        QCOMPARE(env->prompts.lastTitle(), QString("Snapshot"));
        QVERIFY(w->GetChanged());

        // Exports of the view past the cut.
        env->prompts.files.enqueue(env->path("view.raw"));
        w->ExportViewToRaw();
        QCOMPARE(env->readFile("view.raw"), expected.mid(300000, 32 * 192));
        env->prompts.files.enqueue(env->path("view.bmp"));
        w->ExportViewToBMP();
        QVERIFY(QFileInfo(env->path("view.bmp")).size() > 0);

        // Save over the shortened file itself, then Save As after one more edit.
        QVERIFY(w->SaveSnap(w->GetFilename(), w->GetFileTitle()));
        QCOMPARE(env->readFile("Big.raw"), expected);
        QVERIFY(!w->GetChanged());
        DrawAt(w, 100001);
        expected[100001] = char(0x80);
        env->prompts.files.enqueue(env->path("kept.raw"));
        w->SaveSnapAs();
        QCOMPARE(env->readFile("kept.raw"), expected);
        QVERIFY(!w->GetChanged());
        QCOMPARE(env->prompts.asked.size(), 1); // told once, nothing failed
        w->close();
    }

    // Save As at once after the file is cut, before anything has read past the cut: the system
    // writes from pages the file no longer has, which would fail the save, so the window
    // looks first.
    void savedRightAfterShortening()
    {
        std::unique_ptr<TestEnv> env(StartWindowTest());
        SetMappingThreshold(64 * 1024);
        const QByteArray bytes = Pattern(MiB);
        frmSnapshot *w = OpenSnapshotWindow(*env, "big.raw", bytes);
        QVERIFY(w);
        QVERIFY(Shorten(env->path("big.raw"), 4096));
        env->prompts.files.enqueue(env->path("kept.raw"));
        w->SaveSnapAs();
        QCOMPARE(env->readFile("kept.raw"), bytes.left(4096) + QByteArray(MiB - 4096, '\0'));
        QTRY_COMPARE(env->prompts.asked.size(), 1);
        QCOMPARE(env->prompts.lastTitle(), QString("Snapshot"));
        QVERIFY(env->prompts.lastText().contains(" has been changed on disk by another program."));
        w->close();
    }

    // Rewritten in place (same length): the user is told, and nothing is marked changed. After
    // Save As the bytes still come from the file first opened, and the message names that one.
    void rewrittenWhileOpen_data()
    {
        QTest::addColumn<bool>("savedAs");
        QTest::newRow("the window's own file") << false;
        QTest::newRow("the file it was opened from, after Save As") << true;
    }
    void rewrittenWhileOpen()
    {
        QFETCH(bool, savedAs);
        std::unique_ptr<TestEnv> env(StartWindowTest());
        SetMappingThreshold(64 * 1024);
        frmSnapshot *w = OpenSnapshotWindow(*env, "big.raw", Pattern(MiB));
        QVERIFY(w);
        if (savedAs) {
            env->prompts.files.enqueue(env->path("other.raw"));
            w->SaveSnapAs();
            QCOMPARE(w->GetFilename(), env->path("other.raw").toLower());
        }
        QVERIFY(Rewrite(env->path("big.raw"), 0, "another program"));
        QTRY_COMPARE(env->prompts.asked.size(), 1);
        QCOMPARE(env->prompts.lastText(),
                 env->path("big.raw").toLower() +
                     " has been changed on disk by another program. This window keeps your edits, and the bytes "
                     "the file no longer holds read as 0; use Save As to keep what it shows.");
        QVERIFY(!w->GetChanged());
        QTest::qWait(1200); // the look goes on, the message does not come again
        QCOMPARE(env->prompts.asked.size(), 1);
        w->close();
    }

    // ---- The command line ----------------------------------------------------------------------
    // A file over the default threshold (a sparse one: the mapping reads only what is asked):
    // find and raw read its last bytes.
    void commandLineReadsAMappedFile()
    {
        if (qEnvironmentVariableIsEmpty("VYR_EXPORT_EXE"))
            QSKIP("vyrograph-export is not built");
        TestEnv env;
        const QString path = env.writeFile("big.raw", QByteArray());
        const int64_t length = 65 * MiB;
        QVERIFY(Shorten(path, length));
        const QByteArray tail = Pattern(6144);
        QVERIFY(Rewrite(path, length - 6144, tail));
        const ExportProgram::Run found =
            ExportProgram::Export({"find", path, "--hex", tail.left(6).toHex(' ')});
        QCOMPARE(found.code, 0);
        QVERIFY2(found.out.startsWith(QString::number(length - 6144) + "\n"), qPrintable(found.out + found.err));
        const ExportProgram::Run raw = ExportProgram::Export(
            {"raw", path, "--offset", QString::number(length - 6144), "--mode", "screen", "-o", env.path("tail.raw")});
        QCOMPARE(raw.code, 0);
        QCOMPARE(env.readFile("tail.raw").size(), 6144);
        QCOMPARE(env.readFile("tail.raw").left(32), tail.left(32));
    }
};

QTEST_MAIN(TestMappedFile)
#include "tst_mappedfile.moc"
