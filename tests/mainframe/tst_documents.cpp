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
#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"
#include "MenuProbe.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace {
// Takes the changed button and the held buttons separately, as a drag needs: the press has the
// left one in both, the move only in held, the release only in button.
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Deferred deletes need the second call, since processEvents() leaves them queued. Tests that
// count documents or read the active one after a close depend on it.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a snapshot through File > Open snapshot and gives its window.
frmSnapshot *OpenThroughMenu(TestEnv &env, frmMain *f, const QString &path)
{
    // The answer must be waiting before the command runs, because the dialog is shown and answered
    // within it. Null comes back if no snapshot is active afterwards.
    env.prompts.files.enqueue(path);
    f->Action(Command::OpenSnapshot)->trigger();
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

// Looks for the sub-window around the document, as that is what the MDI area can activate, then
// lets the frame catch up with the change.
void activate(frmMain *f, QWidget *doc)
{
    for (QMdiSubWindow *sub : f->mdiArea()->subWindowList()) {
        if (sub->widget() == doc)
            f->mdiArea()->setActiveSubWindow(sub);
    }
    settle();
}

// Gives the window entries of the Window menu as text, with " *" after the ticked one, so that a
// single comparison covers order, numbering and the active window.
QStringList windowList(frmMain *f)
{
    // The menu is not opened in the tests, so the signal that opening it would send is sent by
    // hand, and a list refreshed at that moment is up to date.
    emit f->Submenu(Menu::Window)->aboutToShow();
    QStringList out;
    for (QAction *a : f->Submenu(Menu::Window)->actions()) {
        if (a->objectName().startsWith("menu_windowlist") && !a->isSeparator())
            out << a->text() + (a->isChecked() ? " *" : "");
    }
    return out;
}

// Samples three menu actions and two toolbar buttons, so that a menu and a toolbar that disagree
// are noticed.
bool snapshotCommandsOn(frmMain *f)
{
    return f->Action(Command::Save)->isEnabled() && f->Action(Command::ModeGraphics)->isEnabled()
        && f->Action(Command::Animate)->isEnabled() && f->tbrMain()->ButtonFor(Command::Draw)->isEnabled() && f->tbrMain()->ButtonFor(Command::TopLeft)->isEnabled();
}
// This is not the negation of snapshotCommandsOn(), which turns false as soon as one command is
// off. Here each sampled command has to be off.
bool snapshotCommandsOff(frmMain *f)
{
    return !f->Action(Command::Save)->isEnabled() && !f->Action(Command::ModeGraphics)->isEnabled()
        && !f->Action(Command::Animate)->isEnabled() && !f->tbrMain()->ButtonFor(Command::Draw)->isEnabled() && !f->tbrMain()->ButtonFor(Command::TopLeft)->isEnabled();
}
// Counterpart of snapshotCommandsOn() for an animation window, again mixing menu actions with a
// toolbar button.
bool animationCommandsOn(frmMain *f)
{
    return f->Action(Command::SaveAnimation)->isEnabled() && f->Action(Command::SaveAnimationAs)->isEnabled()
        && f->Action(Command::ExportGif)->isEnabled() && f->tbrMain()->ButtonFor(Command::SaveAnimation)->isEnabled();
}
// Requires each of the four to be off, so a half-switched state fails both this and
// animationCommandsOn().
bool animationCommandsOff(frmMain *f)
{
    return !f->Action(Command::SaveAnimation)->isEnabled() && !f->Action(Command::SaveAnimationAs)->isEnabled()
        && !f->Action(Command::ExportGif)->isEnabled() && !f->tbrMain()->ButtonFor(Command::SaveAnimation)->isEnabled();
}
} // namespace

