// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "app/OpenFiles.h"
#include "app/Program.h"
#include "animation/ui/frmAnimSetup.h"
#include "editing/ui/frmClip.h"
#include "editing/ui/frmColours.h"
#include "help/HelpPrompt.h"
#include "help/ui/frmHelp.h"
#include "mainframe/frmMain.h"
#include "MenuProbe.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace {
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a snapshot through File > Open snapshot and gives its window.
frmSnapshot *OpenThroughMenu(TestEnv &env, frmMain *f, const QString &path)
{
    env.prompts.files.enqueue(path);
    f->Item("menu_open")->trigger();
    settle();
    return qobject_cast<frmSnapshot *>(f->ActiveDocument());
}

frmMain *ShownFrame(TestEnv &env)
{
    frmMain *f = env.startProgram();
    f->show();
    return f;
}

// A file of counting bytes in the sandbox, opened through the menu.
frmSnapshot *OpenSample(TestEnv &env, frmMain *f, const QString &name, int length)
{
    return OpenThroughMenu(env, f, env.writeFile(name, CountingBytes(length)));
}

void activate(frmMain *f, QWidget *doc)
{
    for (QMdiSubWindow *sub : f->mdiArea()->subWindowList()) {
        if (sub->widget() == doc)
            f->mdiArea()->setActiveSubWindow(sub);
    }
    settle();
}

QStringList windowList(frmMain *f)
{
    emit f->WindowMenu()->aboutToShow();
    QStringList out;
    for (QAction *a : f->WindowMenu()->actions()) {
        if (a->objectName().startsWith("menu_windowlist") && !a->isSeparator())
            out << a->text() + (a->isChecked() ? " *" : "");
    }
    return out;
}

bool snapshotCommandsOn(frmMain *f)
{
    return f->Item("menu_save")->isEnabled() && f->Item("menu_mode0")->isEnabled()
        && f->Item("menu_snapshot1")->isEnabled() && f->tbrButton(10)->isEnabled() && f->tbrButton(16)->isEnabled();
}
bool snapshotCommandsOff(frmMain *f)
{
    return !f->Item("menu_save")->isEnabled() && !f->Item("menu_mode0")->isEnabled()
        && !f->Item("menu_snapshot1")->isEnabled() && !f->tbrButton(10)->isEnabled() && !f->tbrButton(16)->isEnabled();
}
bool animationCommandsOn(frmMain *f)
{
    return f->Item("menu_animation3")->isEnabled() && f->Item("menu_animation4")->isEnabled()
        && f->Item("menu_animationtogif")->isEnabled() && f->tbrButton(20)->isEnabled();
}
bool animationCommandsOff(frmMain *f)
{
    return !f->Item("menu_animation3")->isEnabled() && !f->Item("menu_animation4")->isEnabled()
        && !f->Item("menu_animationtogif")->isEnabled() && !f->tbrButton(20)->isEnabled();
}
} // namespace

