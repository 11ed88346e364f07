// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimation.h"
#include "app/OpenFiles.h"
#include "app/RecentFiles.h"
#include "app/Program.h"
#include "mainframe/Startup.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"

#include <QtTest>

namespace {
// One call of the snapshot launcher: the path it was handed and the title meant for the window.
// The tests compare both, because the path keeps the case found on disk while the title may come
// from a lower-cased list entry.
struct Launch {
    QString full;
    QString title;
};

// Records the windows the open flows would make.
struct Launches {
    // Kept in call order, so the last element is the newest opening.
    QList<Launch> snapshots;
    void install()
    {
        // The launcher holds on to this object's address, so a Launches must stay alive and in
        // place while openings can still reach it. Returning true reports the opening as done, and
        // the flow then goes on to the recent list.
        SetSnapshotLauncher([this](const QString &full, const QString &title) {
            snapshots << Launch{full, title};
            return true;
        });
    }
};

// Gives one string for each of the four recent items, numbered from 1. A hidden item becomes an
// empty string instead of being left out, so positions stay put: with entries 1 and 3 filled, the
// result has text at indexes 0 and 2 and blanks at 1 and 3.
QStringList captions(frmMain *f)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i) {
        QAction *a = f->Action(RecentCommand(i));
        out << (a->isVisible() ? a->text() : QString());
    }
    return out;
}

// Ends the run and starts another in the same process. Frame pointers fetched earlier must not be
// used afterwards; callers ask TestFrame() again.
void restart(TestEnv &env)
{
    TestFrame()->close();
    // Deferred deletions wait for an event loop, and none is running here. Sending them by hand
    // clears the closed run's objects before the new frame is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Blanks the configuration in memory, so whatever the next run knows of the recent files must
    // have been read back from the saved one.
    g_Config = ConfigRecord();
    env.startProgram();
}
} // namespace

