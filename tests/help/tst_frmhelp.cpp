// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "help/HelpPrompt.h"
#include "help/ui/frmHelp.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"

#include <QMdiArea>
#include <QtTest>

// Mr Zorbit's window: where it sits, what its bubble shows, dragging, switching off and on.
class tst_frmhelp : public QObject {
    Q_OBJECT

    static QPoint bottomRight(const frmMain *frame)
    {
        // The viewport is also the assistant's parent widget, so the point found here can be
        // compared with its pos() directly.
        const QWidget *client = frame->mdiArea()->viewport();
        // 3750 by 3360 twips is the window's own 250 by 224 pixels at 15 twips each, and 100 twips
        // is the gap to the edges. The subtraction is done in twips and turned into pixels once at
        // the end, so the gap of 6 2/3 pixels is not rounded separately.
        return QPoint(Px(Twips(client->width()) - 3750 - 100), Px(Twips(client->height()) - 3360 - 100));
    }

    // Brings up the program, its frame and then the assistant, in that order, since Launch() makes
    // no window without a frame. A failed wait only warns, because QVERIFY holds a plain return
    // and can't be used in a function that gives back a value. Callers read the bubble, the
    // position and the mask from the window returned.
    static frmHelp *startAssistant(TestEnv &env)
    {
        frmMain *frame = env.startProgram();
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame))
            qWarning("frame not exposed");
        g_Config.HelpAssistant = -1;
        frmHelp::Launch(TestFrame());
        return frmHelp::Instance();
    }

