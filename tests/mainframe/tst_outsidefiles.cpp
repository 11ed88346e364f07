// SPDX-License-Identifier: GPL-3.0-or-later
// Files from outside the program: named on the command line (with or without DEVELOP) or
// dropped on the main window, each opened in its own window as if chosen in the Open dialog;
// bad drops get the Open dialog's messages. And where new windows go in a small frame.

#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "animation/ui/AnimationCommands.h"
#include "app/CommandLine.h"
#include "app/OpenFiles.h"
#include "app/RecentFiles.h"
#include "app/WindowPlacement.h"
#include "app/Program.h"
#include "mainframe/Startup.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Counts the open document windows. Closed windows may still be waiting for their deferred
// deletion, so that is carried out first; otherwise they could be counted too.
int windows(frmMain *frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(frame->mdiArea()->subWindowList().size());
}

// Titles in the order the windows were made, which activating a window does not change, so tests
// can compare them with the order of the files.
QStringList titles(frmMain *frame)
{
    QStringList t;
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        t << sub->windowTitle().remove(QStringLiteral("[*]")); // the modified mark's place
    return t;
}

// Drops the paths on the frame as a file manager would, and lets the opening run.
void drop(frmMain *frame, const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    // Any point inside the frame would do; the centre stays inside at every frame size.
    const QPoint at(frame->width() / 2, frame->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    // A failing QVERIFY in this helper marks the test as failed but returns just from the helper,
    // so the calling test carries on.
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &dropped);
    QVERIFY(dropped.isAccepted());
    // The drop handler leaves the opening to the event loop, so the windows and messages appear
    // during this call.
    QCoreApplication::processEvents();
    delete mime;
}
} // namespace

