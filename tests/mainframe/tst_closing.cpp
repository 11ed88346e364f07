// SPDX-License-Identifier: GPL-3.0-or-later
// Closing windows and the program: every changed window is asked before any closes, a
// cancelled save keeps its window, and the status bar forgets what is gone.

#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimSetup.h"
#include "animation/ui/frmAnimation.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {
// Brings the program to rest after a command, so that the checks that follow see its final state,
// with closed windows already destroyed.
void settle()
{
    QCoreApplication::processEvents();
    // processEvents() leaves DeferredDelete events queued, so objects given to deleteLater() go
    // here; the null receiver means whichever object has one pending. Without this step a QPointer
    // to a closed window could still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmMain *ShownFrame(TestEnv &env)
{
    frmMain *f = env.startProgram();
    f->show();
    return f;
}

// The name is queued before the command runs, because the file dialog takes its answer from that
// queue. The result is null when the active document is no snapshot, so callers check it.
frmSnapshot *OpenSample(TestEnv &env, frmMain *f, const QString &name, int length = 4096)
{
    env.prompts.files.enqueue(env.writeFile(name, CountingBytes(length)));
    f->Action(Command::OpenSnapshot)->trigger();
    settle();
    return qobject_cast<frmSnapshot *>(f->ActiveDocument());
}

// Animate... on the active snapshot, with OK pressed in the setup dialog: a new, unsaved animation.
frmAnimation *NewAnimationOf(frmMain *f)
{
    if (auto *s = qobject_cast<frmSnapshot *>(f->ActiveDocument()))
        s->txtValue(3)->setText("4"); // one frame per column
    // The handler has to be in place before the trigger below, since the setup dialog is modal and
    // holds up trigger() until it closes.
    WhenModal([](QWidget *modal) {
        if (auto *setup = qobject_cast<frmAnimSetup *>(modal))
            setup->cmdSetup(0)->click();
        if (modal->isVisible()) // refused: no animation, and the test says so
            modal->close();
    });
    f->Action(Command::Animate)->trigger();
    settle();
    return qobject_cast<frmAnimation *>(f->ActiveDocument());
}

// An animation read from a file: unchanged.
frmAnimation *OpenedAnimation(TestEnv &env, frmMain *f)
{
    // The animation refers to its snapshot by path, so the snapshot is written first, and
    // SmallAnimation() gets the same length of 4096 bytes.
    const QString snap = env.writeFile("walk.sna", CountingBytes(4096));
    const QString anm = env.path("walk.anm");
    if (!WriteAnimationFile(anm, SmallAnimation(snap, 4096)))
        return nullptr;
    env.prompts.files.enqueue(anm);
    f->Action(Command::OpenAnimation)->trigger();
    settle();
    return qobject_cast<frmAnimation *>(f->ActiveDocument());
}

// Reduces the recorded questions to their texts, so that one list comparison checks the wording,
// the order and the number of questions together.
QStringList questions(const TestEnv &env)
{
    QStringList out;
    for (const auto &a : env.prompts.asked)
        out << a.text;
    return out;
}
} // namespace

