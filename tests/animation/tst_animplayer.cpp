// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimTestUtil.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/SetupValidation.h"
#include "animation/ui/frmAnimSetup.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "help/HelpPrompt.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {
// Exercises the animation player end to end: windows are opened, stepped, played, zoomed, set up,
// saved and closed inside the running program, and their state, files and painted pixels are
// checked. Tests build a Fixture, which starts the program and supplies a snapshot, then reach a
// window through OpenAnimation, NewAnimation or AnimateSnapshot. Those calls, and the Setup
// button, block while the setup dialog is open, so its handler (confirmSetup, cancelSetup or
// WhenModal) has to be registered beforehand. Answers and file names for the other prompts are
// likewise queued in env.prompts first. The last used animation settings live in globals, which
// the Fixture resets so that tests don't depend on their order.
constexpr int SnapLength = 2048;

// The program with its frame on screen, a snapshot and an animation file of it.
struct Fixture {
    // Declared first and therefore destroyed last, after the destructor body has removed the
    // windows that live in the program's frame.
    TestEnv env;
    frmMain *frame = nullptr;
    QString snapshot;

    // The two globals are reset before the program starts. Several tests confirm a setup dialog,
    // and what they leave there would otherwise prefill the dialogs of the next test.
    Fixture()
    {
        SharedAnimSettings = AnimationSettings();
        AnimSettingsChanged = false;
        frame = env.startProgram();
        frame->show();
        snapshot = env.writeFile("snap.sna", CountingBytes(SnapLength));
    }
    // Deleting a subwindow sends it no close event, so windows with unsaved changes go away
    // without a save question that nobody would answer. subWindowList() returns a copy, which
    // keeps the loop valid while the windows disappear.
    ~Fixture()
    {
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            delete sub;
    }

    QString writeAnimation(const QString &name, const AnimationSettings &s)
    {
        const QString path = env.path(name);
        WriteAnimationFile(path, s);
        return path;
    }
    // The file name is fixed, so a second call in the same test overwrites the first file. Tests
    // that need the file on disk look for walk.anm.
    frmAnimation *open(const AnimationSettings &s)
    {
        return OpenAnimation(TestFrame(), writeAnimation("walk.anm", s));
    }
    // A closed window may only be scheduled for deletion and would still be listed. Flushing the
    // deferred deletes first makes the count right straight after a close, without running the
    // other pending events.
    int windows() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(frame->mdiArea()->subWindowList().size());
    }
};

// Confirms the setup dialog that is about to open, after letting edit change it.
void confirmSetup(std::function<void(frmAnimSetup *)> edit = {})
{
    // The handler runs after this function has returned, so edit is captured by value. What edit
    // itself captures by reference must outlive the call that opens the dialog.
    WhenModal([edit](QWidget *w) {
        auto *dialog = qobject_cast<frmAnimSetup *>(w);
        QVERIFY(dialog);
        if (edit)
            edit(dialog);
        // Button 0 accepts and button 1 cancels. If the input is refused the dialog stays up, and
        // without the cancel below the blocked caller would never return and the test would hang.
        dialog->cmdSetup(0)->click();
        if (dialog->isVisible()) // a fault was shown: give up
            dialog->cmdSetup(1)->click();
    });
}

// Like confirmSetup, this must be called before the action that opens the dialog, because that
// action doesn't return until the dialog is closed.
void cancelSetup()
{
    WhenModal([](QWidget *w) { qobject_cast<frmAnimSetup *>(w)->cmdSetup(1)->click(); });
}

// The control indexes are 0 back, 1 stop, 2 play, 3 forward and 4 setup. A stopped window offers
// everything except stop.
bool stoppedState(frmAnimation *w)
{
    return !w->IsPlaying() && w->cmdControl(0)->isEnabled() && !w->cmdControl(1)->isEnabled() &&
           w->cmdControl(2)->isEnabled() && w->cmdControl(3)->isEnabled() && w->cmdControl(4)->isEnabled();
}
// The exact opposite of stoppedState: while frames advance, stop is the only enabled control. Both
// helpers check all five buttons, so a half updated button row satisfies neither.
bool playingState(frmAnimation *w)
{
    return w->IsPlaying() && !w->cmdControl(0)->isEnabled() && w->cmdControl(1)->isEnabled() &&
           !w->cmdControl(2)->isEnabled() && !w->cmdControl(3)->isEnabled() && !w->cmdControl(4)->isEnabled();
}
} // namespace