class tst_documents : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetHelpIdObserver({}); }

    // A file with capitals in its path opens in a real window that keeps that path.
    void openSnapshotMakesAWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        const QString path = env.writeFile("Games/Jet.SNA", CountingBytes(6912));
        frmSnapshot *w = OpenThroughMenu(env, f, path);
        QVERIFY(w);
        QCOMPARE(SnapshotOpenCount, int16_t(1));
        QCOMPARE(w->GetFilename(), path.toLower());
        QCOMPARE(w->GetRealPath(), path);
        QCOMPARE(frmMain::KindOf(w), DocumentKind::Snapshot);
        QVERIFY(snapshotCommandsOn(f));
        QVERIFY(f->Item("menu_zoomopt")->isEnabled());
        QCOMPARE(windowList(f), QStringList({"&1 jet.sna *"}));
    }

    // The commands reach the active snapshot window.
    void snapshotCommandsActOnTheActiveWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(w);
        f->Item("menu_mode4")->trigger();
        QCOMPARE(w->GetMode(), int16_t(4));
        f->Item("menu_snapshot2")->trigger();
        QCOMPARE(w->GetUpsideDown(), int16_t(1));
        QVERIFY(f->Item("menu_snapshot2")->isChecked());
        f->Item("menu_snapshot2")->trigger();
        QCOMPARE(w->GetUpsideDown(), int16_t(0));
        f->Item("menu_zoom3")->trigger();
        QCOMPARE(w->GetZoom(), int16_t(3));
        QVERIFY(!f->Item("menu_zoom3")->isChecked());
        w->SetPosition(-40, -24); // panned away
        f->tbrMain_ButtonClick("TOPLEFT");
        QCOMPARE(w->picImage()->pos(), QPoint(0, 0));
    }

    // The File buttons reach the active window: SAVE writes it back, EXPORT asks for a raw file.
    void fileButtonsActOnTheActiveWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "Save.SNA", 300);
        QVERIFY(w);
        QVERIFY(w->Document().WriteBit(0, 7, true));
        f->tbrMain_ButtonClick("SAVE");
        settle();
        QVERIFY(!w->GetChanged());
        QCOMPARE(uchar(env.readFile("Save.SNA").at(0)), uchar(128));
        QVERIFY(env.prompts.asked.isEmpty());
        env.prompts.dialogs.clear();
        f->tbrButton(4)->trigger(); // EXPORT, cancelled
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].kind, QString("save"));
        QCOMPARE(env.prompts.dialogs[0].title, QString("Save Raw file as..."));
    }

    // NET, a selection and a copy, then DRAW: the four selection commands go off and the
    // net goes; Paste stays on because the clipboard still holds the block.
    void netThenDrawWithASelection()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(w);
        f->tbrButton(12)->trigger(); // NET
        QCOMPARE(int(CurrentToolId()), 4);
        QWidget *pic = w->picImage();
        mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(2.5, 2.5));
        mouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(20.5, 12.5));
        mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(20.5, 12.5));
        QVERIFY(w->Document().GetSelection().Net().Visible);
        QVERIFY(f->Item("menu_edit1")->isEnabled());
        QVERIFY(f->Item("menu_exportselect")->isEnabled());
        f->Item("menu_edit2")->trigger(); // Copy
        QVERIFY(f->Item("menu_edit3")->isEnabled());
        QVERIFY(f->tbrButton(8)->isEnabled());

        f->tbrButton(10)->trigger(); // DRAW
        QCOMPARE(int(CurrentToolId()), 2);
        QVERIFY(!w->Document().GetSelection().Net().Visible);
        for (const char *off : {"menu_edit1", "menu_edit2", "menu_edit4", "menu_exportselect"})
            QVERIFY2(!f->Item(off)->isEnabled(), off);
        QVERIFY(!f->tbrButton(6)->isEnabled());
        QVERIFY(!f->tbrButton(7)->isEnabled());
        QVERIFY(f->Item("menu_edit3")->isEnabled());
        QVERIFY(f->tbrButton(8)->isEnabled());
        frmClip::Instance().Clear();
    }

    // Snapshot > Set attributes: the picker starts from the window's attribute; Select applies
    // the choice, Cancel changes nothing.
    void setAttributesThroughThePicker_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("select") << 0 << (15 | 64);
        QTest::newRow("cancel") << 1 << 15;
    }
    void setAttributesThroughThePicker()
    {
        QFETCH(int, button);
        QFETCH(int, expected);
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(w);
        QCOMPARE(w->GetAttribute(), int16_t(15));
        bool seen = false;
        WhenModal([&](QWidget *modal) {
            auto *picker = qobject_cast<frmColours *>(modal);
            if (!picker) {
                modal->close();
                return;
            }
            seen = true;
            picker->chkBright()->click();
            picker->cmdColour(button)->click();
        });
        f->Item("menu_snapshot0")->trigger();
        QVERIFY(seen);
        QCOMPARE(w->GetAttribute(), int16_t(expected));
    }

    // Animate... on a snapshot in Screen mode sets the animation up in Graphics mode;
    // cancelling the setup makes no window.
    void animateFromScreenModeGivesGraphics()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(w);
        f->Item("menu_mode1")->trigger();
        QCOMPARE(w->GetMode(), int16_t(1));
        bool seen = false;
        int mode = -1;
        WhenModal([&](QWidget *modal) {
            if (auto *setup = qobject_cast<frmAnimSetup *>(modal)) {
                seen = true;
                mode = SharedAnimSettings.Mode;
                setup->cmdSetup(1)->click(); // CANCEL
            }
            if (modal->isVisible())
                modal->close();
        });
        f->tbrMain_ButtonClick("TOANIM");
        settle();
        QVERIFY(seen);
        QCOMPARE(mode, 0);
        QCOMPARE(SharedAnimSettings.SnapshotFile.trimmed().toLower(), w->GetFilename());
        QCOMPARE(AnimationOpenCount, int16_t(0));
        QCOMPARE(f->ActiveDocument(), w);
    }

    // The mode and flip ticks follow whichever snapshot window is active.
    void ticksFollowTheActiveSnapshot()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *a = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(a);
        f->Item("menu_mode3")->trigger();
        f->Item("menu_snapshot2")->trigger();
        frmSnapshot *b = OpenSample(env, f, "b.sna", 8000);
        QVERIFY(b && b != a);
        QVERIFY(f->Item("menu_mode0")->isChecked());
        QVERIFY(!f->Item("menu_mode3")->isChecked());
        QVERIFY(!f->Item("menu_snapshot2")->isChecked());
        activate(f, a);
        QVERIFY(f->Item("menu_mode3")->isChecked());
        QVERIFY(!f->Item("menu_mode0")->isChecked());
        QVERIFY(f->Item("menu_snapshot2")->isChecked());
    }

    // Switching between a snapshot and an animation flips exactly their commands; Zoom stays on.
    void switchingBetweenSnapshotAndAnimation()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        const QString snap = env.writeFile("walk.sna", CountingBytes(4096));
        frmSnapshot *s = OpenThroughMenu(env, f, snap);
        QVERIFY(s);
        const QString anm = env.path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, SmallAnimation(snap, 4096)));
        env.prompts.files.enqueue(anm);
        f->Item("menu_animation2")->trigger();
        settle();
        auto *a = qobject_cast<frmAnimation *>(f->ActiveDocument());
        QVERIFY(a);
        QStringList always = {"menu_open", "menu_openmemory", "menu_prefs", "menu_recent1", "menu_exit", "menu_animation1",
                              "menu_animation2", "menu_closeall", "menu_about", "menu_zorbit", "menu_grid"};
        for (int i = 1; i <= 6; ++i)
            always << QStringLiteral("menu_toolbar%1").arg(i);
        for (int i = 1; i <= 5; ++i)
            always << QStringLiteral("menu_zoom%1").arg(i);
        QStringList snapshotOn = always;
        snapshotOn << "menu_save" << "menu_saveas" << "menu_exportview1" << "menu_exportview2";
        snapshotOn << "menu_find" << "menu_findnext" << "menu_findprevious" << "menu_guesswidth";
        snapshotOn << "menu_pasteimage";
        for (int i = 0; i <= 6; ++i)
            snapshotOn << QStringLiteral("menu_mode%1").arg(i);
        for (int i = 0; i <= 3; ++i)
            snapshotOn << QStringLiteral("menu_snapshot%1").arg(i);
        QStringList animationOn = always;
        animationOn << "menu_animation3" << "menu_animation4" << "menu_animationtogif";
        snapshotOn.sort();
        animationOn.sort();
        for (int round = 0; round < 2; ++round) {
            activate(f, a);
            QCOMPARE(leafNames(f, true), animationOn);
            QCOMPARE(enabledButtons(f), QStringList({"OPEN", "ANIM_NEW", "ANIM_OPEN", "ANIM_SAVE"}));
            activate(f, s);
            QCOMPARE(leafNames(f, true), snapshotOn);
            QCOMPARE(enabledButtons(f), QStringList({"OPEN", "SAVE", "EXPORT", "DRAW", "MAGNIFY", "NET", "PAN",
                                                     "TOANIM", "TOPLEFT", "ANIM_NEW", "ANIM_OPEN"}));
        }
        for (int round = 0; round < 2; ++round) {
            activate(f, a);
            QCOMPARE(f->ActiveDocument(), a);
            QVERIFY(snapshotCommandsOff(f));
            QVERIFY(animationCommandsOn(f));
            QVERIFY(f->Item("menu_zoomopt")->isEnabled());
            activate(f, s);
            QCOMPARE(f->ActiveDocument(), s);
            QVERIFY(snapshotCommandsOn(f));
            QVERIFY(animationCommandsOff(f));
            QVERIFY(f->Item("menu_zoomopt")->isEnabled());
        }
        QCOMPARE(windowList(f).size(), 2);
        QVERIFY(windowList(f).contains("&1 walk.sna *"));
    }

    // The assistant, though shown inside the frame, never becomes the active document.
    void helpWindowIsNeverTheActiveDocument()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *s = OpenSample(env, f, "a.sna", 500);
        QVERIFY(s);
        f->Item("menu_zorbit")->trigger();
        settle();
        QVERIFY(frmHelp::Instance());
        QVERIFY(frmHelp::Instance()->isVisible());
        frmHelp::Instance()->activateWindow();
        frmHelp::Instance()->setFocus();
        settle();
        QCOMPARE(f->ActiveDocument(), s);
        QCOMPARE(windowList(f), QStringList({"&1 a.sna *"}));
        f->Item("menu_zorbit")->trigger();
        QVERIFY(!frmHelp::Instance());
    }

    // Close all with two changed snapshots: Cancel keeps the first, which is asked again.
    void closeAllAsksACancelledWindowAgain()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *first = OpenSample(env, f, "one.sna", 300);
        frmSnapshot *second = OpenSample(env, f, "two.sna", 300);
        QVERIFY(first && second);
        QVERIFY(first->Document().WriteBit(0, 0, true));
        QVERIFY(second->Document().WriteBit(0, 0, true));
        QCOMPARE(f->ActiveDocument(), second);
        env.prompts.clear();
        env.prompts.answers << Prompter::Answer::Yes << Prompter::Answer::Cancel << Prompter::Answer::No;
        f->Item("menu_closeall")->trigger();
        settle();
        const QString question = "Save changes to " + env.path("two.sna").toLower() + "?";
        QCOMPARE(env.prompts.asked.size(), 3);
        QCOMPARE(env.prompts.asked[0].text, QString("Are you sure?"));
        QCOMPARE(env.prompts.asked[1].text, question);
        QCOMPARE(env.prompts.asked[2].text, question);
        QCOMPARE(SnapshotOpenCount, int16_t(1));
        QCOMPARE(f->ActiveDocument(), first);
        QVERIFY(snapshotCommandsOn(f));
    }

    void closeAllClosesEveryWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        QVERIFY(OpenSample(env, f, "one.sna", 300));
        QVERIFY(OpenSample(env, f, "two.sna", 300));
        env.prompts.answers << Prompter::Answer::Yes;
        f->menu_closeall_Click();
        settle();
        QCOMPARE(SnapshotOpenCount, int16_t(0));
        QVERIFY(f->ActiveDocument() == nullptr);
        QVERIFY(snapshotCommandsOff(f));
        QVERIFY(!f->Item("menu_zoomopt")->isEnabled());
        QVERIFY(windowList(f).isEmpty());
    }

    // Exit with a changed snapshot, answering Cancel: everything stays open.
    void exitCancelledKeepsTheProgramRunning()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 300);
        QVERIFY(w && w->Document().WriteBit(1, 1, true));
        env.prompts.answers << Prompter::Answer::Cancel;
        f->Item("menu_exit")->trigger();
        settle();
        QCOMPARE(MainFrame(), f);
        QVERIFY(f->isVisible());
        QCOMPARE(SnapshotOpenCount, int16_t(1));
        QVERIFY(!QFile::exists(env.path("VYR.CFG")));
    }

    // The window menu activates the window chosen.
    void windowMenuActivates()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *first = OpenSample(env, f, "one.sna", 300);
        frmSnapshot *second = OpenSample(env, f, "two.sna", 300);
        QVERIFY(first && second);
        QCOMPARE(windowList(f), QStringList({"&1 one.sna", "&2 two.sna *"}));
        f->findChild<QAction *>("menu_windowlist1")->trigger();
        settle();
        QCOMPARE(f->ActiveDocument(), first);
        QCOMPARE(f->statusPanel(1)->text(), QString("one.sna"));
    }

    // Moving over the toolbar, the coordinate display and the bare frame reports their ids.
    void helpIdsReachHelpPrompt()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QList<int> ids;
        SetHelpIdObserver([&](int32_t id) { ids << id; });
        for (int i = 1; i <= 20; ++i) {
            QWidget *button = f->tbrMain()->widgetForAction(f->tbrButton(i));
            ids.clear();
            QTest::mouseMove(button, button->rect().center());
            QVERIFY2(!ids.isEmpty(), qPrintable(QString::number(i)));
            QCOMPARE(ids.last(), f->tbrButton(i)->isSeparator() ? 0 : i + 18);
        }
        for (QWidget *w : {f->picCoords(), static_cast<QWidget *>(f->lblCoords(1)), static_cast<QWidget *>(f->imgCoords(0))}) {
            ids.clear();
            QTest::mouseMove(w, QPoint(2, 2));
            QVERIFY(!ids.isEmpty());
            QCOMPARE(ids.last(), 39);
        }
        ids.clear();
        QTest::mouseMove(f->mdiArea()->viewport(), QPoint(30, 30));
        QVERIFY(!ids.isEmpty());
        QCOMPARE(ids.last(), 0);
    }
};

QTEST_MAIN(tst_documents)
#include "tst_documents.moc"
