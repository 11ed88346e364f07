// SPDX-License-Identifier: GPL-3.0-or-later
// Vyrograph.ini beside VYR.CFG: what it keeps (the grid, the main window's place, each recent
// file's last view), that a missing or damaged file means defaults and no message, and that
// VYR.CFG keeps its 526 bytes.

#include "TestEnv.h"

#include "app/ConfigFile.h"
#include "app/ExtraSettings.h"
#include "app/RecentFiles.h"
#include "app/Program.h"
#include "mainframe/Startup.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>

namespace {
// Ends one run of the program inside the test process. Deferred deletions wait for an event loop,
// and none is running between the steps of a test, so they are carried out here; otherwise objects
// of this run could live on into the next startProgram.
void endProgram()
{
    ShutDown(TestFrame());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the child windows after carrying out pending deletions, so that a window already closed
// but not yet destroyed is not counted.
int windows(frmMain *frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(frame->mdiArea()->subWindowList().size());
}
} // namespace

// Runs the program one or more times in a single process, each run between startProgram and
// endProgram, and checks what Vyrograph.ini carries over through g_Settings. Some tests let one
// run write the file and the next read it; others write or edit it themselves before a start. A
// document's view is filed under its name, and opening the document from the recent list brings
// the view back if its values are acceptable.
class tst_extrasettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. ShutDown has to return to
    // the test, because several tests start the program again afterwards.
    void init() { SetQuitOnShutDown(false); }

    void keptForTheNextStart()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        QVERIFY(!frame->Action(Command::Grid)->isChecked());
        frame->Action(Command::Grid)->trigger();
        frame->setGeometry(QRect(60, 70, 700, 500));
        // Read back instead of reusing the rectangle above, so that an adjustment made by the
        // window is part of the expected value.
        const QRect place = frame->normalGeometry();
        endProgram();
        QCOMPARE(QFileInfo(env.path("VYR.CFG")).size(), qint64(526));
        QVERIFY(QFileInfo::exists(env.path("Vyrograph.ini")));