// Qt Test runs each private slot as a test and calls a slot with the suffix _data first to fill
// the rows for its namesake. Column names and types there must match the QFETCH lines.
class tst_animplayer : public QObject {
    Q_OBJECT
private slots:
    // Steps: F forward button, B back button, P play button, T a timer tick; each step
    // after the first P records the frame shown.
    void stepping_data()
    {
        // Repeat types are 0 for once only, 1 for continuous and 2 for ping-pong.
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<bool>("playing");
        // With two frames both ends are turning points, so the direction flips on every tick: 0,
        // 1, 0, 1, 0. The starting frame isn't in the list because P records nothing.
        QTest::newRow("ping-pong 2 playing") << 2 << 2 << 0 << "PTTTT" << QList<int>{1, 0, 1, 0} << true;
        // The end frames are shown once per turn: 3 is followed by 2, not by a second 3, and 0 is
        // followed by 1.
        QTest::newRow("ping-pong 4 turns") << 2 << 4 << 0 << "PTTTTTTT" << QList<int>{1, 2, 3, 2, 1, 0, 1}
                                           << true;
        // Starting at 3 of 5 frames, the first tick shows the last frame, 4. The second returns to
        // frame 0 and stops playing, hence the expected false.
        QTest::newRow("once only from 3") << 0 << 5 << 3 << "PTT" << QList<int>{4, 0} << false;
        QTest::newRow("continuous wraps") << 1 << 3 << 1 << "PTTT" << QList<int>{2, 0, 1} << true;
        // Back from frame 0 wraps to the last frame, 5 - 1 = 4. The next row expects the same for
        // once only, since that type limits playing and not stepping by hand.
        QTest::newRow("continuous back from 0") << 1 << 5 << 0 << "B" << QList<int>{4} << false;
        QTest::newRow("once only back from 0") << 0 << 5 << 0 << "B" << QList<int>{4} << false;
        // Forward from the last frame, 2, wraps to 0 although the type is once only. Back then
        // wraps the other way, to 2.
        QTest::newRow("once only steps") << 0 << 3 << 0 << "FFFB" << QList<int>{1, 2, 0, 2} << false;
        // There is no wrap in ping-pong. Back from 0 has to bounce and shows 1, and further back
        // steps keep running between the ends: 2, 1, 0, 1.
        QTest::newRow("ping-pong back from start") << 2 << 3 << 0 << "BBBBB" << QList<int>{1, 2, 1, 0, 1}
                                                   << false;
        // The third F bounces off frame 2 and shows 1. The first B must return to 2, where that
        // step came from, and not go on to 0; the next two retrace 1 and 0. Back therefore depends
        // on the direction as well as on the frame.
        QTest::newRow("ping-pong back undoes forward") << 2 << 3 << 0 << "FFFBBB" << QList<int>{1, 2, 1, 2, 1, 0}
                                                       << false;
        // Here the last F has only just reached the end, frame 3, so back gives 2, the frame shown
        // before it.
        QTest::newRow("ping-pong back after bounce") << 2 << 4 << 0 << "FFFB" << QList<int>{1, 2, 3, 2} << false;
    }
    void stepping()
    {
        QFETCH(int, repeat);
        QFETCH(int, frames);
        QFETCH(int, start);
        QFETCH(QString, steps);
        QFETCH(QList<int>, shown);
        QFETCH(bool, playing);
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.RepeatType = int16_t(repeat);
        s.Frames = int16_t(frames);
        frmAnimation *w = fx.open(s);
        QVERIFY(w);
        QVERIFY(stoppedState(w));
        // Reaches the starting frame with NextFrame directly, so neither the timer nor the buttons
        // under test are involved yet.
        for (int i = 0; i < start; ++i)
            w->NextFrame();
        QCOMPARE(w->CurrentFrame(), start);
        QList<int> seen;
        for (QChar c : steps) {
            switch (c.toLatin1()) {
            case 'F': QTest::mouseClick(w->cmdControl(3), Qt::LeftButton); break;
            case 'B': QTest::mouseClick(w->cmdControl(0), Qt::LeftButton); break;
            case 'P':
                QTest::mouseClick(w->cmdControl(2), Qt::LeftButton);
                QVERIFY(playingState(w));
                // Continues with the next step instead of leaving the switch, so pressing play
                // adds no entry to seen.
                continue;
            case 'T':
                QVERIFY(w->IsPlaying());
                // Emitting the timer's signal runs the tick at once, so the sequence doesn't
                // depend on real time. timeout is a private signal, and the empty braces stand for
                // its marker argument.
                emit w->Timer1()->timeout({});
                break;
            }
            seen << w->CurrentFrame();
            // The range is checked at every step, so a frame number outside 0 to frames - 1 fails
            // here before the lists are compared.
            QVERIFY(w->CurrentFrame() >= 0 && w->CurrentFrame() < frames);
        }
        QCOMPARE(seen, shown);
        QVERIFY(playing ? playingState(w) : stoppedState(w));
        // Rows that end while playing also cover the stop button. It's disabled in the stopped
        // state, so it can't be tried in the other rows.
        if (playing) {
            QTest::mouseClick(w->cmdControl(1), Qt::LeftButton);
            QVERIFY(stoppedState(w));
        }
    }

    void timerPlaysAtThePause()
    {
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.Pause = 5;
        // At 5 ms a frame, 30000 frames last 150 seconds, far beyond the time QTRY_VERIFY waits.
        // The frame number can't return to 0 during the test.
        s.Frames = 30000;
        frmAnimation *w = fx.open(s);
        QCOMPARE(w->Timer1()->interval(), 5);
        w->Play();
        QTRY_VERIFY(w->CurrentFrame() >= 2);
        w->StopPlay();
        const int at = w->CurrentFrame();
        // Six timer intervals pass here, so a timer that was still running would have moved the
        // frame.
        QTest::qWait(30);
        QCOMPARE(w->CurrentFrame(), at);
    }

