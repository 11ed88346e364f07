// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimTestUtil.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimSetup.h"
#include "animation/ui/frmAnimation.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

// The animation windows as the main frame's menus and toolbar drive them.
class tst_animframe : public QObject {
    Q_OBJECT
private:
    // Windows of other kinds fail the cast and are skipped. The result is nullptr when no
    // animation is open, and the last one in the list when there are several, so callers check it
    // before use.
    static frmAnimation *onlyAnimation(frmMain *frame)
    {
        frmAnimation *found = nullptr;
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<frmAnimation *>(sub->widget()))
                found = w;
        return found;
    }

private slots:
    void menusDriveTheWindow()
    {
        TestEnv env;
        // The settings are global and outlive a TestEnv, so they are reset before the program
        // starts; otherwise values left by an earlier test would seed the dialog.
        SharedAnimSettings = AnimationSettings();
        frmMain *frame = env.startProgram();
        frame->show();
        const QString snap = env.writeFile("snap.sna", CountingBytes(4096));
        QVERIFY(!frame->Action(Command::SaveAnimation)->isEnabled());

        // The length starts at 0 on purpose: the 4096 checked below can then only come from setup
        // measuring the file.
        SharedAnimSettings = SmallAnimation(snap, 0);
        // This has to be armed before the command is triggered, because trigger() doesn't return
        // until the modal dialog has closed. Button 0 confirms and button 1 cancels.
        WhenModal([](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            d->cmdSetup(0)->click();
            if (d->isVisible()) // refused: let the test fail rather than hang
                d->cmdSetup(1)->click();
        });
        frame->Action(Command::NewAnimation)->trigger();
        frmAnimation *w = onlyAnimation(frame);
        QVERIFY(w);
        QCOMPARE(w->Settings().SnapshotLength, 4096);
        QVERIFY(frame->Action(Command::SaveAnimation)->isEnabled());
        QVERIFY(frame->Action(Command::SaveAnimationAs)->isEnabled());
        QVERIFY(frame->Submenu(Menu::Zoom)->menuAction()->isEnabled());

        // Zoom is stored counting from zero, so Zoom4 gives 3. The picture is then 4 * 16 = 64
        // pixels for the 16-pixel width, plus 4 more.
        frame->Action(Command::Zoom4)->trigger();
        QCOMPARE(w->GetZoom(), 3);
        QCOMPARE(w->picImage()->width(), 4 * 16 + 4);

        // Save on a never-saved animation asks for the name.
        const QString target = env.path("run.anm");
        // The file prompt takes its answer from this queue, so the name must be there before Save
        // is triggered.
        env.prompts.files.enqueue(target);
        frame->Action(Command::SaveAnimation)->trigger();
        QCOMPARE(env.prompts.dialogs.last().title, QString("Save animation file as..."));
        QVERIFY(!w->GetChanged());
        AnimationSettings back;
        QVERIFY(ReadAnimationFile(target, back));
        QCOMPARE(back.Zoom, int16_t(3));

        // Save again writes over the same file without asking.
        w->SetZoom(2);
        // The prompt count is taken before saving, so an equal count afterwards proves that
        // nothing was asked. The zoom went from 3 to 2 first, so reading back 2 proves that the
        // file was really rewritten.
        const int dialogs = int(env.prompts.dialogs.size());
        frame->Action(Command::SaveAnimation)->trigger();
        QCOMPARE(int(env.prompts.dialogs.size()), dialogs);
        QVERIFY(ReadAnimationFile(target, back));
        QCOMPARE(back.Zoom, int16_t(2));

        QVERIFY(w->subWindow()->close());
        // A deletion put off with deleteLater() waits for the event loop, which a test function
        // doesn't return to by itself. It is forced here so that the document count and the menus
        // are checked after the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
        QVERIFY(!frame->Action(Command::SaveAnimation)->isEnabled());
        QVERIFY(!frame->Submenu(Menu::Zoom)->menuAction()->isEnabled());
    }

    void animateFromTheSnapshotMenu()
    {
        TestEnv env;
        SharedAnimSettings = AnimationSettings();
        frmMain *frame = env.startProgram();
        frame->show();
        const QString snap = env.writeFile("snap.sna", CountingBytes(4096));
        auto *snapshot = new frmSnapshot(TestFrame());
        QVERIFY(snapshot->Launch(snap, "snap.sna"));
        snapshot->Document().SetWidth(16);
        snapshot->Document().SetLines(16);
        snapshot->Document().SetColumns(4);
        snapshot->SetMode(4, 1);
        // Animate works on the active document, and this window was built directly rather than
        // opened by a command, so it is made active explicitly.
        frame->mdiArea()->setActiveSubWindow(snapshot->subWindow());

        // The dialog is gone once trigger() returns, so its texts are copied out while it is still
        // showing.
        QString step, mode;
        WhenModal([&](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            step = d->txtAnimSetup(6)->text();
            mode = d->cboAnimSetup(1)->currentText();
            d->cmdSetup(0)->click();
            if (d->isVisible())
                d->cmdSetup(1)->click();
        });
        frame->Action(Command::Animate)->trigger();
        QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        // One 16 x 16 image at one bit a pixel takes 16 / 8 * 16 = 32 bytes; the step offered in
        // this mode is twice that, 64.
        QCOMPARE(step, QString("64"));
        QCOMPARE(mode, QString("Byte mask"));
        frmAnimation *w = onlyAnimation(frame);
        QVERIFY(w);
        // The snapshot window's 4 columns become the 4 frames.
        QCOMPARE(w->Settings().Frames, int16_t(4));
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
    }

    // The animation made from a snapshot window opens above it, active, and not on its place.
    void animateOpensOnTopOfTheSnapshot_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("Snapshot > Animate...") << false;
        QTest::newRow("Create animation button") << true;
    }
    void animateOpensOnTopOfTheSnapshot()
    {
        QFETCH(bool, fromToolbar);
        TestEnv env;
        SharedAnimSettings = AnimationSettings();
        frmMain *frame = env.startProgram();
        frame->show();
        // The snapshot is opened through the command, so its place and activation are the frame's
        // own, as they are for a user.
        env.prompts.files.enqueue(env.writeFile("snap.sna", CountingBytes(4096)));
        frame->Action(Command::OpenSnapshot)->trigger();
        auto *snapshot = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(snapshot);
        snapshot->Document().SetWidth(16);
        snapshot->Document().SetLines(16);
        snapshot->Document().SetColumns(4);

        WhenModal([](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            d->cmdSetup(0)->click();
            if (d->isVisible())
                d->cmdSetup(1)->click();
        });
        if (fromToolbar)
            frame->tbrMain()->ButtonFor(Command::Animate)->click();
        else
            frame->Action(Command::Animate)->trigger();
        // Lets pending window events run before the activation and stacking are checked.
        QCoreApplication::processEvents();
        frmAnimation *animation = onlyAnimation(frame);
        QVERIFY2(animation, qPrintable(env.prompts.lastText()));
        QCOMPARE(frame->ActiveDocument(), animation);
        QCOMPARE(frame->mdiArea()->activeSubWindow(), animation->subWindow());
        // StackingOrder lists the windows from bottom to top, so the last is the topmost. This is
        // checked apart from activation, which doesn't by itself show what lies on top.
        const QList<QMdiSubWindow *> stack = frame->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.last(), animation->subWindow());
        QVERIFY(animation->subWindow()->isVisible());
        QVERIFY(animation->subWindow()->pos() != snapshot->subWindow()->pos());
        QCOMPARE(frame->statusPanel(1)->text(), animation->subWindow()->windowTitle());
    }
};

QTEST_MAIN(tst_animframe)
#include "tst_animframe.moc"
