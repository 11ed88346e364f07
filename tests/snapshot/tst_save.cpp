// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedPrompter.h"
#include "app/DialogNames.h"
#include "snapshot/SnapshotSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FileFaults.h"


namespace {
// Fills n bytes with a pattern that starts 1, 14, 27. As 13 is odd, no value repeats within 256
// bytes, so a chunk of 4 or 16 bytes written twice or in the wrong place changes the result.
QByteArray counting(int n)
{
    // The bytes start out undefined; the loop has to set every one.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 13 + 1);
    return b;
}

} // namespace

// Tests the two halves of saving without a window: WriteSnapshotFile, which puts bytes in a file
// and reports its progress, and AskSaveFileName, which gets a name from the user. The write tests
// work on real files in a temporary folder and look at the whole folder afterwards. The dialog
// test swaps in a scripted prompter and compares what was asked as well as what came back.
class tst_save : public QObject {
    Q_OBJECT
private slots:
    void writesExactlyTheBuffer_data()
    {
        // An old size of -1 means that no file exists beforehand.
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("size");
        // With chunk 0 the rows expect a single progress step for the whole buffer.
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QList<qint64>>("steps");
        QTest::newRow("new file, one chunk") << -1 << 100 << 0 << QList<qint64>{100};
        QTest::newRow("over a longer file") << 70000 << 49179 << 0 << QList<qint64>{49179};
        // Ten bytes in fours end with a short chunk of two, so the steps are 4, 8 and 10.
        QTest::newRow("over a shorter file, chunks") << 10 << 10 << 4 << QList<qint64>{4, 8, 10};
        // The length divides evenly, and the last step is 12 with no empty chunk reported after
        // it.
        QTest::newRow("exact chunks") << 5 << 12 << 4 << QList<qint64>{4, 8, 12};
        QTest::newRow("same length rewritten") << 48 << 48 << 16 << QList<qint64>{16, 32, 48};
    }
    void writesExactlyTheBuffer()
    {
        QFETCH(int, oldSize);
        QFETCH(int, size);
        QFETCH(int, chunk);
        QFETCH(QList<qint64>, steps);
        QTemporaryDir dir;
        const QString path = dir.filePath("Games/JetPac.SNA");
        QVERIFY(QDir(dir.path()).mkdir("Games"));
        if (oldSize >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The old content is all 'o', so a tail left over from a longer file would show in the
            // final comparison.
            f.write(QByteArray(oldSize, 'o'));
        }
        const QByteArray bytes = counting(size);
        QList<qint64> seen;
        QString error;
        const bool ok = WriteSnapshotFile(
            path, bytes,
            [&](qint64 written, qint64 total) {
                // A failed check inside the callback returns only from the callback. The failure
                // is still recorded, but the write goes on.
                QCOMPARE(total, qint64(size));
                seen << written;
            },
            &error, chunk);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(seen, steps);
        QCOMPARE(ReadWholeFile(path), bytes);
    }