        frame = env.startProgram();
        // The setting and the menu tick are checked separately, since one could be restored
        // without the other.
        QVERIFY(g_Settings.grid);
        QVERIFY(frame->Action(Command::Grid)->isChecked());
        QCOMPARE(frame->geometry(), place);
        endProgram();
    }

    // Whatever is in the file, the program starts with defaults where it is unsound, and says nothing.
    void damagedFileMeansDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // The length is passed because the first byte is zero, where a constructor working from a
        // C string would stop.
        QTest::newRow("binary noise") << QByteArray("\x00\xff\x01[\x80]=\x7f\n\x00", 10);
        // The view is acceptable except for its offset of -1, which alone must be enough to drop
        // it. The window's place has a negative width and must be dropped as a whole, leaving
        // mainWindow empty.
        QTest::newRow("values out of range") << QByteArray("[View]\nGrid=7\n[MainWindow]\nLeft=0\nTop=0\nWidth=-5\n"
                                                            "Height=99999999\n[LastViews]\nsize=1\n1\\Name=/a.sna\n"
                                                            "1\\Offset=-1\n1\\Width=64\n1\\Lines=16\n1\\Columns=1\n"
                                                            "1\\Mode=0\n1\\Zoom=1\n1\\Attribute=15\n1\\MemoryImage=0\n");
        // The array claims 9999999 views but holds none, so the stored size cannot be taken as the
        // number of views.
        QTest::newRow("words for numbers") << QByteArray("[View]\nGrid=yes\n[LastViews]\nsize=9999999\n");
        QTest::newRow("unclosed section") << QByteArray("[View\nGrid=1\n");
    }
    void damagedFileMeansDefaults()
    {
        QFETCH(QByteArray, content);
        TestEnv env;
        env.writeFile("Vyrograph.ini", content);
        frmMain *frame = env.startProgram();
        QVERIFY(env.prompts.asked.isEmpty());
        // Only agreement between menu and setting is checked, whichever way a value such as Grid=7
        // is read.
        QCOMPARE(frame->Action(Command::Grid)->isChecked(), g_Settings.grid);
        QVERIFY(g_Settings.mainWindow.isEmpty());
        QVERIFY(g_Settings.views.empty());
        endProgram();
        QVERIFY(env.prompts.asked.isEmpty());
    }

    // Covers both directions: a start with no file to read, then an end where the file cannot be
    // written.
    void missingFolderOrFileSaysNothing()
    {
        TestEnv env;
        env.startProgram();
        QVERIFY(!g_Settings.grid);
        // Differs from the default, so there is a change to store when the program ends.
        g_Settings.grid = true;
        // A folder where the file should be: the settings are simply not kept.
        QVERIFY(QDir(env.dir()).mkdir("Vyrograph.ini"));
        endProgram();
        QVERIFY(env.prompts.asked.isEmpty());
        // The failed write must not keep VYR.CFG from being written in full.
        QCOMPARE(QFileInfo(env.path("VYR.CFG")).size(), qint64(526));
    }

    // A recent file opened again shows the view it was closed with; a view the file can no
    // longer show is not applied.
    void recentFileShowsItsLastView_data()
    {
        QTest::addColumn<int>("lengthNextTime");
        QTest::addColumn<bool>("restored");
        QTest::newRow("same file") << 4096 << true;
        // The stored offset is 2000, past the end of a file of 1000 bytes. The view is then
        // dropped as a whole: width, lines, columns, zoom and attribute go back to their defaults
        // along with the offset.
        QTest::newRow("file shrank below the offset") << 1000 << false;
    }
    void recentFileShowsItsLastView()
    {
        QFETCH(int, lengthNextTime);
        QFETCH(bool, restored);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QString path = env.writeFile("Game.SNA", CountingBytes(4096));
        env.prompts.files.enqueue(path);
        frame->Action(Command::OpenSnapshot)->trigger();
        auto *w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        // The four boxes are offset, width, lines and columns in this order, as the getters show
        // after the restart.
        w->txtValue(0)->setText("2000");
        w->txtValue(1)->setText("40");
        w->txtValue(2)->setText("24");
        w->txtValue(3)->setText("3");
        QVERIFY(w->SetZoom(3));
        w->SetAttribute(0x39, 1);
        // The view compared after the restart is the one the window has at this point, so the
        // changes above must come before the close.
        QVERIFY(frame->CloseAllChildren());
        endProgram();

        // The path stays the same, so the recent entry still leads to it; only the length differs
        // between rows.
        env.writeFile("Game.SNA", CountingBytes(lengthNextTime));
        frame = env.startProgram();
        frame->show();
        frame->Action(Command::Recent1)->trigger();
        QCOMPARE(windows(frame), 1);
        w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        QCOMPARE(int(w->GetOffset()), restored ? 2000 : 0);
        QCOMPARE(int(w->GetWidth()), restored ? 40 : 256);
        QCOMPARE(int(w->GetLines()), restored ? 24 : 192);
        QCOMPARE(int(w->GetColumns()), restored ? 3 : 1);
        QCOMPARE(int(w->GetZoom()), restored ? 3 : 1);
        QCOMPARE(int(w->GetAttribute()), restored ? 0x39 : 15);
        QCOMPARE(w->txtValue(0)->text(), restored ? QString("2000") : QString("0"));
        // Zoom is an index, not a factor: 3 shows as 4x and 1 as 1x.
        QCOMPARE(w->statusPanel(3)->text(), restored ? QString("4x") : QString("1x"));
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(frame->CloseAllChildren());
        endProgram();
    }

    // Screen colours are part of a recent file's view; a file written before them has none.
    void recentFileKeepsItsScreenColours_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("keyRemoved");
        QTest::newRow("on") << true << false;
        QTest::newRow("off") << false << false;
        QTest::newRow("stored before screen colours") << true << true;
    }
    void recentFileKeepsItsScreenColours()
    {
        QFETCH(bool, on);
        QFETCH(bool, keyRemoved);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QString path = env.writeFile("screen.scr", CountingBytes(6912));
        env.prompts.files.enqueue(path);
        frame->Action(Command::OpenSnapshot)->trigger();
        auto *w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        w->SetMode(1, 1);
        w->SetScreenColours(on);
        QVERIFY(frame->CloseAllChildren());
        endProgram();
        // Edits the file between two runs. The block matters: QSettings writes its changes at the
        // latest when destroyed, so the key is gone from the disk before the next start.
        if (keyRemoved) {
            QSettings ini(env.path("Vyrograph.ini"), QSettings::IniFormat);
            // QSettings arrays count from 1, so the single view is LastViews/1. Finding the key
            // first proves that the removal below takes something away.
            QCOMPARE(ini.value("LastViews/1/ScreenColours").toInt(), 1);
            ini.remove("LastViews/1/ScreenColours");
        }

        frame = env.startProgram();
        frame->show();
        frame->Action(Command::Recent1)->trigger();
        w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        QCOMPARE(int(w->GetMode()), 1);
        // A missing key reads as off, and the rest of the view still applies: mode 1 is expected
        // in all three rows.
        QCOMPARE(w->GetScreenColours(), on && !keyRemoved);
        QCOMPARE(frame->Action(Command::ScreenColours)->isChecked(), on && !keyRemoved);
        QVERIFY(frame->Action(Command::ScreenColours)->isEnabled());
        QVERIFY(frame->CloseAllChildren());
        endProgram();
    }

    // A stored view is taken only with values the window's spinners and boxes could give it
    // (widths 8 to 256 in steps of 8, lines 8 to 512, columns 1 to 16, zoom 1 to 5); a view
    // with any other is left out, and its file opens with the defaults.
    void lastViewsTakeWhatTheWindowAllows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("width 8") << "Width" << "8" << true;
        QTest::newRow("width 256") << "Width" << "256" << true;
        QTest::newRow("width 1") << "Width" << "1" << false;
        QTest::newRow("width 9") << "Width" << "9" << false;
        QTest::newRow("width 13") << "Width" << "13" << false;
        QTest::newRow("width 264") << "Width" << "264" << false;
        QTest::newRow("width 2047") << "Width" << "2047" << false;
        QTest::newRow("width 32767") << "Width" << "32767" << false;
        QTest::newRow("lines 8") << "Lines" << "8" << true;
        // 100 is not a multiple of 8 and is still kept, because only widths go in steps.
        QTest::newRow("lines 100") << "Lines" << "100" << true;
        QTest::newRow("lines 512") << "Lines" << "512" << true;
        QTest::newRow("lines 1") << "Lines" << "1" << false;
        QTest::newRow("lines 7") << "Lines" << "7" << false;
        QTest::newRow("lines 513") << "Lines" << "513" << false;
        QTest::newRow("columns 16") << "Columns" << "16" << true;
        QTest::newRow("columns 0") << "Columns" << "0" << false;
        QTest::newRow("columns 17") << "Columns" << "17" << false;
        QTest::newRow("zoom 5") << "Zoom" << "5" << true;
        QTest::newRow("zoom 0") << "Zoom" << "0" << false;
        QTest::newRow("zoom 6") << "Zoom" << "6" << false;
        QTest::newRow("a mode that does not exist") << "Mode" << "9" << false;
    }
    // Changes one key of an acceptable view, then checks it twice: as read by ReadExtraSettings,
    // and as shown by a window opened from the recent list.
    void lastViewsTakeWhatTheWindowAllows()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        TestEnv env;
        const QString path = env.writeFile("Game.SNA", CountingBytes(4096));
        // Acceptable as it stands, so a dropped view can only be due to the key the row changes.
        // The name is stored in lower case while ViewOf is asked with the mixed-case path, so the
        // lookup must ignore case.
        QMap<QString, QString> view{{"Name", path.toLower()}, {"Offset", "100"},   {"Width", "64"},
                                    {"Lines", "16"},          {"Columns", "2"},    {"Mode", "0"},
                                    {"Zoom", "2"},            {"Attribute", "15"}, {"MemoryImage", "0"}};
        view[key] = value;
        // The array form of QSettings: a size, then keys prefixed with the entry's number, as in
        // 1\Width=64.
        QByteArray ini = "[LastViews]\nsize=1\n";
        for (auto i = view.cbegin(); i != view.cend(); ++i)
            ini += "1\\" + i.key().toUtf8() + "=" + i.value().toUtf8() + "\n";
        env.writeFile("Vyrograph.ini", ini);
        ExtraSettings settings;
        ReadExtraSettings(settings);
        QCOMPARE(settings.ViewOf(path).has_value(), kept);
        // Compares the field the row changed with the text written to the file. The optional may
        // be read only when the view was kept.
        if (kept)
            QCOMPARE(QString::number(key == "Width"     ? settings.ViewOf(path)->width
                                     : key == "Lines"   ? settings.ViewOf(path)->lines
                                     : key == "Columns" ? settings.ViewOf(path)->columns
                                     : key == "Zoom"    ? settings.ViewOf(path)->zoom
                                                        : settings.ViewOf(path)->mode),
                     value);

        // The file on the recent list opens with that view, or with the defaults.
        ConfigRecord config;
        config.SetDefaults(0, 0, 0, 0);
        // Entry 1 is the one Command::Recent1 opens. The record has to be on disk before
        // startProgram, which loads the list from it.
        config.RecentFiles[1] = path.toLower();
        QString error;
        QVERIFY2(WriteConfigFile(config, &error), qPrintable(error));
        frmMain *frame = env.startProgram();
        frame->show();
        frame->Action(Command::Recent1)->trigger();
        auto *w = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(w);
        QCOMPARE(int(w->GetOffset()), kept ? 100 : 0);
        // A kept view shows offset 100, zoom 2 and width 64 from the map, except for the value the
        // row replaced; a dropped one shows 0, 1 and 256.
        QCOMPARE(int(w->GetZoom()), kept ? (key == "Zoom" ? value.toInt() : 2) : 1);
        QCOMPARE(int(w->GetWidth()), kept ? (key == "Width" ? value.toInt() : 64) : 256);
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(frame->CloseAllChildren());
        endProgram();
    }

    // A file that is not on the recent list opens with the defaults, whatever was stored.
    void onlyRecentFilesAreRemembered()
    {
        ExtraSettings s;
        // RememberView takes the numbers as given: a width of 2 is stored here, though it would be
        // refused when read from the file.
        s.RememberView("/a.sna", RememberedView{1, 2, 3, 4, 0, 1, 15, false});
        s.RememberView("/b.sna", RememberedView{5, 6, 7, 8, 0, 1, 15, false});
        // The same name in other case replaces the first entry instead of adding a third, so the
        // count stays 2 and the offset goes from 1 to 9.
        s.RememberView("/A.SNA", RememberedView{9, 10, 11, 12, 0, 2, 15, false});
        QCOMPARE(int(s.views.size()), 2);
        QCOMPARE(s.ViewOf("/a.sna")->offset, 9);
        // Views whose names are not listed are dropped. The empty name in the list is accepted and
        // does not save /a.sna.
        s.KeepOnly({"/b.sna", ""});
        QVERIFY(!s.ViewOf("/a.sna"));
        QCOMPARE(s.ViewOf("/b.sna")->offset, 5);
    }
};

QTEST_MAIN(tst_extrasettings)
#include "tst_extrasettings.moc"