// The tests share no members: each one builds its own TestEnv, queues the answers the prompts will
// need, runs a command, calls settle() and then looks at the questions asked and the windows left.
// Functions ending in _data supply the rows for the test of the same name.
class tst_closing : public QObject {
    Q_OBJECT
private slots:
    // Unchanged, changed and an animation open; the changed one's answer decides.
    void exitAsksBeforeClosingAny_data()
    {
        // QMetaType knows int already, so the row carries the answer as a number and the test
        // casts it back to Prompter::Answer.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("running");
        QTest::newRow("cancel keeps every window") << int(Prompter::Answer::Cancel) << true;
        QTest::newRow("no closes them all") << int(Prompter::Answer::No) << false;
    }
    void exitAsksBeforeClosingAny()
    {
        QFETCH(int, answer);
        QFETCH(bool, running);
        TestEnv env;
        frmMain *f = ShownFrame(env);
        // A QPointer turns null when its window is destroyed, so these can be tested after the
        // exit, where a plain pointer would dangle.
        QPointer<frmSnapshot> unchanged = OpenSample(env, f, "same.sna");
        // The changed window is opened between two unchanged ones. A loop that closed windows as
        // it went would lose one of those before the question came, from whichever end it started.
        QPointer<frmSnapshot> changed = OpenSample(env, f, "edited.sna");
        QPointer<frmAnimation> animation = OpenedAnimation(env, f);
        QVERIFY(unchanged && changed && animation);
        // Byte 0 of the counting bytes is 0, so setting its bit 0 makes it 1 and the document
        // really differs from its file.
        QVERIFY(changed->Document().WriteBit(0, 0, true));
        env.prompts.clear();
        env.prompts.answers << Prompter::Answer(answer);
        f->Action(Command::Exit)->trigger();
        settle();
        // One entry in the list means that the unchanged snapshot and the animation were not asked
        // about. The program puts the path in lower case, so the expected text does too.
        QCOMPARE(questions(env), QStringList{"Save changes to " + env.path("edited.sna").toLower() + "?"});
        // After No the frame may be gone, so f is compared as a pointer here and the row returns
        // before calling anything on it.
        QCOMPARE(TestFrame() == f, running);
        if (!running)
            return;
        QVERIFY(unchanged && changed && animation);
        QCOMPARE(f->Documents().size(), 3);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 2);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
        // The missing settings file shows that a refused exit stops before the program writes it.
        QVERIFY(!QFile::exists(env.path("VYR.CFG")));
        // The window refused, so the next Exit asks it again.
        env.prompts.clear();
        env.prompts.answers << Prompter::Answer::Cancel;
        f->Action(Command::Exit)->trigger();
        settle();
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(f->Documents().size(), 3);
    }

    // Two changed windows: a Cancel on the second takes back the first one's No.
    void aWithdrawnAgreementAsksAgain()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *one = OpenSample(env, f, "one.sna");
        frmSnapshot *two = OpenSample(env, f, "two.sna");
        QVERIFY(one && two);
        QVERIFY(one->Document().WriteBit(0, 0, true));
        QVERIFY(two->Document().WriteBit(0, 0, true));
        env.prompts.clear();
        // The first window asked agrees to lose its changes and the second refuses, so both must
        // still be there afterwards.
        env.prompts.answers << Prompter::Answer::No << Prompter::Answer::Cancel;
        f->Action(Command::Exit)->trigger();
        settle();
        QCOMPARE(env.prompts.asked.size(), 2);
        QCOMPARE(f->Documents().size(), 2);
        env.prompts.clear();
        env.prompts.answers << Prompter::Answer::Cancel;
        // Had the earlier No been remembered, this window would now close without a question.
        one->subWindow()->close();
        settle();
        QCOMPARE(questions(env), QStringList{"Save changes to " + env.path("one.sna").toLower() + "?"});
        QCOMPARE(f->Documents().size(), 2);
    }

    // "Save new animation?" Yes, then Cancel in the file dialog: the animation stays.
    void cancelledSaveKeepsTheAnimation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its close box") << "close";
        QTest::newRow("exit") << "exit";
        QTest::newRow("close all") << "close all";
    }
    void cancelledSaveKeepsTheAnimation()
    {
        QFETCH(QString, how);
        TestEnv env;
        frmMain *f = ShownFrame(env);
        QVERIFY(OpenSample(env, f, "walk.sna", 49179));
        QPointer<frmAnimation> a = NewAnimationOf(f);
        QVERIFY(a);
        env.prompts.clear();
        // Close all first asks for a confirmation of its own, so this row needs one Yes more than
        // the others.
        if (how == "close all")
            env.prompts.answers << Prompter::Answer::Yes;
        env.prompts.answers << Prompter::Answer::Yes; // save it; no file queued: the dialog is cancelled
        // The document sits inside an MDI sub-window, and closing that parent is what its close
        // box does.
        if (how == "close")
            a->parentWidget()->close();
        else if (how == "exit")
            f->Action(Command::Exit)->trigger();
        else
            f->Action(Command::CloseAll)->trigger();
        settle();
        QVERIFY(env.prompts.asked.size() >= 1);
        // The number of questions differs between the rows, so the test looks for this one among
        // them instead of comparing the list.
        QVERIFY(questions(env).contains("Save new animation?"));
        QCOMPARE(env.prompts.dialogs.last().title, QString("Save animation file as..."));
        QCOMPARE(TestFrame(), f);
        // settle() has delivered pending deletes by now, so a pointer that is still set means the
        // animation was not even marked for deletion.
        QVERIFY(a);
        QCOMPARE(OpenDocuments(DocumentKind::Animation), 1);
        QVERIFY(f->Documents().contains(a.data()));
    }

    void statusBarForgetsClosedWindows()
    {
        TestEnv env;
        frmMain *f = ShownFrame(env);
        QVERIFY(OpenSample(env, f, "last.sna"));
        QCOMPARE(f->statusPanel(1)->text(), QString("last.sna"));
        // The snapshot is unchanged, so the confirmation of Close all is the one answer needed.
        env.prompts.answers << Prompter::Answer::Yes;
        f->Action(Command::CloseAll)->trigger();
        settle();
        QVERIFY(f->Documents().isEmpty());
        QCOMPARE(f->statusPanel(1)->text(), QString());
    }

    // The setup dialog writes its prompts into the bar; once it closes the bar names the
    // active window again, whichever button closed it.
    void statusBarAfterTheSetupDialog_data()
    {
        // The number is the index passed to cmdSetup(): 1 is CANCEL and 0 is OK.
        QTest::addColumn<int>("button");
        QTest::newRow("cancel") << 1;
        QTest::newRow("ok") << 0;
    }
    void statusBarAfterTheSetupDialog()
    {
        QFETCH(int, button);
        TestEnv env;
        frmMain *f = ShownFrame(env);
        frmSnapshot *w = OpenSample(env, f, "film.sna", 49179);
        QVERIFY(w);
        w->txtValue(3)->setText("4");
        QString during;
        WhenModal([&](QWidget *modal) {
            if (auto *setup = qobject_cast<frmAnimSetup *>(modal)) {
                // Focus on CANCEL puts that button's prompt into the bar. Events are processed
                // before the text is read, and the button of the row is pressed only after that.
                setup->cmdSetup(1)->setFocus();
                QApplication::processEvents();
                during = f->statusPanel(1)->text();
                setup->cmdSetup(button)->click();
            }
            if (modal->isVisible())
                modal->close();
        });
        f->Action(Command::Animate)->trigger();
        settle();
        // This shows that the dialog did open and overwrite the bar; otherwise the checks below
        // would pass without testing anything.
        QCOMPARE(during, QString("Click 'CANCEL' to abort action"));
        QWidget *active = f->ActiveDocument();
        QVERIFY(active);
        QCOMPARE(f->statusPanel(1)->text(), active->windowTitle());
        // The title check above would also hold with the wrong window active, so the name is
        // spelled out: CANCEL leaves film.sna in front, OK brings up the new animation.
        QCOMPARE(f->statusPanel(1)->text(), button == 1 ? QString("film.sna") : QString("New Animation"));
    }
};

QTEST_MAIN(tst_closing)
#include "tst_closing.moc"