private slots:
    // Qt Test runs this after each test function, also one that a failed check left early, so the
    // one shared instance doesn't reach the next test.
    void cleanup() { frmHelp::Kill(); }

    void launchShowsMascotAtBottomRight()
    {
        TestEnv env;
        frmHelp *help = startAssistant(env);
        QVERIFY(help);
        QCOMPARE(help->parentWidget(), TestFrame()->mdiArea()->viewport());
        QCOMPARE(help->size(), QSize(250, 224));
        QCOMPARE(help->pos(), bottomRight(TestFrame()));
        QVERIFY(help->isVisible());
        QVERIFY(help->imgZorbit(0)->isVisible());
        // In a window of 250 by 224 this leaves 3 pixels at the right (250 - 207 - 40) and 1 at
        // the bottom (224 - 152 - 71). The pixmap has the same size as the label, so the picture
        // is drawn unscaled.
        QCOMPARE(help->imgZorbit(0)->geometry(), QRect(207, 152, 40, 71));
        QCOMPARE(help->imgZorbit(0)->pixmap().size(), QSize(40, 71));
        QCOMPARE(help->imgZorbit(1)->pixmap().size(), QSize(65, 26));
        // The bubble starts hidden as a whole: the flag, the text and the pointer picture are
        // checked one by one, as each is a separate widget or state.
        QVERIFY(!help->BubbleShown());
        QVERIFY(!help->lblBubble()->isVisible());
        QVERIFY(!help->imgZorbit(1)->isVisible());
        QVERIFY(TestFrame()->mdiArea()->subWindowList().isEmpty()); // not a document window
        QVERIFY(help->lblBubble()->font().bold());
        QVERIFY(help->lblBubble()->wordWrap());
    }

    void promptsFillAndHideTheBubble()
    {
        TestEnv env;
        // The id ends at the first comma, so a comma within the text is written as a semicolon:
        // "3,Offset; the start" is shown as "Offset, the start".
        env.writeFile("VYRHELP.DAT", "3,Offset; the start\n");
        frmHelp *help = startAssistant(env);
        HelpPrompt(3);
        QVERIFY(help->BubbleShown());
        QCOMPARE(help->lblBubble()->text(), QString("Offset, the start"));
        for (int i = 0; i < 2; ++i)
            QVERIFY(help->shpBubble(i)->isVisible());
        QVERIFY(help->imgZorbit(1)->isVisible());

        // Id 0 means there is no help for the place, and hides the bubble instead of looking
        // anything up.
        HelpPrompt(0);
        QVERIFY(!help->BubbleShown());
        for (int i = 0; i < 2; ++i)
            QVERIFY(!help->shpBubble(i)->isVisible());
        QVERIFY(!help->imgZorbit(1)->isVisible());
        QCOMPARE(help->lblBubble()->text(), QString("Offset, the start")); // kept while hidden

        // The file has no line for 9, which puts the not-found text into the bubble.
        HelpPrompt(9);
        QCOMPARE(help->lblBubble()->text(), HelpNotFound);
        frmHelp::Launch(TestFrame()); // the frame coming back to the front hides the bubble again
        QVERIFY(!help->BubbleShown());
    }

    void movesOverTheAssistant()
    {
        TestEnv env;
        frmHelp *help = startAssistant(env);
        QTest::mouseMove(help->imgZorbit(0), QPoint(20, 30));
        QVERIFY(help->BubbleShown());
        QCOMPARE(help->lblBubble()->text(), frmHelp::Greeting);

        // A text other than the greeting shows which parts reset it: moving over the label keeps
        // the prompt, moving over the pointer picture brings the greeting back.
        frmHelp::SetPrompt("Something else");
        QTest::mouseMove(help->lblBubble(), QPoint(5, 5));
        QCOMPARE(help->lblBubble()->text(), QString("Something else"));
        QTest::mouseMove(help->imgZorbit(1), QPoint(30, 5));
        QCOMPARE(help->lblBubble()->text(), frmHelp::Greeting);

        QTest::mouseMove(help, QPoint(12, 12)); // the bubble's margin is still the bubble
        QVERIFY(help->BubbleShown());
        QTest::mouseMove(help, QPoint(244, 9)); // bare background beside it
        QVERIFY(!help->BubbleShown());
    }

    // Without its bubble only Mr Zorbit himself takes the mouse.
    void emptyCornerLetsClicksThrough()
    {
        TestEnv env;
        frmHelp *help = startAssistant(env);
        // The first point lies in the bubble's area, the second in the mascot, who covers 207 to
        // 246 across and 152 to 222 down. Showing a prompt must add the bubble's area to the mask,
        // or the bubble would be neither drawn nor clickable.
        QVERIFY(!help->mask().contains(QPoint(20, 20)));
        QVERIFY(help->mask().contains(QPoint(220, 190)));
        frmHelp::SetPrompt("x");
        QVERIFY(help->mask().contains(QPoint(20, 20)));
    }

    // Qt Test calls the function of the same name without _data once for each row, and QFETCH
    // reads the column by its name.
    void draggingMovesTheWholeWindow_data()
    {
        QTest::addColumn<int>("control"); // 0, 1: imgZorbit(i); 2: lblBubble
        QTest::newRow("mascot") << 0;
        QTest::newRow("bubble pointer") << 1;
        QTest::newRow("bubble text") << 2;
    }
    void draggingMovesTheWholeWindow()
    {
        QFETCH(int, control);
        TestEnv env;
        frmHelp *help = startAssistant(env);
        // The bubble's two controls are hidden until there is a prompt, so the last two rows need
        // it before the press.
        frmHelp::SetPrompt("Drag me");
        QWidget *w = control < 2 ? static_cast<QWidget *>(help->imgZorbit(control)) : help->lblBubble();
        const QPoint start = help->pos();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
        QTest::mouseMove(w, QPoint(30, 23));
        // Pressed at (10, 8) and moved to (30, 23), a difference of (20, 15).
        QCOMPARE(help->pos(), start + QPoint(20, 15));
        QTest::mouseMove(w, QPoint(5, 4)); // the grab point follows the pointer
        // Positions are local to the control, which has travelled with the window. The grab point
        // is (10, 8) again, so a move to (5, 4) shifts the window by (-5, -4), leaving (15, 11) in
        // total.
        QCOMPARE(help->pos(), start + QPoint(20, 15) + QPoint(-5, -4));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
        QTest::mouseMove(w, QPoint(40, 20));
        QCOMPARE(help->pos(), start + QPoint(15, 11)); // released: stays put
        // A drag is made of moves too, so the mascot and the pointer picture have set their
        // greeting on the way, while the text label has left the prompt alone.
        QCOMPARE(help->lblBubble()->text(), control < 2 ? frmHelp::Greeting : QString("Drag me"));

        frmHelp::SetPosition();
        QCOMPARE(help->pos(), bottomRight(TestFrame()));
    }

    void rightButtonDoesNotDrag()
    {
        TestEnv env;
        frmHelp *help = startAssistant(env);
        const QPoint start = help->pos();
        // The same path with the left button would have moved the window by (20, 15).
        QTest::mousePress(help->imgZorbit(0), Qt::RightButton, Qt::NoModifier, QPoint(10, 8));
        QTest::mouseMove(help->imgZorbit(0), QPoint(30, 23));
        QTest::mouseRelease(help->imgZorbit(0), Qt::RightButton, Qt::NoModifier, QPoint(30, 23));
        QCOMPARE(help->pos(), start);
    }

    void offAndOnAgainComesBackBottomRight()
    {
        TestEnv env;
        frmHelp *help = startAssistant(env);
        // Away from the corner, so that the last position check can only pass if the new window is
        // placed afresh.
        help->move(10, 10);
        frmHelp::Kill();
        // Deferred deletes wait for an event loop, which a test function doesn't return to, so
        // they are carried out here. The old pointer must not be used from here on; help is
        // fetched again after Launch().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmHelp::Instance());
        frmHelp::SetPrompt("nobody home"); // no window: nothing happens
        frmHelp::SetPosition();
        frmHelp::Launch(TestFrame());
        help = frmHelp::Instance();
        QVERIFY(help);
        QCOMPARE(help->pos(), bottomRight(TestFrame()));
        QVERIFY(!help->BubbleShown());
    }

    // The Help menu item switches the window with HelpAssistant; the frame's resize and
    // activation move it back to the corner and hide its bubble.
    void theFrameDrivesTheAssistant()
    {
        TestEnv env;
        env.writeFile("VYRHELP.DAT", "39,Co-ordinates\n");
        frmMain *frame = env.startProgram();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // One checkable item for both ways: each trigger flips HelpAssistant between -1 and 0 and
        // makes or removes the window to match.
        QAction *item = frame->Action(Command::Assistant);
        item->trigger();
        QCOMPARE(g_Config.HelpAssistant, int16_t(-1));
        frmHelp *help = frmHelp::Instance();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->pos(), bottomRight(frame));

        HelpPrompt(39);
        QCOMPARE(help->lblBubble()->text(), QString("Co-ordinates"));
        // Moved off the corner first, so the check after the resize fails if the frame doesn't put
        // it back.
        help->move(5, 5);
        frame->resize(frame->width() + 60, frame->height() + 40);
        QCoreApplication::processEvents();
        QCOMPARE(help->pos(), bottomRight(frame));

        item->trigger();
        QCOMPARE(g_Config.HelpAssistant, int16_t(0));
        QVERIFY(!frmHelp::Instance());
        HelpPrompt(39); // off: nothing to show it in, nothing read
        QVERIFY(!frmHelp::Instance());

        item->trigger();
        QVERIFY(frmHelp::Instance());
        QCOMPARE(frmHelp::Instance()->pos(), bottomRight(frame));
        QVERIFY(!frmHelp::Instance()->BubbleShown());
    }

    void switchedOnAtStartShowsOnFirstActivation()
    {
        TestEnv env;
        g_Config.HelpAssistant = -1;
        // The setting has to be in the file before startProgram(), so that the program itself
        // starts with the assistant on. Starting alone makes no window; that waits for the frame's
        // activation.
        env.writeFile("VYR.CFG", g_Config.Encode());
        frmMain *frame = env.startProgram();
        QVERIFY(frame->Action(Command::Assistant)->isChecked());
        QVERIFY(!frmHelp::Instance());
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // Polled, as the window may appear some events after the frame has become active.
        QTRY_VERIFY(frmHelp::Instance() && frmHelp::Instance()->isVisible());
        QCOMPARE(frmHelp::Instance()->pos(), bottomRight(frame));
    }

    void withoutAFrameThereIsNoAssistant()
    {
        // startProgram() is not called, so there is no frame to put the assistant in.
        TestEnv env;
        frmHelp::Launch(TestFrame());
        QVERIFY(!frmHelp::Instance());
    }
};

QTEST_MAIN(tst_frmhelp)
#include "tst_frmhelp.moc"