// Follows files that reach the program from outside, from the argument list or the drop event to
// the window, the message and the recent list. Both routes put the opening off until the event
// loop runs, so the tests process events before they count windows. The later tests turn to
// placement: first the plain arithmetic of CascadePosition and CascadeAmong, then real windows in
// a shown frame. The frame must be exposed before those windows open, because their places depend
// on the size of the workspace.
class tst_outsidefiles : public QObject {
    Q_OBJECT
private slots:
    // The first argument is the program's own name and is dropped. DEVELOP acts as a switch when
    // it comes directly after that name and in capitals; in any other place or case it is taken as
    // a file name, as the last two rows show.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("develop");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("nothing") << QStringList{"vyrograph"} << false << QStringList{};
        QTest::newRow("DEVELOP") << QStringList{"vyrograph", "DEVELOP"} << true << QStringList{};
        QTest::newRow("a file") << QStringList{"vyrograph", "game.sna"} << false << QStringList{"game.sna"};
        QTest::newRow("DEVELOP and files") << QStringList{"vyrograph", "DEVELOP", "a.sna", "b.z80"} << true
                                           << QStringList{"a.sna", "b.z80"};
        QTest::newRow("develop in small letters is a file") << QStringList{"vyrograph", "develop"} << false
                                                            << QStringList{"develop"};
        QTest::newRow("DEVELOP after a file is a file") << QStringList{"vyrograph", "a.sna", "DEVELOP"} << false
                                                        << QStringList{"a.sna", "DEVELOP"};
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, develop);
        QFETCH(QStringList, files);
        const StartupRequest r = ReadCommandLine(arguments);
        QCOMPARE(r.develop, develop);
        QCOMPARE(r.files, files);
    }

    // The named files open once the frame runs, one window each, and enter the recent files;
    // a missing one gets "File not found!" with its name and stays off the list.
    void commandLineFilesOpen()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QString a = env.writeFile("Jet Set.SNA", CountingBytes(6912));
        const QString b = env.writeFile("sub/Knight.Z80", CountingBytes(2000));
        // A relative name must be resolved against the current directory; the recent list is
        // checked below for the full path.
        const QString relative = QDir::current().relativeFilePath(b);
        OpenFilesAfterStartUp(TestFrame(), {a, env.path("gone.sna"), relative});
        // The call merely schedules the opening, so nothing is there yet.
        QCOMPARE(windows(frame), 0); // not before the event loop runs
        QCoreApplication::processEvents();
        QCOMPARE(windows(frame), 2);
        // The titles are in small letters although the files are not, and the missing name between
        // the two leaves no gap.
        QCOMPARE(titles(frame), QStringList({"jet set.sna", "knight.z80"}));
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        QCOMPARE(env.prompts.lastText(), "File not found!\n\n" + env.path("gone.sna"));
        // Files open in the order given, so the last one, b, is the newest entry. The missing one
        // takes no place, which puts a second.
        QCOMPARE(RecentFileName(1), b.toLower());
        QCOMPARE(RecentFileName(2), a.toLower());
        QVERIFY(RecentFileName(3).isEmpty());
        QVERIFY(frame->Action(Command::Save)->isEnabled());
    }

    void droppedFilesOpenEach()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QString a = env.writeFile("One.SNA", CountingBytes(100));
        const QString b = env.writeFile("Two.SNA", CountingBytes(200));
        drop(frame, {a, b});
        QCOMPARE(windows(frame), 2);
        QCOMPARE(titles(frame), QStringList({"one.sna", "two.sna"}));
        QVERIFY(env.prompts.asked.isEmpty());
        // The files open in drop order, which leaves the last one dropped at the head of the list.
        QCOMPARE(RecentFileName(1), b.toLower());
    }

    // What the Open dialog says of the same file; no window, nothing half-built.
    void badDrops_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << "%1 is a folder, not a file.";
        QTest::newRow("unreadable") << "unreadable" << "%1 cannot be read: Permission denied.";
        QTest::newRow("empty") << "empty" << "%1 is empty: it has no bytes to show.";
    }
    void badDrops()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        QString path = env.path("Bad.SNA");
        if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            env.writeFile("Bad.SNA", kind == "empty" ? QByteArray() : QByteArray(10, 'x'));
        // Mode 0 takes away every permission on the file. The folder is opened to other users, so
        // that the file itself is what refuses and not the way to it.
        if (kind == "unreadable") {
            const QByteArray p8 = QFile::encodeName(path);
            ::chmod(QFile::encodeName(env.dir()).constData(), 0755);
            ::chmod(p8.constData(), 0);
            // Permission bits do not stop root, so under root the drop runs with another user's
            // file-system identity. This changes file access alone, and the identity is put back
            // straight after the drop, before any comparison can leave the test.
            if (::geteuid() == 0)
                ::setfsuid(65534); // root reads everything
            drop(frame, {path});
            if (::geteuid() == 0)
                ::setfsuid(0);
            ::chmod(p8.constData(), 0644);
        } else {
            drop(frame, {path});
        }
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        QCOMPARE(env.prompts.lastText(), message.arg(QDir::toNativeSeparators(path)));
        // Checks both the workspace and the program's own count of snapshot documents, so a
        // half-made document without a window would be noticed as well.
        QCOMPARE(windows(frame), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 0);
        QVERIFY2(RecentFileName(1).isEmpty(), "a file that did not open went on the recent list");
    }

    // Ten missing names dropped at once: one message that names each.
    void missingNamesInOneMessage()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        QStringList names;
        for (int i = 0; i < 10; ++i)
            names << env.path(QStringLiteral("gone%1.sna").arg(i));
        // The whole batch goes into one drop; ten separate drops would give ten messages.
        drop(frame, names);
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        // The names stand one to a line, in the order they were dropped.
        QCOMPARE(env.prompts.lastText(), "File not found!\n\n" + names.join('\n'));
        QCOMPARE(windows(frame), 0);
    }

    // The data holds text and no file addresses. Refusing it at the enter event is enough, since a
    // drop follows an accepted enter.
    void nothingToOpenIsNotTaken()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        QMimeData mime;
        mime.setText("just words");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Each index moves the window 24 pixels right and down while it still fits. With a height of
    // 294 in 600, step 12 ends at 12 * 24 + 294 = 582, but step 13 would end at 606. There are
    // thus 13 places, 0 to 12, and index 13 begins again at the corner.
    void cascade_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("workspace");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("first") << 0 << QSize(390, 294) << QSize(800, 600) << QPoint(0, 0);
        QTest::newRow("second") << 1 << QSize(390, 294) << QSize(800, 600) << QPoint(24, 24);
        QTest::newRow("fifth") << 4 << QSize(390, 294) << QSize(800, 600) << QPoint(96, 96);
        QTest::newRow("past the bottom starts again") << 13 << QSize(390, 294) << QSize(800, 600) << QPoint(0, 0);
        // Touching the edge still counts as fitting: 24 + 390 = 414 and 24 + 294 = 318, exactly
        // the workspace.
        QTest::newRow("just fits twice") << 1 << QSize(390, 294) << QSize(414, 318) << QPoint(24, 24);
        // One step would need 24 + 390 = 414 of the 400 pixels, so the corner is the one place
        // left.
        QTest::newRow("no room for a step") << 1 << QSize(390, 294) << QSize(400, 300) << QPoint(0, 0);
        // A window that does not fit even at the corner still goes there, whatever its index.
        QTest::newRow("larger than the workspace") << 3 << QSize(390, 294) << QSize(300, 200) << QPoint(0, 0);
    }
    void cascade()
    {
        QFETCH(int, index);
        QFETCH(QSize, window);
        QFETCH(QSize, workspace);
        QFETCH(QPoint, expected);
        QCOMPARE(CascadePosition(index, window, workspace), expected);
    }

    // A new window takes the first step no open window holds, whatever the count.
    void cascadeAmong_data()
    {
        QTest::addColumn<QList<QPoint>>("open");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("none open") << QList<QPoint>{} << QPoint(0, 0);
        QTest::newRow("one at the corner") << QList<QPoint>{{0, 0}} << QPoint(24, 24);
        // A window standing off the steps holds none of them, so the corner is free although one
        // window is open.
        QTest::newRow("one moved away") << QList<QPoint>{{300, 10}} << QPoint(0, 0);
        // A plain count of two would give step 2 at (48, 48), which is taken; the search finds the
        // free step 1.
        QTest::newRow("a gap left by a closed one") << QList<QPoint>{{0, 0}, {48, 48}} << QPoint(24, 24);
        // Two windows share step 1 and the corner is free, so it is places that matter and not how
        // many windows there are.
        QTest::newRow("two on the second step") << QList<QPoint>{{24, 24}, {24, 24}} << QPoint(0, 0);
        // The 13 steps that fit a 390 by 294 window in 800 by 600, from (0, 0) to (288, 288).
        QList<QPoint> full;
        for (int k = 0; k < 13; ++k)
            full.append(QPoint(k * 24, k * 24));
        QTest::newRow("every step taken starts again") << full << QPoint(0, 0);
    }
    void cascadeAmong()
    {
        QFETCH(QList<QPoint>, open);
        QFETCH(QPoint, expected);
        QCOMPARE(CascadeAmong(open, QSize(390, 294), QSize(800, 600)), expected);
    }

    // A window opened while another is open never lands exactly on it, also after the first
    // of two was closed (the count of open windows then names the other's place).
    void newWindowBesideOpen()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        // Until the frame is shown and laid out, the workspace does not have its final size, and
        // the placement depends on that size.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        OpenSnapshot(env.writeFile("first.sna", CountingBytes(6912)));
        OpenSnapshot(env.writeFile("game.sna", CountingBytes(6912)));
        QMdiArea *mdi = frame->mdiArea();
        // Leaves one window, on the second step at (24, 24). Counting open windows would now give
        // index 1, the very same place.
        mdi->subWindowList(QMdiArea::CreationOrder).first()->close();
        // The closed window must be gone before the next one looks for a free step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenSnapshot(env.writeFile("seq.raw", CountingBytes(97)));
        const QList<QMdiSubWindow *> subs = mdi->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(subs.size(), 2);
        QVERIFY(subs[0]->pos() != subs[1]->pos());
    }

    // New windows go inside the visible workspace; one larger than a small frame is scrolled to.
    void placementInTheFrame_data()
    {
        QTest::addColumn<QSize>("frameSize");
        QTest::newRow("design size") << QSize();
        QTest::newRow("small frame") << QSize(320, 240);
    }
    void placementInTheFrame()
    {
        QFETCH(QSize, frameSize);
        TestEnv env;
        frmMain *frame = env.startProgram();
        // The "design size" row carries a default QSize, which is not valid, and so keeps the
        // frame as it was built.
        if (frameSize.isValid())
            frame->resize(frameSize);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        for (int i = 0; i < 12; ++i)
            OpenSnapshot(env.writeFile(QStringLiteral("f%1.sna").arg(i), CountingBytes(500)));
        // Animation windows are placed the same way.
        const QString anm = env.path("walk.anm");
        // The animation names its snapshot by path and size, so that file is written first, with
        // the same 4096 bytes.
        QVERIFY(WriteAnimationFile(anm, SmallAnimation(env.writeFile("walk.sna", CountingBytes(4096)), 4096)));
        QVERIFY(OpenAnimation(frame, anm));
        // Twelve snapshots and one animation.
        QCOMPARE(windows(frame), 13);
        QMdiArea *mdi = frame->mdiArea();
        const QSize viewport = mdi->viewport()->size();
        const QList<QMdiSubWindow *> subs = mdi->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *sub : subs) {
            // A window that fits must lie wholly inside the visible area. One too large in either
            // direction has to start at the corner, so that its top left part is in view.
            if (sub->width() <= viewport.width() && sub->height() <= viewport.height())
                QVERIFY2(QRect(QPoint(0, 0), viewport).contains(sub->geometry()), qPrintable(sub->windowTitle()));
            else
                QCOMPARE(sub->pos(), QPoint(0, 0));
        }
        if (frameSize.isValid()) {
            // A scroll bar with a range above zero shows that the oversized window can be reached
            // by scrolling.
            QVERIFY(mdi->horizontalScrollBar()->maximum() > 0 || mdi->verticalScrollBar()->maximum() > 0);
        } else {
            // At the design size there is room for a step, so the second window stands exactly one
            // step from the first.
            QCOMPARE(subs[1]->pos() - subs[0]->pos(), QPoint(CascadeStep, CascadeStep));
        }
    }
};

QTEST_MAIN(tst_outsidefiles)
#include "tst_outsidefiles.moc"