// Tests the open flows and the recent-files list through a real main frame, with both ends
// replaced. File names come from env.prompts.files instead of a dialog, and a Launches recorder
// takes the place of the snapshot windows. Each test starts the program first and installs its
// recorder after that, because start-up sets the frame's own launcher. Results are then read from
// the menu items, from g_Config and from the messages the prompter collected.
class tst_openfiles : public QObject {
    Q_OBJECT
private slots:
    void openDialogHasItsTitleAndFilter()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        // No name is queued in prompts.files, so the dialog comes back without one.
        f->Action(Command::OpenSnapshot)->trigger(); // cancelled
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].kind, QString("open"));
        QCOMPARE(env.prompts.dialogs[0].title, QString("Open snapshot file..."));
        QCOMPARE(env.prompts.dialogs[0].filter,
                 QString("Snapshot files (*.SNA,*.Z80,*.SLT,*.SP,*.TAP)|*.SNA;*.Z80;*.SLT;*.SP;*.TAP|"
                         "Raw files (*.RAW)|*.RAW|All files (*.*)|*.*"));
        QCOMPARE(env.prompts.dialogs[0].initialName, QString());
        QVERIFY(l.snapshots.isEmpty());
        QVERIFY(!f->RecentSeparator()->isVisible());
        QVERIFY(env.prompts.asked.isEmpty());
    }

    // Five opens keep the newest four, lower-cased, newest first; the window gets the real path.
    void fiveOpensKeepTheNewestFour()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        QStringList paths;
        // Five files compete for four places, so Game1 has to fall off the end.
        for (int i = 1; i <= 5; ++i) {
            paths << env.writeFile(QStringLiteral("Games/Game%1.SNA").arg(i), "abc");
            env.prompts.files.enqueue(paths.last());
            f->Action(Command::OpenSnapshot)->trigger();
        }
        QCOMPARE(l.snapshots.size(), 5);
        QCOMPARE(l.snapshots[4].full, paths[4]);
        QCOMPARE(l.snapshots[4].title, QString("Game5.SNA"));
        QStringList expected;
        // Item 1 expects paths[4], which is Game5, and item 4 expects paths[1], which is Game2.
        for (int i = 1; i <= 4; ++i)
            expected << QStringLiteral("&%1. %2").arg(i).arg(paths[5 - i].toLower());
        QCOMPARE(captions(f), expected);
        QCOMPARE(f->Action(Command::Recent1)->data().toString(), paths[4].toLower());
        QVERIFY(f->RecentSeparator()->isVisible());
        // Entries in the record are padded with blanks to a fixed 100 characters, hence the
        // trimming here and the size check below. The array is used from index 1.
        QCOMPARE(g_Config.RecentFiles[1].trimmed(), paths[4].toLower());
        QCOMPARE(g_Config.RecentFiles[4].trimmed(), paths[1].toLower());
        QCOMPARE(g_Config.RecentFiles[1].size(), 100);

        // A recent item opens the real file and leaves the list alone.
        f->Action(Command::Recent3)->trigger();
        // Item 3 is the third newest, Game3 at paths[2]. The item's data is lower-cased, yet the
        // launcher must get the path in its real case.
        QCOMPARE(l.snapshots.last().full, paths[2]);
        QCOMPARE(l.snapshots.last().title.toLower(), QString("game3.sna"));
        QCOMPARE(captions(f), expected);
    }

    void sameFileTwiceFillsTwoEntries()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        const QString p = env.writeFile("jet.sna", "x");
        // Two answers are queued, one for each click below.
        env.prompts.files << p << p;
        f->menu_open_Click();
        f->menu_open_Click();
        // The list does not merge duplicates: the same path holds places 1 and 2.
        QCOMPARE(captions(f), QStringList({"&1. " + p.toLower(), "&2. " + p.toLower(), QString(), QString()}));
        QVERIFY(!f->Action(Command::Recent3)->isVisible());
    }

    // The save-as flow calls AddRecentFile with its new name: it goes first.
    void saveAsPutsTheNewNameFirst()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        env.prompts.files << env.writeFile("a.sna", "x");
        f->menu_open_Click();
        AddRecentFile(env.path("b.sna"));
        // The name passed to AddRecentFile is expected as given, while the opened one is
        // lower-cased: the lowering belongs to the open flow. No b.sna was written, so an entry
        // needs no file behind it.
        QCOMPARE(captions(f), QStringList({"&1. " + env.path("b.sna"), "&2. " + env.path("a.sna").toLower(), QString(),
                                           QString()}));
    }

    // Whole during the run, cut to 100 characters after a restart.
    void longPathIsCutOnlyAfterARestart()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        // Folder, slash, name and extension alone make 60 + 1 + 60 + 4 = 125 characters, past the
        // 100 that a stored entry holds.
        const QString longName = env.writeFile(QString(60, 'd') + "/" + QString(60, 'f') + ".sna", "x");
        QVERIFY(longName.size() > 100);
        env.prompts.files << longName;
        f->menu_open_Click();
        QCOMPARE(f->Action(Command::Recent1)->text(), "&1. " + longName.toLower());
        QCOMPARE(f->Action(Command::Recent1)->data().toString(), longName.toLower());

        restart(env);
        f = TestFrame();
        QCOMPARE(f->Action(Command::Recent1)->data().toString(), longName.toLower().left(100));
        QCOMPARE(f->Action(Command::Recent1)->text(), "&1. " + longName.toLower().left(100));
    }

    // After a restart only the lower-cased name is known; the file is found whatever its case.
    void recentEntryFindsTheFileWhateverItsCase()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        const QString real = env.writeFile("Spectrum/Manic.SNA", "x");
        env.prompts.files << real;
        Launches l;
        l.install();
        f->menu_open_Click();
        restart(env);
        f = TestFrame();
        // The recorder is emptied and installed again, since the restart put the frame's own
        // launcher back.
        l = Launches();
        l.install();
        QCOMPARE(f->Action(Command::Recent1)->text(), "&1. " + real.toLower());
        f->menu_recent_Click(1);
        QCOMPARE(l.snapshots.size(), 1);
        // The path is the one found on disk, but the title is cut from the lower-cased entry, so
        // the two differ in case.
        QCOMPARE(l.snapshots[0].full, real);
        QCOMPARE(l.snapshots[0].title, QString("manic.sna"));
        QVERIFY(env.prompts.asked.isEmpty());
    }

    void missingFileIsReported()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        // Puts a name on the list without creating the file, as if it had been deleted since.
        AddRecentFile(env.path("gone.sna"));
        f->menu_recent_Click(1);
        QVERIFY(l.snapshots.isEmpty());
        QCOMPARE(env.prompts.lastText(), QString("File not found!"));
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Information);
    }

    void nameWithoutSeparatorGetsAnEmptyTitle()
    {
        TestEnv env;
        env.startProgram();
        Launches l;
        l.install();
        env.writeFile("plain.sna", "x");
        const QString old = QDir::currentPath();
        QDir::setCurrent(env.dir());
        OpenSnapshot("plain.sna");
        // The current directory belongs to the whole process. It is restored before the
        // comparisons, because a failing QCOMPARE returns from the test at once.
        QDir::setCurrent(old);
        QCOMPARE(l.snapshots.size(), 1);
        // The title is what follows the last separator, and this name has none.
        QCOMPARE(l.snapshots[0].title, QString());
        QCOMPARE(RecentFileName(1), QString()); // a caller's name is not added
    }

    void blankNamesOpenNothing()
    {
        TestEnv env;
        env.startProgram();
        Launches l;
        l.install();
        // Blanks wait as a dialog answer, and the calls below pass an empty and a blank name. None
        // of these may lead to a launch, a message or a list entry.
        env.prompts.files << "   ";
        OpenSnapshot(QString());
        OpenSnapshot("  ");
        QVERIFY(l.snapshots.isEmpty());
        QVERIFY(env.prompts.asked.isEmpty());
        QCOMPARE(RecentFileName(1), QString());
    }

    void openAnimation()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        Launches l;
        l.install();
        f->Action(Command::OpenAnimation)->trigger(); // cancelled
        QVERIFY(f->Documents().isEmpty());
        QCOMPARE(env.prompts.dialogs.last().title, QString("Open animation file..."));
        QCOMPARE(env.prompts.dialogs.last().filter, QString("Animation files (*.ANM)|*.ANM|All files (*.*)|*.*"));
        const QString snapshot = env.writeFile("snap.sna", CountingBytes(2048));
        const QString p = env.path("Run.ANM");
        QVERIFY(WriteAnimationFile(p, SmallAnimation(snapshot, 2048)));
        // The blanks around the name must be removed before the file is looked for.
        env.prompts.files << " " + p + " ";
        f->Action(Command::OpenAnimation)->trigger();
        auto *w = qobject_cast<frmAnimation *>(f->ActiveDocument());
        QVERIFY(w);
        QCOMPARE(w->GetFilename().toLower(), p.toLower());
        QVERIFY(!f->RecentSeparator()->isVisible()); // animations never enter the list
    }

    // Start-up fills the items from the configuration; blank entries stay hidden.
    void startUpFill()
    {
        TestEnv env;
        g_Config.RecentFiles[1] = "  c:\\games\\one.sna  ";
        g_Config.RecentFiles[3] = "/tmp/three.z80";
        // Saving and then blanking the record forces start-up to read the entries from the stored
        // configuration.
        QVERIFY(SaveConfig());
        g_Config = ConfigRecord();
        frmMain *f = env.startProgram();
        // An item keeps the number of its place: entry 3 shows as "&3." although place 2 is blank.
        QCOMPARE(captions(f), QStringList({"&1. c:\\games\\one.sna", QString(), "&3. /tmp/three.z80", QString()}));
        QCOMPARE(f->Action(Command::Recent1)->data().toString(), QString("c:\\games\\one.sna"));
        QVERIFY(f->RecentSeparator()->isVisible());
        // Start-up also trims the entry in the record itself, not just the text on the menu.
        QCOMPARE(g_Config.RecentFiles[1], QString("c:\\games\\one.sna"));
    }

    // "Autoload last used files": the entries that still exist reopen, oldest first.
    void autoload_data()
    {
        QTest::addColumn<int>("autoload");
        QTest::newRow("on") << 1;
        QTest::newRow("off") << 0;
    }
    void autoload()
    {
        QFETCH(int, autoload);
        TestEnv env;
        const QString a = env.writeFile("Old.sna", "x");
        const QString b = env.writeFile("new.sna", "y");
        // Read from oldest to newest: entry 4 opens Old.sna, entry 3 is the same file in small
        // letters and is skipped, entry 2 is missing, and entry 1 opens new.sna. That makes two
        // launches, a and then b.
        g_Config.RecentFiles[1] = b;
        g_Config.RecentFiles[2] = env.path("gone.sna");
        g_Config.RecentFiles[3] = a.toLower();
        g_Config.RecentFiles[4] = a; // the same file again, older
        g_Config.AutoloadFiles = int16_t(autoload);
        QVERIFY(SaveConfig());
        g_Config = ConfigRecord();
        frmMain *f = env.startProgram(); // autoloads through the frame's own launcher
        Launches l;
        l.install();
        // Start-up has already done its own autoload, before the recorder was in place. This
        // second call repeats it where the launches can be counted.
        AutoloadRecentFiles();
        if (autoload) {
            QCOMPARE(l.snapshots.size(), 2);
            QCOMPARE(l.snapshots[0].full, a);
            QCOMPARE(l.snapshots[0].title.toLower(), QString("old.sna"));
            QCOMPARE(l.snapshots[1].full, b);
        } else {
            QVERIFY(l.snapshots.isEmpty());
        }
        QVERIFY(env.prompts.asked.isEmpty()); // a vanished file is skipped quietly
        // Reopening must not reorder the list or rewrite its entries.
        QCOMPARE(f->Action(Command::Recent1)->data().toString(), b);
        QCOMPARE(f->Action(Command::Recent3)->data().toString(), a.toLower());
    }
};

QTEST_MAIN(tst_openfiles)
#include "tst_openfiles.moc"