// Each test starts the program in a fresh TestEnv, works it through its menu actions, toolbar
// buttons or sent mouse events, and compares the state of the frame with that of the windows.
// Dialogs are answered from queues in env.prompts or, for the modal forms, by a WhenModal()
// handler set up beforehand.
class tst_documents : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each test function, also when a check made it return early. The
    // observer set in helpIdsReachHelpPrompt() refers to a local list, so it must not outlive that
    // test.
    void cleanup() { SetHelpIdObserver({}); }

    // A file with capitals in its path opens in a real window that keeps that path.
    void openSnapshotMakesAWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        const QString path = env.writeFile("Games/Jet.SNA", CountingBytes(6912));
        frmSnapshot *w = OpenThroughMenu(env, f, path);
        QVERIFY(w);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        // The window keeps two names: one in lower case, which questions and comparisons use, and
        // the real path with its capitals, which is needed where file names are case-sensitive.
        QCOMPARE(w->GetFilename(), path.toLower());
        QCOMPARE(w->GetRealPath(), path);
        QCOMPARE(KindOf(w), DocumentKind::Snapshot);
        QVERIFY(snapshotCommandsOn(f));
        // A submenu is switched through its menuAction(), so that is where its state is read.
        QVERIFY(f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
        // The entry shows the lower-case name without its folder, numbered from 1.
        QCOMPARE(windowList(f), QStringList({"&1 jet.sna *"}));
    }

    // The commands reach the active snapshot window.
    void snapshotCommandsActOnTheActiveWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(w);
        f->Action(Command::ModeByteMasks)->trigger();
        QCOMPARE(w->GetMode(), int16_t(4));
        f->Action(Command::FlipUpsideDown)->trigger();
        QCOMPARE(w->GetUpsideDown(), int16_t(1));
        QVERIFY(f->Action(Command::FlipUpsideDown)->isChecked());
        // The same command toggles the flip, so a second trigger has to bring the value back from
        // 1 to 0.
        f->Action(Command::FlipUpsideDown)->trigger();
        QCOMPARE(w->GetUpsideDown(), int16_t(0));
        f->Action(Command::Zoom4)->trigger();
        QCOMPARE(w->GetZoom(), int16_t(3));
        // Unlike the flip command, a zoom command carries no tick after it was used.
        QVERIFY(!f->Action(Command::Zoom4)->isChecked());
        w->SetPosition(-40, -24); // panned away
        // A picture already at (0, 0) would pass even if the command did nothing, hence the move
        // away first.
        f->Action(Command::TopLeft)->trigger();
        QCOMPARE(w->picImage()->pos(), QPoint(0, 0));
    }

    // The File buttons reach the active window: SAVE writes it back, EXPORT asks for a raw file.
    void fileButtonsActOnTheActiveWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "Save.SNA", 300);
        QVERIFY(w);
        // Byte 0 of the sample is 0, so setting bit 7 gives 128, the value expected in the file
        // after Save.
        QVERIFY(w->Document().WriteBit(0, 7, true));
        f->Action(Command::Save)->trigger();
        settle();
        QVERIFY(!w->GetChanged());
        QCOMPARE(uchar(env.readFile("Save.SNA").at(0)), uchar(128));
        QVERIFY(env.prompts.asked.isEmpty());
        // Drops the record of the Open dialog, so that the size of 1 below counts the export
        // dialog alone.
        env.prompts.dialogs.clear();
        f->tbrMain()->ButtonFor(Command::ExportRaw)->click(); // EXPORT, cancelled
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
        f->tbrMain()->ButtonFor(Command::Net)->click(); // NET
        QCOMPARE(int(CurrentToolId()), 4);
        QWidget *pic = w->picImage();
        // The drag goes from (2.5, 2.5) to (20.5, 12.5) in picture coordinates and leaves a
        // visible net, which the selection commands depend on.
        mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(2.5, 2.5));
        mouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(20.5, 12.5));
        mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(20.5, 12.5));
        QVERIFY(w->Document().GetSelection().Net().Visible);
        QVERIFY(f->Action(Command::Cut)->isEnabled());
        QVERIFY(f->Action(Command::ExportSelection)->isEnabled());
        f->Action(Command::Copy)->trigger(); // Copy
        // Paste is checked in the menu and on the toolbar, before and after DRAW, because it
        // follows the clipboard and not the selection.
        QVERIFY(f->Action(Command::Paste)->isEnabled());
        QVERIFY(f->tbrMain()->ButtonFor(Command::Paste)->isEnabled());

        f->tbrMain()->ButtonFor(Command::Draw)->click(); // DRAW
        QCOMPARE(int(CurrentToolId()), 2);
        QVERIFY(!w->Document().GetSelection().Net().Visible);
        // QVERIFY2 adds the action's name to the message, which a plain check inside a loop would
        // not tell.
        for (Command off : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
            QVERIFY2(!f->Action(off)->isEnabled(), qPrintable(f->Action(off)->objectName()));
        QVERIFY(!f->tbrMain()->ButtonFor(Command::Cut)->isEnabled());
        QVERIFY(!f->tbrMain()->ButtonFor(Command::Copy)->isEnabled());
        QVERIFY(f->Action(Command::Paste)->isEnabled());
        QVERIFY(f->tbrMain()->ButtonFor(Command::Paste)->isEnabled());
        // The clipboard is reached through a static instance, so its block could stay for the
        // tests that follow. switchingBetweenSnapshotAndAnimation(), for one, expects Paste to be
        // off.
        frmClip::Instance().Clear();
    }

    // Snapshot > Set attributes: the picker starts from the window's attribute; Select applies
    // the choice, Cancel changes nothing.
    void setAttributesThroughThePicker_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        // Both rows start at 15 and tick the bright box, which stands for the bit 64. Select gives
        // 15 + 64 = 79, while Cancel must leave 15 although the box was ticked.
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
        // trigger() does not return while a modal window is open, so the handler closes one it
        // does not expect; otherwise the test would hang.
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
        f->Action(Command::SetAttributes)->trigger();
        // Without this check the cancel row would pass even if the picker had not appeared, since
        // 15 is also the starting value.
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
        f->Action(Command::ModeScreen)->trigger();
        QCOMPARE(w->GetMode(), int16_t(1));
        bool seen = false;
        // Starts at -1, so that a dialog that was not seen cannot be mistaken for the expected
        // mode 0.
        int mode = -1;
        WhenModal([&](QWidget *modal) {
            if (auto *setup = qobject_cast<frmAnimSetup *>(modal)) {
                seen = true;
                // The mode is read while the dialog is still open, from the settings it shares
                // with the rest of the program, before CANCEL is pressed.
                mode = SharedAnimSettings.Mode;
                setup->cmdSetup(1)->click(); // CANCEL
            }
            if (modal->isVisible())
                modal->close();
        });
        f->Action(Command::Animate)->trigger();
        settle();
        QVERIFY(seen);
        QCOMPARE(mode, 0);
        // The shared name is trimmed and put in lower case here, because GetFilename() gives the
        // lower-case form.
        QCOMPARE(SharedAnimSettings.SnapshotFile.trimmed().toLower(), w->GetFilename());
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
        QCOMPARE(f->ActiveDocument(), w);
    }

    // The mode and flip ticks follow whichever snapshot window is active.
    void ticksFollowTheActiveSnapshot()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *a = OpenSample(env, f, "a.sna", 8000);
        QVERIFY(a);
        // Line masks and the flip both differ from what a new window starts with, so the ticks
        // have to change when the second snapshot opens.
        f->Action(Command::ModeLineMasks)->trigger();
        f->Action(Command::FlipUpsideDown)->trigger();
        frmSnapshot *b = OpenSample(env, f, "b.sna", 8000);
        QVERIFY(b && b != a);
        QVERIFY(f->Action(Command::ModeGraphics)->isChecked());
        QVERIFY(!f->Action(Command::ModeLineMasks)->isChecked());
        QVERIFY(!f->Action(Command::FlipUpsideDown)->isChecked());
        // Going back to the first window must restore its ticks, which shows that they come from
        // the window and not from the last command used.
        activate(f, a);
        QVERIFY(f->Action(Command::ModeLineMasks)->isChecked());
        QVERIFY(!f->Action(Command::ModeGraphics)->isChecked());
        QVERIFY(f->Action(Command::FlipUpsideDown)->isChecked());
    }

    // Switching between a snapshot and an animation flips exactly their commands; Zoom stays on.
    void switchingBetweenSnapshotAndAnimation()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        // The snapshot window and the animation use the same file, so both documents exist side by
        // side without a second sample.
        const QString snap = env.writeFile("walk.sna", CountingBytes(4096));
        frmSnapshot *s = OpenThroughMenu(env, f, snap);
        QVERIFY(s);
        const QString anm = env.path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, SmallAnimation(snap, 4096)));
        env.prompts.files.enqueue(anm);
        f->Action(Command::OpenAnimation)->trigger();
        settle();
        auto *a = qobject_cast<frmAnimation *>(f->ActiveDocument());
        QVERIFY(a);
        // These commands belong to neither kind of document and have to stay on in both states.
        // The two lists below start as copies of this one, so a new command of this sort is added
        // here once.
        QList<Command> always = {Command::OpenSnapshot,  Command::OpenMemoryImage, Command::Preferences,
                                 Command::Recent1,       Command::Exit,            Command::NewAnimation,
                                 Command::OpenAnimation, Command::CloseAll,        Command::About,
                                 Command::Assistant,     Command::Grid};
        for (int i = 1; i <= 6; ++i)
            always << ToolbarGroupCommand(i);
        for (int i = 1; i <= 5; ++i)
            always << ZoomCommand(i);
        always << Command::Cascade << Command::Tile; // while any window is open
        QList<Command> snapshotOn = always;
        // Cut, Copy, Delete, the selection export and Paste are left out, because nothing is
        // selected and the clipboard is empty in this test.
        snapshotOn << Command::Save << Command::SaveAs << Command::ExportBitmap << Command::ExportPng << Command::ExportRaw;
        snapshotOn << Command::Find << Command::FindNext << Command::FindPrevious << Command::GuessWidth;
        snapshotOn << Command::PasteImage << Command::CompareWith << Command::ExportViewSheet;
        for (int i = 0; i <= 6; ++i)
            snapshotOn << ModeCommand(i);
        snapshotOn << Command::SetAttributes << Command::Animate << Command::FlipUpsideDown << Command::TopLeft;
        QList<Command> animationOn = always;
        animationOn << Command::SaveAnimation << Command::SaveAnimationAs << Command::ExportGif
                    << Command::ExportAnimationSheet;
        // The second round repeats both switches from a state reached by switching, so something
        // left over from an earlier window shows up.
        for (int round = 0; round < 2; ++round) {
            activate(f, a);
            // Complete lists are compared, so a command that wrongly stays on fails just as one
            // that wrongly goes off. A new command has to be entered in the lists above.
            QCOMPARE(leafNames(f, true), names(f, animationOn));
            QCOMPARE(enabledButtons(f), (QList<Command>{Command::OpenSnapshot, Command::NewAnimation,
                                                        Command::OpenAnimation, Command::SaveAnimation}));
            activate(f, s);
            QCOMPARE(leafNames(f, true), names(f, snapshotOn));
            QCOMPARE(enabledButtons(f),
                     (QList<Command>{Command::OpenSnapshot, Command::Save, Command::ExportRaw, Command::Draw,
                                     Command::Magnify, Command::Net, Command::Pan, Command::Animate, Command::TopLeft,
                                     Command::NewAnimation, Command::OpenAnimation}));
        }
        // The same switches again, this time with the active document and the Zoom submenu, which
        // has to stay on for both kinds.
        for (int round = 0; round < 2; ++round) {
            activate(f, a);
            QCOMPARE(f->ActiveDocument(), a);
            QVERIFY(snapshotCommandsOff(f));
            QVERIFY(animationCommandsOn(f));
            QVERIFY(f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
            activate(f, s);
            QCOMPARE(f->ActiveDocument(), s);
            QVERIFY(snapshotCommandsOn(f));
            QVERIFY(animationCommandsOff(f));
            QVERIFY(f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
        }
        QCOMPARE(windowList(f).size(), 2);
        // The last switch went to the snapshot, so its entry carries the mark. It was opened first
        // and has number 1.
        QVERIFY(windowList(f).contains("&1 walk.sna *"));
    }

    // The assistant, though shown inside the frame, never becomes the active document.
    void helpWindowIsNeverTheActiveDocument()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *s = OpenSample(env, f, "a.sna", 500);
        QVERIFY(s);
        f->Action(Command::Assistant)->trigger();
        settle();
        QVERIFY(frmHelp::Instance());
        QVERIFY(frmHelp::Instance()->isVisible());
        // Activation and focus are both tried, as either could make the frame take the assistant
        // for its active document.
        frmHelp::Instance()->activateWindow();
        frmHelp::Instance()->setFocus();
        settle();
        QCOMPARE(f->ActiveDocument(), s);
        QCOMPARE(windowList(f), QStringList({"&1 a.sna *"}));
        f->Action(Command::Assistant)->trigger();
        // Checked without settle(): the instance is gone as soon as the command returns, not at
        // some later event.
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
        // The second snapshot is in front, and it is the one that Close all asks about first.
        QCOMPARE(f->ActiveDocument(), second);
        env.prompts.clear();
        // Yes confirms Close all. Cancel then keeps two.sna open, the same question comes again,
        // and No closes it. That makes three questions, and one.sna stays open without having been
        // asked.
        env.prompts.answers << Prompter::Answer::Yes << Prompter::Answer::Cancel << Prompter::Answer::No;
        f->Action(Command::CloseAll)->trigger();
        settle();
        const QString question = "Save changes to " + env.path("two.sna").toLower() + "?";
        QCOMPARE(env.prompts.asked.size(), 3);
        QCOMPARE(env.prompts.asked[0].text, QString("Are you sure?"));
        QCOMPARE(env.prompts.asked[1].text, question);
        QCOMPARE(env.prompts.asked[2].text, question);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        // With two.sna gone the remaining window becomes active, and the snapshot commands must be
        // on for it.
        QCOMPARE(f->ActiveDocument(), first);
        QVERIFY(snapshotCommandsOn(f));
    }

    void closeAllClosesEveryWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        QVERIFY(OpenSample(env, f, "one.sna", 300));
        QVERIFY(OpenSample(env, f, "two.sna", 300));
        // Both files are unchanged, so the confirmation is the one question to answer.
        env.prompts.answers << Prompter::Answer::Yes;
        f->menu_closeall_Click();
        settle();
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 0);
        QVERIFY(f->ActiveDocument() == nullptr);
        QVERIFY(snapshotCommandsOff(f));
        // With no document left even Zoom goes off, although it stays on when switching between a
        // snapshot and an animation.
        QVERIFY(!f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
        QVERIFY(windowList(f).isEmpty());
    }

    // Exit with a changed snapshot, answering Cancel: everything stays open.
    void exitCancelledKeepsTheProgramRunning()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "a.sna", 300);
        // The && checks for a null window before using it. Byte 1 of the sample is 1, so setting
        // bit 1 makes it 3 and the snapshot counts as changed.
        QVERIFY(w && w->Document().WriteBit(1, 1, true));
        env.prompts.answers << Prompter::Answer::Cancel;
        f->Action(Command::Exit)->trigger();
        settle();
        QCOMPARE(TestFrame(), f);
        QVERIFY(f->isVisible());
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        // Cancelling must come before the settings are written, so the file may not exist yet.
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
        // Entries follow the order of opening. This call also brings the menu up to date before
        // its first entry is triggered below.
        QCOMPARE(windowList(f), QStringList({"&1 one.sna", "&2 two.sna *"}));
        f->findChild<QAction *>("menu_windowlist1")->trigger();
        settle();
        QCOMPARE(f->ActiveDocument(), first);
        // The status panel has to follow a change made through the menu as it does one made by
        // opening a file.
        QCOMPARE(f->statusPanel(1)->text(), QString("one.sna"));
    }

    // The status panel names the active window, and nothing once no window is open: not at
    // start-up, nor after the last window was closed by its own close box.
    void statusPanelNamesOnlyAnOpenWindow()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        // Nothing is open yet, so the panel must be empty and not show some default title.
        QCOMPARE(f->statusPanel(1)->text(), QString());
        frmSnapshot *first = OpenSample(env, f, "one.sna", 300);
        frmSnapshot *second = OpenSample(env, f, "two.sna", 300);
        QVERIFY(first && second);
        QCOMPARE(f->statusPanel(1)->text(), QString("two.sna"));
        // close() returns false when a window refuses. An unchanged snapshot is not asked about,
        // so it has to agree.
        QVERIFY(second->subWindow()->close());
        settle();
        // Closing the front window hands activation to the one left, and the panel must show that
        // name, not the closed one.
        QCOMPARE(f->ActiveDocument(), first);
        QCOMPARE(f->statusPanel(1)->text(), QString("one.sna"));
        QVERIFY(first->subWindow()->close());
        settle();
        QVERIFY(f->ActiveDocument() == nullptr);
        QCOMPARE(f->statusPanel(1)->text(), QString());
    }

    // Window > Cascade and Tile arrange the open windows and keep the window list.
    void cascadeAndTile()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        // Checked before the first window opens, since both commands depend on there being
        // something to arrange.
        QVERIFY(!f->Action(Command::Cascade)->isEnabled());
        QVERIFY(!f->Action(Command::Tile)->isEnabled());
        frmSnapshot *first = OpenSample(env, f, "one.sna", 300);
        frmSnapshot *second = OpenSample(env, f, "two.sna", 300);
        QVERIFY(first && second);
        QVERIFY(f->Action(Command::Cascade)->isEnabled() && f->Action(Command::Tile)->isEnabled());
        // The arrangement moves the sub-windows, while a snapshot keeps its place inside its own,
        // so their geometry is the one to compare.
        QMdiSubWindow *a = first->subWindow();
        QMdiSubWindow *b = second->subWindow();
        // Sub-windows are children of the viewport, so their geometry is in its coordinates and
        // can be compared with this rectangle directly.
        const QRect area = f->mdiArea()->viewport()->rect();

        f->Action(Command::Tile)->trigger();
        settle();
        // Tiled windows may neither overlap nor reach outside the area.
        QVERIFY(!a->geometry().intersects(b->geometry()));
        QVERIFY(area.contains(a->geometry()) && area.contains(b->geometry()));

        f->Action(Command::Cascade)->trigger();
        settle();
        // Cascaded windows overlap but are shifted against each other, so equal positions would
        // mean that one hides the other.
        QVERIFY(a->geometry().intersects(b->geometry()));
        QVERIFY(a->pos() != b->pos());
        // Neither arrangement may renumber the list or change the active window, which is still
        // the one opened last.
        QCOMPARE(windowList(f), QStringList({"&1 one.sna", "&2 two.sna *"}));
        QCOMPARE(f->ActiveDocument(), second);
    }

    // Moving over the toolbar, the coordinate display and the bare frame reports their ids.
    void helpIdsReachHelpPrompt()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        // The frame has to be on screen and laid out first, because the moves below aim at
        // positions inside its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QList<int> ids;
        SetHelpIdObserver([&](int32_t id) { ids << id; });
        // The ids stand in toolbar order, one for each entry that has a button. A button added to
        // the toolbar needs its id at the same place here, or the later ones shift and next runs
        // past the end.
        const int buttonIds[] = {20, 21, 22, 24, 25, 26, 99, 100, 28, 29, 30, 31, 33, 34, 36, 37, 38};
        int next = 0;
        for (const FrameToolbar::Entry &e : f->tbrMain()->Entries()) {
            QWidget *button = f->tbrMain()->widgetForAction(e.holder);
            // Clearing just before the move makes sure that the id read below came from this
            // widget.
            ids.clear();
            QTest::mouseMove(button, button->rect().center());
            QVERIFY2(!ids.isEmpty(), qPrintable(button->objectName()));
            // Entries without a button report 0 and do not advance next, so the buttons stay in
            // step with their ids.
            QCOMPARE(ids.last(), e.button ? buttonIds[next++] : 0);
        }
        // The casts give the list a single element type. The display, its label and its image are
        // different widgets but have to report one common id.
        for (QWidget *w : {f->picCoords(), static_cast<QWidget *>(f->lblCoords(1)), static_cast<QWidget *>(f->imgCoords(0))}) {
            ids.clear();
            QTest::mouseMove(w, QPoint(2, 2));
            QVERIFY(!ids.isEmpty());
            QCOMPARE(ids.last(), 39);
        }
        ids.clear();
        // The bare area reports 0, as the toolbar entries without a button do, so the id of the
        // widget left behind does not linger.
        QTest::mouseMove(f->mdiArea()->viewport(), QPoint(30, 30));
        QVERIFY(!ids.isEmpty());
        QCOMPARE(ids.last(), 0);
    }
};

// Provides main() with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_documents)
#include "tst_documents.moc"