    void failuresKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "nofolder" << 0 << "the folder does not exist";
        QTest::newRow("folder in the place") << "folder" << 0 << "a folder of that name is in the way";
        // The limit is 4096 bytes and the data 20000. One piece or a first chunk of 8192 runs into
        // it at once, while chunks of 1000 succeed four times and fail on the fifth.
        QTest::newRow("size limit, one piece") << "limit" << 0 << "File too large";
        QTest::newRow("size limit, first chunk") << "limit" << 8192 << "File too large";
        QTest::newRow("size limit, later chunk") << "limit" << 1000 << "File too large";
    }
    void failuresKeepTheOldFile()
    {
        QFETCH(QString, fault);
        QFETCH(int, chunk);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("game.z80");
        const QByteArray old = counting(3000);
        if (fault == "nofolder") {
            path = dir.filePath("missing/game.z80");
        } else if (fault == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("game.z80"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        qint64 lastProgress = 0;
        QString error;
        // Starts as true, so the check below passes only if the write itself reported failure.
        bool ok = true;
        {
            // The limit ends with this block, before the checks that follow.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == "limit")
                limit = std::make_unique<FileSizeLimit>(4096);
            ok = WriteSnapshotFile(path, QByteArray(20000, 'n'),
                                   [&](qint64 written, qint64) { lastProgress = written; }, &error, chunk);
        }
        QVERIFY(!ok);
        QCOMPARE(error, path + ": " + reason);
        // Progress must never have reached the full size when the write failed.
        QVERIFY(lastProgress < 20000);
        if (fault == "limit")
            QCOMPARE(ReadWholeFile(path), old);
        // Hidden entries are listed too, so a leftover temporary file would be found. In the first
        // case the folder must still be empty: the missing folder is not created on the way.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 fault == "nofolder" ? QStringList() : QStringList{"game.z80"});
    }

    void saveDialog_data()
    {
        QTest::addColumn<QString>("typed");      // what the dialog returns; "EXISTING" the existing file
        QTest::addColumn<int>("answer");         // to the overwrite question, -1 when none is expected
        QTest::addColumn<bool>("chosen");
        QTest::newRow("cancelled") << "" << -1 << false;
        QTest::newRow("blank name") << "   " << -1 << false;
        QTest::newRow("new name keeps its capitals") << "NEW/Jet Set.SNA" << -1 << true;
        QTest::newRow("existing, Yes") << "EXISTING" << int(Prompter::Answer::Yes) << true;
        QTest::newRow("existing, No") << "EXISTING" << int(Prompter::Answer::No) << false;
    }
    void saveDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        const QString existing = dir.filePath("Old Games/Manic.SNA");
        QVERIFY(QDir(dir.path()).mkpath("Old Games"));
        // The file only has to exist to bring up the overwrite question, so it stays empty.
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString name = typed == "EXISTING" ? existing : typed;
        if (name.startsWith("NEW/"))
            name = dir.filePath(name.mid(4));
        ScriptedPrompter prompts;
        Prompter *previous = SetPrompter(&prompts);
        // A null string stands for a cancelled dialog. Other names get blanks around them, which
        // the result must no longer have; the blank name becomes nothing but blanks and counts as
        // cancelled.
        prompts.files.enqueue(name.isEmpty() ? QString() : "  " + name + " ");
        if (answer >= 0)
            prompts.answers.enqueue(Prompter::Answer(answer));
        const QString result = AskSaveFileName("Save snapshot file as...", "A|*.A", "/start/name.sna");
        // Put back before the first check: a failing check leaves the function, and the prompter
        // would otherwise still point to a local object that is gone.
        SetPrompter(previous);

        QCOMPARE(result, chosen ? name : QString());
        QCOMPARE(prompts.dialogs.size(), 1);
        QCOMPARE(prompts.dialogs[0].kind, QString("save"));
        QCOMPARE(prompts.dialogs[0].title, QString("Save snapshot file as..."));
        QCOMPARE(prompts.dialogs[0].filter, QString("A|*.A"));
        QCOMPARE(prompts.dialogs[0].initialName, QString("/start/name.sna"));
        if (answer < 0) {
            QVERIFY(prompts.asked.isEmpty());
        } else {
            QCOMPARE(prompts.asked.size(), 1);
            // The question shows the path in lower case, while the result above keeps its
            // capitals.
            QCOMPARE(prompts.asked[0].text, existing.toLower() + " already exists, overwrite?");
            QCOMPARE(prompts.asked[0].title, QString("Save"));
            QCOMPARE(prompts.asked[0].buttons, Prompter::Buttons::YesNo);
            QCOMPARE(prompts.asked[0].icon, Prompter::Icon::Question);
        }
        // The name is remembered even when the user answers No to overwriting, and without the
        // blanks around it.
        if (!name.trimmed().isEmpty())
            QCOMPARE(LastDialogName(), name);
    }
};

QTEST_APPLESS_MAIN(tst_save)
#include "tst_save.moc"
