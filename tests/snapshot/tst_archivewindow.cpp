// SPDX-License-Identifier: GPL-3.0-or-later
// A snapshot window on a member of an archive: which member opens (the only one, or the one
// chosen from the list), the title and status bar that name the archive, the refusals with
// their words, and Save that never writes over the archive.
#include "../animation/AnimTestUtil.h"
#include "ArchivePacking.h"
#include "MemoryFixtures.h"
#include "TestEnv.h"

#include "app/OpenFiles.h"
#include "app/RecentFiles.h"
#include "app/Program.h"
#include "app/Prompter.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmChooseMember.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using ArchivePacking::Files;
using MemoryFixtures::RandomBytes;

namespace {

// The 12288 seeded random bytes and 36864 zeros make 49152 bytes, the whole RAM of a 48K machine.
// The tests give each member of an archive its own seed, so comparing buffers shows which member
// was opened.
QByteArray Snapshot(quint32 seed)
{
    return MemoryFixtures::Sna48(RandomBytes(12288, seed) + QByteArray(36864, '\0'));
}

// Opens path as File > Open snapshot (or memory image) does; the window, or null.
frmSnapshot *Open(const QString &path, bool memoryImage = false)
{
    if (TestFrame() && !TestFrame()->isVisible())
        TestFrame()->show();
    auto *w = new frmSnapshot(TestFrame());
    const QString title = QFileInfo(path).fileName();
    // The title passed to either launch is only the file's name. The window adds the member's name
    // itself, which the title checks below rely on.
    const bool ok = memoryImage ? w->LaunchMemoryImage(path, title) : w->Launch(path, title);
    // Runs pending deleteLater() deletions now, so a window that was refused and is waiting for
    // deletion does not linger into the caller's count of open documents. After a failed launch
    // the pointer may be dangling, which is why null is returned for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok ? w : nullptr;
}

// The member list once it shows: the rows it offers, then the row chosen (none: Cancel).
void ChooseWhenAsked(QStringList *rows, QString *title, int row)
{
    // Has to be set up before the call that opens the archive, because that call does not return
    // while the modal list is up. The lambda keeps the caller's pointers, so rows and title must
    // outlive the dialog.
    WhenModal([rows, title, row](QWidget *modal) {
        auto *dialog = qobject_cast<frmChooseMember *>(modal);
        // Another modal, such as a message box, is closed so the test does not hang in it. The
        // rows stay empty then, and the caller's check of them fails.
        if (!dialog) {
            modal->close();
            return;
        }
        *title = dialog->windowTitle();
        // Rows are appended, not replaced, so the caller passes an empty list. They are read
        // before the choice, which lets a cancelled list be checked too.
        for (int i = 0; i < dialog->List()->count(); ++i)
            *rows << dialog->List()->item(i)->text();
        if (row < 0) {
            dialog->reject();
            return;
        }
        // The row is selected first and Ok is then clicked as a user would, so the dialog's own
        // accept handling decides the result.
        dialog->List()->setCurrentRow(row);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

// A file that cannot be opened gives an empty array, the same as a file with no bytes.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every test starts the program in its own TestEnv, but the archives go into one folder shared by
// the whole run. Each test therefore packs under a subfolder of its own ("one/", "several/" and so
// on), so that equal names such as game.zip do not collide.
class tst_archivewindow : public QObject {
    Q_OBJECT

    ArchivePacking::Folder m_dir;

    // Callers take an empty path to mean that packing failed, and check for it before opening.
    QString Pack(const QString &format, const QString &name, const Files &files) { return m_dir.pack(format, name, files); }

private slots:
    // If this check fails, Qt Test runs none of the tests, as none could pack an archive.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void oneMemberOpensWithoutAsking_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("zip") << "zip" << "game.zip";
        QTest::newRow("7z") << "7z" << "game.7z";
        // The member is expected as game.z80 here too, which is also the archive's name without
        // its .gz.
        QTest::newRow("gz stream") << "gz" << "game.z80.gz";
    }
    void oneMemberOpensWithoutAsking()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        TestEnv env;
        env.startProgram();
        const QByteArray bytes = Snapshot(1);
        const QString archive = Pack(format, "one/" + name, {{"game.z80", bytes}});
        QVERIFY(!archive.isEmpty());
        frmSnapshot *w = Open(archive);
        QVERIFY2(w, qPrintable(env.prompts.lastText()));
        // No answer to a member list is set up in this test, and no message may have been raised
        // on the way.
        QVERIFY(env.prompts.asked.isEmpty());
        // The member carries .sna bytes under a .z80 name. Launch keeps them as they are: the
        // buffer is the unpacked member, not something decoded by its extension.
        QCOMPARE(w->Document().Buffer(), bytes);
        QVERIFY(w->Document().IsArchiveMember());
        QCOMPARE(w->windowTitle(), name + ": game.z80");
        QCOMPARE(w->statusPanel(1)->text(), name + ": game.z80");
        w->close();
    }

    void severalMembersAskWhichOne()
    {
        TestEnv env;
        env.startProgram();
        const QByteArray wanted = Snapshot(2);
        const QString archive = Pack("zip", "several/Game.zip",
                                     {{"readme.txt", "words"}, {"game.tap", wanted}, {"dir/game.z80", Snapshot(3)}});
        QVERIFY(!archive.isEmpty());
        QStringList rows;
        QString title;
        // Spectrum files first (.z80 before .tap), then the rest.
        ChooseWhenAsked(&rows, &title, 1);
        frmSnapshot *w = Open(archive);
        QVERIFY2(w, qPrintable(env.prompts.lastText()));
        QCOMPARE(title, QString("Choose a file from game.zip"));
        // readme.txt is packed first but listed last, so the order is the list's own and not the
        // archive's. Row 1 is therefore game.tap. A member in a folder shows its whole path, and
        // "words" accounts for the 5 bytes.
        QCOMPARE(rows, QStringList({QString("dir/game.z80 (%1 bytes)").arg(Snapshot(3).size()),
                                    QString("game.tap (%1 bytes)").arg(wanted.size()), "readme.txt (5 bytes)"}));
        QCOMPARE(w->Document().Buffer(), wanted);
        QCOMPARE(w->Document().MemberName(), QString("game.tap"));
        QCOMPARE(w->windowTitle(), QString("game.zip: game.tap"));
        w->close();
    }

    // File > Open snapshot and a name from outside (command line, drop) reach the same list.
    void openCommandsAskToo_data()
    {
        QTest::addColumn<bool>("fromDialog");
        QTest::newRow("File > Open snapshot") << true;
        QTest::newRow("command line") << false;
    }
    void openCommandsAskToo()
    {
        QFETCH(bool, fromDialog);
        TestEnv env;
        env.startProgram();
        TestFrame()->show();
        const QByteArray wanted = Snapshot(8);
        // The bool is formatted as 1 or 0, so the two data rows pack into open1 and open0.
        const QString archive = Pack("zip", QString("open%1/game.zip").arg(fromDialog),
                                     {{"a.sna", Snapshot(9)}, {"b.sna", wanted}});
        QVERIFY(!archive.isEmpty());
        QStringList rows;
        QString title;
        ChooseWhenAsked(&rows, &title, 1);
        if (fromDialog) {
            // On this route the path arrives through the prompter's queue of file answers, on the
            // other it is passed in directly.
            env.prompts.files.enqueue(archive);
            OpenSnapshot(QString());
        } else {
            OpenSnapshotsFromOutside({archive});
        }
        QCOMPARE(rows.size(), 2);
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        // Neither command hands back its window, so it is looked up among the frame's children.
        // Exactly one must be there.
        const QList<frmSnapshot *> windows = TestFrame()->findChildren<frmSnapshot *>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->Document().Buffer(), wanted);
        QCOMPARE(windows[0]->windowTitle(), QString("game.zip: b.sna"));
        // The recent list holds the archive: it opens again through the list.
        QCOMPARE(RecentFilePath(1), archive);
        windows[0]->close();
    }

    void cancelOpensNothing()
    {
        TestEnv env;
        env.startProgram();
        const QString archive = Pack("zip", "cancel/game.zip", {{"a.sna", Snapshot(4)}, {"b.sna", Snapshot(5)}});
        QVERIFY(!archive.isEmpty());
        // The count is taken before and compared after, so the check does not depend on how many
        // documents were open to begin with.
        const int before = OpenDocuments(DocumentKind::Snapshot);
        QStringList rows;
        QString title;
        ChooseWhenAsked(&rows, &title, -1);
        QVERIFY(!Open(archive));
        // Two rows prove that the list did appear, so the null window came from Cancel and not
        // from an archive that failed to open.
        QCOMPARE(rows.size(), 2);
        QVERIFY(env.prompts.asked.isEmpty()); // Cancel says nothing
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), before);
    }

    void memoryImageOfAMember()
    {
        TestEnv env;
        env.startProgram();
        const QByteArray ram = RandomBytes(49152, 77);
        const QByteArray z80 = m_dir.z80(ram, MemoryFixtures::SnaHeader());
        QVERIFY(!z80.isEmpty());
        const QString archive = Pack("zip", "image/game.zip", {{"game.z80", z80}});
        QVERIFY(!archive.isEmpty());
        frmSnapshot *w = Open(archive, true);
        QVERIFY2(w, qPrintable(env.prompts.lastText()));
        QVERIFY(w->Document().Image());
        // The image spans 64K: 16384 zero bytes where the ROM would be, then the 49152 bytes of
        // RAM, so ram[0] is at offset 16384.
        QCOMPARE(w->Document().Buffer(), QByteArray(16384, '\0') + ram);
        // Only the start is compared, which leaves the text in the brackets free to change.
        QVERIFY(w->windowTitle().startsWith("game.zip: game.z80 ("));
        w->close();
    }

    void badArchiveIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty") << "empty";
        QTest::newRow("cut short") << "cut";
    }
    void badArchiveIsRefused()
    {
        QFETCH(QString, kind);
        TestEnv env;
        env.startProgram();
        QString archive;
        if (kind == "empty") {
            archive = Pack("zip", "bad/empty.zip", {});
        } else {
            const QString whole = Pack("zip", "bad/whole.zip", {{"game.sna", Snapshot(6)}});
            QVERIFY(!whole.isEmpty());
            // A zip keeps its central directory at the end of the file, so the first half has lost
            // it.
            archive = env.writeFile("cut.zip", ReadAll(whole).left(ReadAll(whole).size() / 2));
        }
        QVERIFY(!archive.isEmpty());
        const int before = OpenDocuments(DocumentKind::Snapshot);
        QVERIFY(!Open(archive));
        // The refusal is told exactly once.
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        QVERIFY2(env.prompts.lastText().contains(QFileInfo(archive).fileName()), qPrintable(env.prompts.lastText()));
        // The full wording is fixed for the empty archive only. For the cut one it is enough that
        // the message names the file.
        if (kind == "empty")
            QCOMPARE(env.prompts.lastText(), QString("empty.zip is an archive that holds no files."));
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), before);
    }

    void saveIsRefusedAndSaveAsProposesTheMember()
    {
        TestEnv env;
        env.startProgram();
        const QString archive = Pack("zip", "save/game.zip", {{"game.z80", Snapshot(7)}});
        QVERIFY(!archive.isEmpty());
        const QByteArray before = ReadAll(archive);
        frmSnapshot *w = Open(archive);
        QVERIFY(w);
        // An edit comes first, so that the refused save has something unsaved to preserve.
        QVERIFY(w->Document().WriteBit(0, 0, true));
        // File > Save, as the frame calls it.
        QVERIFY(!w->SaveSnap(w->GetFilename(), FileTitleOf(w->GetFilename())));
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Save"));
        QCOMPARE(env.prompts.lastText(),
                 QString("game.z80 is inside the archive game.zip; use Save as to write it as a file of its own."));
        QCOMPARE(ReadAll(archive), before);
        // A refused save must not clear the change flag, or the window would pass for saved and
        // the edit could be lost.
        QVERIFY(w->GetChanged());

        // Save As starts at the member's name beside the archive; choosing the archive itself
        // is refused the same way.
        env.prompts.clear();
        env.prompts.files.enqueue(archive);
        // The archive exists, so Save As asks about overwriting. Yes is queued so that the refusal
        // comes from the save itself and not from a declined question.
        env.prompts.answers.enqueue(Prompter::Answer::Yes); // overwrite
        w->SaveSnapAs();
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].initialName, QFileInfo(archive).dir().filePath("game.z80"));
        QCOMPARE(env.prompts.lastText(),
                 QString("game.z80 is inside the archive game.zip; use Save as to write it as a file of its own."));
        QCOMPARE(ReadAll(archive), before);

        // A file of its own is written, and the window is that file's from then on.
        env.prompts.clear();
        const QString own = QFileInfo(archive).dir().filePath("game.z80");
        env.prompts.files.enqueue(own);
        w->SaveSnapAs();
        // The new file matches the buffer as it stands now, with the edited bit in it.
        QCOMPARE(ReadAll(own), w->Document().Buffer());
        QVERIFY(!w->Document().IsArchiveMember());
        QCOMPARE(w->windowTitle(), QString("game.z80"));
        QCOMPARE(ReadAll(archive), before);
        w->close();
    }
};

// QTEST_MAIN creates the application object that the windows need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_archivewindow)
#include "tst_archivewindow.moc"