    void zoomByClicking_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("newZoom");
        // Zoom runs from 1 to 5. A left click at the top, a right click at the bottom and a middle
        // click anywhere must leave it alone.
        QTest::newRow("left at 5") << 5 << int(Qt::LeftButton) << 5;
        QTest::newRow("right at 1") << 1 << int(Qt::RightButton) << 1;
        QTest::newRow("middle") << 3 << int(Qt::MiddleButton) << 3;
        QTest::newRow("left at 1") << 1 << int(Qt::LeftButton) << 2;
        QTest::newRow("right at 5") << 5 << int(Qt::RightButton) << 4;
    }
    void zoomByClicking()
    {
        QFETCH(int, zoom);
        QFETCH(int, button);
        QFETCH(int, newZoom);
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.Zoom = int16_t(zoom);
        frmAnimation *w = fx.open(s);
        // Opening a file must not count as a change, otherwise the check after the click would
        // prove nothing.
        QVERIFY(!w->GetChanged());
        QTest::mouseClick(w->picImage(), Qt::MouseButton(button), {}, QPoint(3, 3));
        QCOMPARE(w->GetZoom(), newZoom);
        // A click that is ignored at a limit must not mark the animation as changed, or closing it
        // would ask about saving for no reason.
        QCOMPARE(w->GetChanged(), zoom != newZoom);
        // The frame is 16 pixels wide and the border takes 2 on either side. At zoom 3, magnified
        // 4 times, that gives 4 * 16 + 4 = 68.
        QCOMPARE(w->picImage()->width(), MagnificationOf(newZoom) * 16 + 4);
    }

    // Changing the zoom resizes the picture, and that must not leave the player stopped or its
    // buttons in the wrong state.
    void zoomWhilePlayingResumes()
    {
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        w->Play();
        w->SetZoom(3);
        QVERIFY(playingState(w));
        QVERIFY(w->GetChanged());
        QCOMPARE(w->picImage()->height(), 4 * 8 + 4);
        w->StopPlay();
        // SetZoom(3) above has already set the flag. It's cleared so that the last check can only
        // be about the repeated call.
        w->SetChanged(false);
        w->SetZoom(3); // the same zoom does nothing
        QVERIFY(!w->GetChanged());
    }

    void geometry_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<int>("outerWidth");
        // The picture is 4 * 16 + 4 = 68 wide. The outer width is the same as in the last row,
        // where the picture is only 20 wide: below a certain size the window stops shrinking.
        QTest::newRow("narrow picture centred") << 16 << 16 << 3 << 68 << Px(2645);
        // Wide enough for the window to follow the picture: 1 * 256 + 4 = 260, and 22 more for the
        // margins and the window frame.
        QTest::newRow("wide picture at 8") << 256 << 192 << 1 << 260 << 282;
        QTest::newRow("153 still narrow") << 16 << 8 << 1 << 20 << Px(2645);
    }
    void geometry()
    {
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, zoom);
        QFETCH(int, pictureWidth);
        QFETCH(int, outerWidth);
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.Width = int16_t(width);
        s.Lines = int16_t(lines);
        s.Zoom = int16_t(zoom);
        frmAnimation *w = fx.open(s);
        QVERIFY(w);
        QMdiSubWindow *sub = w->subWindow();
        QVERIFY(sub);
        const int zf = MagnificationOf(zoom);
        QCOMPARE(w->picImage()->width(), pictureWidth);
        QCOMPARE(w->picImage()->height(), zf * lines + 4);
        QCOMPARE(sub->width(), outerWidth);
        // The extra 70 pixels are the same at any zoom. They hold the margins, the button row and
        // the window's own frame.
        QCOMPARE(sub->height(), zf * lines + 4 + 70);
        QCOMPARE(w->picImage()->y(), 8);
        const int inner = w->width();
        QCOMPARE(inner, sub->width() - sub->contentsMargins().left() - sub->contentsMargins().right());
        // 153 is the width of the button row: the last button starts 104 pixels in and is 49 wide.
        // A picture up to that width is centred above the row; a wider one takes the left margin
        // of 8 and the row is centred below it.
        const bool narrow = pictureWidth <= 153;
        QCOMPARE(w->picImage()->x(), narrow ? (inner - pictureWidth) / 2 : 8);
        // Half of the 153 pixel row, rounded up, is 77, which puts the middle of the row at the
        // middle of the window.
        const int left = narrow ? 8 : inner / 2 - 77;
        const int lefts[5] = {left, left + 24, left + 48, left + 72, left + 104};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(w->cmdControl(i)->x(), lefts[i]);
            // The picture starts at 8, so its height plus 17 leaves a gap of 9 pixels between it
            // and the buttons.
            QCOMPARE(w->cmdControl(i)->y(), w->picImage()->height() + 17);
        }
        QCOMPARE(w->cmdControl(0)->size(), QSize(24, 21));
        QCOMPARE(w->cmdControl(4)->size(), QSize(49, 21));
        QCOMPARE(w->cmdControl(4)->text(), QString("&Setup"));
        QCOMPARE(sub->windowTitle(), QString("Walk"));
    }

    // Confirming the setup dialog applies the new settings from the beginning: first frame,
    // forward direction, not playing. The window is moved to frame 7 first so that the reset can
    // be seen.
    void setupRestartsStopped()
    {
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.Frames = 10;
        frmAnimation *w = fx.open(s);
        for (int i = 0; i < 7; ++i)
            w->NextFrame();
        QCOMPARE(w->CurrentFrame(), 7);
        confirmSetup([](frmAnimSetup *d) { d->txtAnimSetup(1)->setText("Run"); });
        QTest::mouseClick(w->cmdControl(4), Qt::LeftButton);
        QCOMPARE(w->CurrentFrame(), 0);
        QCOMPARE(w->Direction(), 1);
        QVERIFY(stoppedState(w));
        QVERIFY(w->GetChanged());
        // Compared trimmed, so padding around the stored title doesn't matter.
        QCOMPARE(w->Settings().Title.trimmed(), QString("Run"));
        QCOMPARE(w->subWindow()->windowTitle(), QString("Run"));
        QCOMPARE(w->Settings().SnapshotLength, SnapLength); // the window keeps its bytes
        QCOMPARE(w->GetZoom(), 1);
    }

    void setupWithAnotherSnapshotShowsItsBytes()
    {
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        // Differs from the first snapshot in both length and content, so neither check can pass on
        // bytes left over from the old one.
        const QString other = fx.env.writeFile("other.sna", QByteArray(300, char(0xFF)));
        confirmSetup([&](frmAnimSetup *d) { d->txtAnimSetup(0)->setText(other); });
        QTest::mouseClick(w->cmdControl(4), Qt::LeftButton);
        QCOMPARE(w->Settings().SnapshotLength, 300);
        QCOMPARE(w->SnapshotBytes(), QByteArray(300, char(0xFF)));
        QVERIFY(w->GetChanged());
    }

    void setupCancelledChangesNothing()
    {
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        // Moves off frame 0, because a cancelled dialog must keep the current frame as well, where
        // a confirmed one goes back to the start.
        w->NextFrame();
        w->NextFrame();
        const AnimationSettings before = w->Settings();
        WhenModal([](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            d->txtAnimSetup(3)->setText("64");
            d->cmdSetup(1)->click();
        });
        QTest::mouseClick(w->cmdControl(4), Qt::LeftButton);
        QCOMPARE(w->Settings(), before);
        QCOMPARE(w->CurrentFrame(), 2);
        QVERIFY(!w->GetChanged());
        // The shared settings must be untouched too, otherwise a cancelled edit would turn up as
        // the starting values of the next new animation.
        QVERIFY(!AnimSettingsChanged);
    }

    void newAnimationStartsFromTheLastSettings()
    {
        Fixture fx;
        frmAnimation *first = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        // Confirming 3 frames in the first window also stores them in the shared settings, which
        // is where NewAnimation takes its starting values from.
        confirmSetup([](frmAnimSetup *d) { d->txtAnimSetup(5)->setText("3"); });
        QTest::mouseClick(first->cmdControl(4), Qt::LeftButton);

        QString prefilledFrames, prefilledFile;
        // Reads the fields before accepting. Capturing the two strings by reference works because
        // NewAnimation returns only after the dialog has closed.
        WhenModal([&](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            prefilledFrames = d->txtAnimSetup(5)->text();
            prefilledFile = d->txtAnimSetup(0)->text();
            d->cmdSetup(0)->click();
        });
        frmAnimation *second = NewAnimation(TestFrame());
        QVERIFY(second);
        QCOMPARE(prefilledFrames, QString("3"));
        QCOMPARE(prefilledFile, fx.snapshot);
        // A new animation exists nowhere on disk, so it counts as changed from the start and has
        // no file name until it's saved.
        QVERIFY(second->GetChanged());
        QVERIFY(second->GetFilename().isEmpty());
        QCOMPARE(second->GetZoom(), 1);
        QCOMPARE(second->Settings().SnapshotLength, SnapLength);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 2);
        QCOMPARE(fx.windows(), 2);
    }

    void newAnimationCancelledLeavesNoWindow()
    {
        Fixture fx;
        cancelSetup();
        QVERIFY(!NewAnimation(TestFrame()));
        QCOMPARE(fx.windows(), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
    }

    void animateSnapshotTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<int>("step");
        // A 16 by 16 picture takes 16 / 8 * 16 = 32 bytes. In the two mask modes each picture byte
        // comes with a mask byte, so the next frame is 64 bytes on.
        QTest::newRow("byte masks") << 4 << 4 << 64;
        QTest::newRow("line masks") << 3 << 3 << 64;
        // The animation stores only the mask modes as they are. Text, screen and graphics views
        // all become mode 0 with the plain step of 32.
        QTest::newRow("text") << 2 << 0 << 32;
        QTest::newRow("screen") << 1 << 0 << 32;
        QTest::newRow("graphics") << 0 << 0 << 32;
    }
    void animateSnapshotTable()
    {
        QFETCH(int, mode);
        QFETCH(int, storedMode);
        QFETCH(int, step);
        Fixture fx;
        // The view carries no notes, so finding them in the result shows that such fields are
        // filled from the shared settings.
        SharedAnimSettings.Notes = "kept";
        SnapshotViewValues view{fx.snapshot, 100, 16, 16, 4, 71, mode, true};
        QString title, repeat;
        WhenModal([&](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            title = d->txtAnimSetup(1)->text();
            repeat = d->cboAnimSetup(0)->currentText();
            d->cmdSetup(0)->click();
        });
        frmAnimation *w = AnimateSnapshot(TestFrame(), view);
        QVERIFY(w);
        QCOMPARE(title, QString("New Animation"));
        QCOMPARE(repeat, QString("Continuous"));
        const AnimationSettings &s = w->Settings();
        // The 4 columns of the snapshot view become the 4 frames of the animation.
        QCOMPARE(s.Frames, int16_t(4));
        QCOMPARE(s.Step, step);
        QCOMPARE(s.Mode, int16_t(storedMode));
        QCOMPARE(s.RepeatType, int16_t(1));
        QCOMPARE(s.Pause, int16_t(100));
        QCOMPARE(s.Offset, 100);
        QCOMPARE(s.Attribute, uint8_t(71));
        QCOMPARE(s.UpsideDown, int16_t(1));
        QCOMPARE(s.Zoom, int16_t(1));
        QCOMPARE(s.Notes.trimmed(), QString("kept"));
        QCOMPARE(s.SnapshotLength, SnapLength);
        QVERIFY(w->GetChanged());
    }

    void animateFromSnapshotWindow()
    {
        Fixture fx;
        auto *snap = new frmSnapshot(TestFrame());
        QVERIFY(snap->Launch(fx.snapshot, "snap.sna"));
        // Sets up the same 16 by 16 view with 4 columns and byte masks as the table test, but in a
        // live snapshot window, to cover the overload that reads the values from one.
        snap->Document().SetWidth(16);
        snap->Document().SetLines(16);
        snap->Document().SetColumns(4);
        snap->Document().SetOffset(64);
        snap->SetMode(4, 1);
        confirmSetup();
        frmAnimation *w = AnimateSnapshot(TestFrame(), snap);
        QVERIFY(w);
        QCOMPARE(w->Settings().Frames, int16_t(4));
        QCOMPARE(w->Settings().Step, 64);
        QCOMPARE(w->Settings().Mode, int16_t(4));
        QCOMPARE(w->Settings().Offset, 64);
        // The stored name is resolved through FindSnapshotFile before comparing, so the test
        // doesn't rely on it being spelt exactly like the path.
        QCOMPARE(FindSnapshotFile(w->Settings().SnapshotFile), fx.snapshot);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
    }

    // Takes the three ways out in turn: answering No, answering Yes but cancelling the setup, and
    // answering Yes and choosing another snapshot. The first two must leave neither a window nor
    // an open document behind.
    void missingSnapshotQuestion()
    {
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.env.path("gone.sna"), 999);
        const QString anm = fx.writeAnimation("walk.anm", s);

        fx.env.prompts.answers.enqueue(Prompter::Answer::No);
        QVERIFY(!OpenAnimation(TestFrame(), anm));
        QCOMPARE(fx.env.prompts.lastText(),
                 QString("The snapshot associated with this animation cannot be found.  Select another?"));
        QCOMPARE(fx.env.prompts.lastTitle(), QString("Animation"));
        QCOMPARE(fx.env.prompts.asked.last().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(fx.env.prompts.asked.last().icon, Prompter::Icon::Question);
        QCOMPARE(fx.windows(), 0);

        fx.env.prompts.answers.enqueue(Prompter::Answer::Yes);
        // Two prompts follow each other here, so both the queued answer and the dialog handler
        // must be in place before the call.
        cancelSetup();
        QVERIFY(!OpenAnimation(TestFrame(), anm));
        QCOMPARE(fx.windows(), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);

        fx.env.prompts.answers.enqueue(Prompter::Answer::Yes);
        QString prefilledTitle;
        const QString other = fx.env.writeFile("other.sna", CountingBytes(700));
        confirmSetup([&](frmAnimSetup *d) {
            prefilledTitle = d->txtAnimSetup(1)->text();
            d->txtAnimSetup(0)->setText(other);
        });
        frmAnimation *w = OpenAnimation(TestFrame(), anm);
        QVERIFY(w);
        QCOMPARE(prefilledTitle, QString("Walk"));
        QCOMPARE(w->Settings().SnapshotLength, 700);
        QCOMPARE(w->SnapshotBytes(), CountingBytes(700));
        // The settings now name a snapshot that the file on disk doesn't, so the window opens as
        // changed. It still belongs to that file, as the next check shows.
        QVERIFY(w->GetChanged());
        QCOMPARE(w->GetFilename(), anm);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
    }

    void lowerCasedNameFindsTheFile()
    {
        Fixture fx;
        const QString real = fx.writeAnimation("Walk.ANM", SmallAnimation(fx.snapshot, SnapLength));
        // On a case-sensitive file system no file has this name. The window must take on the name
        // found on disk, or a later save would create a second file.
        const QString lower = QFileInfo(real).dir().filePath("walk.anm");
        frmAnimation *w = OpenAnimation(TestFrame(), lower);
        QVERIFY(w);
        QCOMPARE(w->GetFilename(), real);
    }

    void refusedFileOpensNoWindow()
    {
        Fixture fx;
        // An animation file has 759 bytes. This one has 100 and is refused, with the expected size
        // named in the message.
        const QString path = fx.env.writeFile("bad.anm", QByteArray(100, 'x'));
        QVERIFY(!OpenAnimation(TestFrame(), path));
        QCOMPARE(fx.env.prompts.lastTitle(), QString("Animation"));
        QVERIFY(fx.env.prompts.lastText().contains("759"));
        QCOMPARE(fx.windows(), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
    }

    void openDialogAndShortSnapshot()
    {
        Fixture fx;
        // The file claims a snapshot of 2147483647 bytes while only 2048 exist. Opening must
        // neither fail nor allocate the claimed size, and the stored length is kept as it was
        // read.
        AnimationSettings s = SmallAnimation(fx.snapshot, 0x7FFFFFFF);
        const QString anm = fx.writeAnimation("big.anm", s);
        // An empty path asks for a file. None is queued yet, so the dialog returns as cancelled;
        // the same call succeeds below once a name is waiting.
        QVERIFY(!OpenAnimation(TestFrame(), QString())); // the dialog cancelled
        QCOMPARE(fx.env.prompts.dialogs.last().title, QString("Open animation file..."));
        QCOMPARE(fx.env.prompts.dialogs.last().filter, QString("Animation files (*.ANM)|*.ANM|All files (*.*)|*.*"));
        fx.env.prompts.files.enqueue(anm);
        frmAnimation *w = OpenAnimation(TestFrame(), QString());
        QVERIFY(w);
        // Only the bytes that exist are held; the rest show as paper.
        QCOMPARE(w->SnapshotBytes().size(), SnapLength);
        QCOMPARE(w->Settings().SnapshotLength, 0x7FFFFFFF);
    }

    // Frame, playing state and zoom belong to the window and not to the file, so opening one file
    // twice must give two independent players.
    void twoWindowsOnOneFilePlayApart()
    {
        Fixture fx;
        const QString anm = fx.writeAnimation("walk.anm", SmallAnimation(fx.snapshot, SnapLength));
        frmAnimation *a = OpenAnimation(TestFrame(), anm);
        frmAnimation *b = OpenAnimation(TestFrame(), anm);
        QVERIFY(a && b && a != b);
        a->Play();
        emit a->Timer1()->timeout({});
        emit a->Timer1()->timeout({});
        QCOMPARE(a->CurrentFrame(), 2);
        QCOMPARE(b->CurrentFrame(), 0);
        QVERIFY(!b->IsPlaying());
        a->SetZoom(2);
        QCOMPARE(b->GetZoom(), 1);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 2);
    }

    void saveAsTrimsAndLowerCases()
    {
        Fixture fx;
        // The capital letter in the folder name matters. On a case-sensitive file system, writing
        // to the lower-cased path would miss this folder.
        QDir(fx.env.dir()).mkpath("Anims");
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        w->SetChanged(true);
        const QString typed = fx.env.path("Anims/Run.ANM");
        // The spaces around the name must be dropped before it's used.
        fx.env.prompts.files.enqueue(" " + typed + " ");
        QCOMPARE(w->SaveAs(), SaveOutcome::Saved);
        const auto &dialog = fx.env.prompts.dialogs.last();
        QCOMPARE(dialog.title, QString("Save animation file as..."));
        QCOMPARE(dialog.filter, QString("Animation files (*.ANM)|*.ANM|All files (*.*)|*.*"));
        QCOMPARE(dialog.initialName, fx.env.path("walk.anm"));
        QVERIFY(!w->GetChanged());
        // Looks under the name as it was typed: the file has to be there in its original case and
        // with the full length.
        QVERIFY(QFileInfo(typed).size() == 759);
        QCOMPARE(w->subWindow()->windowTitle(), QString("Walk")); // the caption stays the title

        // The name shows lower-cased in every question; the file keeps the folder it was saved in.
        fx.env.prompts.files.enqueue(typed);
        fx.env.prompts.answers.enqueue(Prompter::Answer::No);
        QCOMPARE(w->SaveAs(), SaveOutcome::Cancelled);
        QCOMPARE(fx.env.prompts.lastText(), typed.toLower() + " already exists, overwrite?");
        QCOMPARE(fx.env.prompts.lastTitle(), QString("Save"));

        // Changes something again, because the earlier save cleared the flag and closing would ask
        // nothing.
        w->SetZoom(2);
        fx.env.prompts.answers.enqueue(Prompter::Answer::Cancel);
        // Cancel has to refuse the close itself, not just the saving, so the window is still
        // counted below.
        QVERIFY(!w->subWindow()->close());
        QCOMPARE(fx.env.prompts.lastText(), "Save changes to " + typed.toLower() + "?");
        QCOMPARE(fx.env.prompts.lastTitle(), QString("Animation"));
        QCOMPARE(fx.env.prompts.asked.last().buttons, Prompter::Buttons::YesNoCancel);
        QCOMPARE(fx.windows(), 1);

        fx.env.prompts.answers.enqueue(Prompter::Answer::Yes);
        QVERIFY(w->subWindow()->close());
        QCOMPARE(fx.windows(), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
        AnimationSettings back;
        // Reading back the typed path shows that the save on close went to the file chosen in Save
        // as, and the zoom of 2 shows that it wrote the later change.
        QVERIFY(ReadAnimationFile(typed, back));
        QCOMPARE(back.Zoom, int16_t(2));
    }

    void closeQuestions()
    {
        Fixture fx;
        // The fixture has emptied the shared settings, so the fields are filled in by hand. A
        // frame of 8 by 8 pixels takes 8 bytes, which is also the step between frames.
        confirmSetup([&](frmAnimSetup *d) {
            d->txtAnimSetup(0)->setText(fx.snapshot);
            d->txtAnimSetup(3)->setText("8");
            d->txtAnimSetup(4)->setText("8");
            d->txtAnimSetup(5)->setText("4");
            d->txtAnimSetup(6)->setText("8");
            d->txtAnimSetup(7)->setText("50");
            d->cboAnimSetup(0)->setCurrentIndex(0);
        });
        frmAnimation *w = NewAnimation(TestFrame());
        QVERIFY(w);

        // Yes, then Save as cancelled: the window stays with its changes.
        fx.env.prompts.answers.enqueue(Prompter::Answer::Yes);
        QVERIFY(!w->subWindow()->close());
        QCOMPARE(fx.env.prompts.lastText(), QString("Save new animation?"));
        QCOMPARE(fx.env.prompts.dialogs.last().kind, QString("save"));
        QCOMPARE(fx.windows(), 1);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);

        // No: it closes unsaved.
        fx.env.prompts.answers.enqueue(Prompter::Answer::No);
        QVERIFY(w->subWindow()->close());
        QCOMPARE(fx.env.prompts.lastText(), QString("Save new animation?"));
        QCOMPARE(fx.windows(), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
    }

    void failedSaveOnCloseKeepsTheWindow()
    {
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        w->SetZoom(2);
        fx.env.prompts.answers.enqueue(Prompter::Answer::Yes);
        // A folder of the same name makes writing fail. Closing must then be refused, with the
        // changed flag still set, so that the user can save elsewhere.
        QVERIFY(QFile::remove(fx.env.path("walk.anm")));
        QVERIFY(QDir(fx.env.dir()).mkdir("walk.anm")); // a folder in the file's place
        QVERIFY(!w->subWindow()->close());
        QCOMPARE(fx.env.prompts.lastTitle(), QString("Save"));
        QVERIFY(w->GetChanged());
        QCOMPARE(fx.windows(), 1);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
    }

    // Save writes the file the window opened; the path swapped for a link to another file
    // since is refused, and that file stays as it was.
    void saveRefusesAPathNowALink_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("swapped for a link") << true;
        QTest::newRow("left alone") << false;
    }
    void saveRefusesAPathNowALink()
    {
        QFETCH(bool, swapped);
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        w->SetZoom(2);
        const QString path = fx.env.path("walk.anm");
        const QString other = fx.env.writeFile("other.dat", "someone else's file");
        if (swapped) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::link(other, path));
        }
        // The return value tells whether the file was written, so it's the reverse of swapped. The
        // changed flag below must agree with it: cleared after a save, kept after a refusal.
        QCOMPARE(w->SaveAnimation(w->Settings().AnimFile), !swapped);
        // Writing through the link would have replaced this content.
        QCOMPARE(fx.env.readFile("other.dat"), QByteArray("someone else's file"));
        QCOMPARE(w->GetChanged(), swapped);
        if (swapped) {
            QCOMPARE(fx.env.prompts.lastTitle(), QString("Save"));
            QVERIFY2(fx.env.prompts.lastText().startsWith("Could not write " + path + ": it is now a link to another file"),
                     qPrintable(fx.env.prompts.lastText()));
        } else {
            QCOMPARE(fx.env.readFile("walk.anm").size(), 759);
            // The second save has to pass the same check against the file that the first one left
            // behind.
            QVERIFY(w->SaveAnimation(w->Settings().AnimFile)); // and again, over the file just saved
        }
    }

    void noPromptWhenSwitchedOff()
    {
        Fixture fx;
        // With the option off, closing drops the changes without asking. It must not save them
        // silently either, so the file is compared byte for byte below.
        g_Config.PromptToSave = 0;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        const QByteArray before = fx.env.readFile("walk.anm");
        w->SetZoom(4);
        QVERIFY(w->subWindow()->close());
        QVERIFY(fx.env.prompts.asked.isEmpty());
        QCOMPARE(fx.env.readFile("walk.anm"), before);
        QCOMPARE(fx.windows(), 0);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 0);
    }

    void activationShowsTheCaption()
    {
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        QCOMPARE(fx.frame->statusPanel(1)->text(), QString("Walk"));
        fx.frame->SetStatusText("elsewhere");
        // Activating a window that is already active does nothing in Qt. Deactivating it first
        // makes the next line a real activation, which has to replace the text put there above.
        fx.frame->mdiArea()->setActiveSubWindow(nullptr);
        fx.frame->mdiArea()->setActiveSubWindow(w->subWindow());
        QCOMPARE(fx.frame->statusPanel(1)->text(), QString("Walk"));
    }

    void framesShowTheirBytes()
    {
        Fixture fx;
        // Frames of 8 x 2 pixels, 2 bytes apart: blank, full, the left column, past the end.
        const QString snap = fx.env.writeFile("tiny.sna", QByteArray::fromHex("0000ffff8080"));
        AnimationSettings s = SmallAnimation(snap, 6);
        s.Width = 8;
        s.Lines = 2;
        // Each line of 8 pixels is one byte, so a frame is 2 bytes: frame 0 reads 00 00, frame 1
        // ff ff and frame 2 80 80. Frame 3 would start at byte 6, where the snapshot ends, and
        // must show as paper.
        s.Step = 2;
        s.Frames = 4;
        s.Attribute = 0x0A; // red ink on blue paper
        frmAnimation *w = fx.open(s);
        QVERIFY(w);
        const QRgb ink = PaletteColour(AttributeColour(s.Attribute, "FORE")).rgb();
        const QRgb paper = PaletteColour(AttributeColour(s.Attribute, "BACK")).rgb();
        // One string per frame serves both of its lines, since the two bytes of a frame are equal.
        // A set bit is ink, and the highest bit is the leftmost pixel.
        const QStringList expected = {"........", "########", "#.......", "........"};
        for (int frame = 0; frame < 4; ++frame) {
            QCOMPARE(w->CurrentFrame(), frame);
            for (int y = 0; y < 2; ++y) {
                QString row;
                for (int x = 0; x < 8; ++x) {
                    const QRgb p = w->FrameImage().pixel(x, y);
                    QVERIFY(p == ink || p == paper);
                    row += p == ink ? '#' : '.';
                }
                QCOMPARE(row, expected[frame]);
            }
            w->NextFrame();
        }
    }

    void helpIds()
    {
        Fixture fx;
        frmAnimation *w = fx.open(SmallAnimation(fx.snapshot, SnapLength));
        QList<int> ids;
        SetHelpIdObserver([&ids](int32_t id) { ids << id; });
        // The observer holds a reference to ids. The guard is declared after the list and so runs
        // before it's destroyed, even when a check returns early.
        const auto stopObserving = qScopeGuard([] { SetHelpIdObserver({}); });
        auto move = [](QWidget *target) {
            // The event is sent straight to the widget, so the result doesn't depend on where the
            // real mouse pointer is.
            QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &e);
        };
        move(w->picImage());
        for (int i = 0; i < 5; ++i)
            move(w->cmdControl(i));
        move(w);
        // The picture reports 45 and the buttons 40 to 44 from left to right. The bare form
        // reports 0, so moving off a control clears its help.
        QCOMPARE(ids, (QList<int>{45, 40, 41, 42, 43, 44, 0}));
    }

    void showsTheLook()
    {
        Fixture fx;
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.Zoom = 3;
        frmAnimation *w = fx.open(s);
        QVERIFY(w);
        const QImage shot = w->subWindow()->grab().toImage();
        // Saves pictures for viewing by eye when the variable names a folder. The checks below run
        // either way.
        if (!qEnvironmentVariableIsEmpty("VYR_SAVE_SHOTS")) {
            shot.save(qEnvironmentVariable("VYR_SAVE_SHOTS") + "/animation.png");
            AnimationSettings wide = s;
            wide.Width = 256;
            wide.Lines = 64;
            wide.Zoom = 1;
            frmAnimation *big = OpenAnimation(TestFrame(), fx.writeAnimation("wide.anm", wide));
            big->subWindow()->grab().save(qEnvironmentVariable("VYR_SAVE_SHOTS") + "/animation-wide.png");
        }
        const QImage picture = w->picImage()->grab().toImage();
        // At 4:1 a frame of 16 by 8 gives 64 by 32, plus the 4 border pixels each way.
        QCOMPARE(picture.size(), QSize(68, 36));
        // The picture shows the frame magnified inside its border.
        QCOMPARE(picture.pixelColor(2, 2), QColor(w->FrameImage().pixel(0, 0)));
        // The last frame pixel, 15,7, covers 62 to 65 across and 30 to 33 down, so this is its
        // outermost corner, next to the border.
        QCOMPARE(picture.pixelColor(65, 33), QColor(w->FrameImage().pixel(15, 7)));
        // Every pixel inside the border, drawn at the zoom, is the 1:1 frame magnified.
        const QImage frame = w->FrameImage();
        // Both images are converted to one format because QImage counts images of different
        // formats as unequal.
        const QImage inside = picture.copy(2, 2, frame.width() * 4, frame.height() * 4).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(inside, frame.scaled(frame.size() * 4).convertToFormat(QImage::Format_RGB32));
    }

    // A tick paints the window itself: what reaches the window's surface is the frame at the
    // zoom inside the sunken border, whatever part was exposed.
    void tickPaintsTheWindowSurface_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("wholePicture");
        QTest::newRow("4:1") << 3 << true;
        QTest::newRow("1:1") << 1 << true;
        QTest::newRow("8:1, a corner exposed") << 4 << false;
    }
    void tickPaintsTheWindowSurface()
    {
        QFETCH(int, zoom);
        QFETCH(bool, wholePicture);
        Fixture fx;
        // The surface can only be read back once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
        AnimationSettings s = SmallAnimation(fx.snapshot, SnapLength);
        s.Zoom = int16_t(zoom);
        frmAnimation *w = fx.open(s);
        QVERIFY(w);
        QWidget *picture = w->picImage();
        // Lets the paints caused by opening the window finish, so that what is read later comes
        // from the steps and the repaint below.
        QCoreApplication::processEvents();
        w->NextFrame();
        w->NextFrame();
        const int zf = 1 << (zoom - 1);
        const QRect inside(2, 2, s.Width * zf, s.Lines * zf);
        // For the corner case the area runs from the centre of the frame to the last border pixel.
        // At 8:1 the inside ends at 129,65, and the 2 added pixels reach 131,67. It starts inside
        // a magnified pixel, which catches painting that works only from the frame's origin.
        const QRect exposed = wholePicture ? picture->rect() : QRect(inside.center(), inside.bottomRight() + QPoint(2, 2));
        // repaint draws immediately, where update would wait for the event loop and the shot could
        // be taken too early.
        picture->repaint(exposed);
        const QPoint at = picture->mapTo(fx.frame, QPoint(0, 0));
        // Reads the real window. Grabbing the widget would render it afresh and could hide a fault
        // in painting to the surface. Coordinates are used as pixel positions, so the test assumes
        // a device pixel ratio of 1.
        const QImage shot = fx.frame->screen()->grabWindow(fx.frame->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!shot.isNull());
        const QImage frame = w->FrameImage().scaled(w->FrameImage().size() * zf).convertToFormat(QImage::Format_RGB32);
        const QImage reference = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = exposed.top(); y <= exposed.bottom(); ++y)
            for (int x = exposed.left(); x <= exposed.right(); ++x) {
                const QRgb seen = shot.pixel(at + QPoint(x, y));
                // Inside the border the magnified frame is the standard, shifted by the 2 border
                // pixels. The border itself has no such source, so it's compared with a fresh
                // rendering of the widget.
                const QRgb wanted = inside.contains(x, y) ? frame.pixel(x - 2, y - 2) : reference.pixel(x, y);
                if (seen != wanted)
                    QFAIL(qPrintable(QString("pixel %1,%2: %3, wanted %4").arg(x).arg(y).arg(seen, 0, 16).arg(wanted, 0, 16)));
            }
        // The border's corners as drawn: shadow above and to the left, light below and to the right.
        QCOMPARE(QColor(shot.pixel(at + QPoint(picture->width() - 1, picture->height() - 1))), QColor(Qt::white));
        if (wholePicture)
            QCOMPARE(QColor(shot.pixel(at)), QColor(128, 128, 128));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_animplayer)
#include "tst_animplayer.moc"
