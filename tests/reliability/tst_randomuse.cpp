// SPDX-License-Identifier: GPL-3.0-or-later
// A seeded random run through the real program: menus, toolbar, typing, spinners, scroll
// bars, mouse work with every tool, dialogs and prompts answered at random. After every
// step the windows' invariants must hold. VYR_RANDOM_SEED and VYR_RANDOM_ACTIONS choose
// the run; the long run by hand is scripts/random-run.sh.

#include "MemoryFixtures.h"
#include "TestEnv.h"

#include "animation/AnimationSettings.h"
#include "animation/ui/frmAnimation.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

namespace {

// Answers every question and file dialog at random, from a pool of good and bad files.
class RandomPrompter final : public Prompter {
public:
    // The generator is held by reference, so prompt answers come from the same seeded sequence as
    // the actions and must not outlive it.
    RandomPrompter(QRandomGenerator &rng, QStringList openPool, QStringList savePool)
        : m_rng(rng), m_open(std::move(openPool)), m_save(std::move(savePool)) {}

    // Only an answer the button set offers is returned, so the caller never gets a Cancel from a
    // Yes/No question.
    Answer Ask(const QString &, const QString &, Buttons buttons, Icon) override
    {
        ++asked;
        switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::OkCancel: return pick({Answer::Ok, Answer::Cancel});
        case Buttons::YesNo: return pick({Answer::Yes, Answer::No});
        case Buttons::YesNoCancel: return pick({Answer::Yes, Answer::No, Answer::Cancel});
        }
        return Answer::Ok;
    }
    QString OpenFile(const QString &, const QString &, const QString &) override { return from(m_open); }
    QString SaveFile(const QString &, const QString &, const QString &) override { return from(m_save); }

    // Counts questions only; OpenFile and SaveFile leave it alone.
    int asked = 0;

private:
    Answer pick(std::initializer_list<Answer> answers)
    {
        return *(answers.begin() + m_rng.bounded(int(answers.size())));
    }
    // A pool of n paths is drawn from n + 1 numbers, the extra one standing for a cancelled
    // dialog. With the 11 save paths the draw is 0 to 11, and 11 returns the null string.
    QString from(const QStringList &pool)
    {
        const int i = m_rng.bounded(pool.size() + 1);
        return i == pool.size() ? QString() : pool[i]; // sometimes cancelled
    }
    QRandomGenerator &m_rng;
    QStringList m_open, m_save;
};

// Builds an encoded animation file whose fields need not agree with the snapshot it names. The
// casts narrow to 16 bits, but step and length are passed on whole, so a length of 49179, above
// the 16-bit maximum of 32767, is not cut here.
QByteArray anmRecord(const QString &snapshot, int width, int lines, int zoom, int frames, int step, int pause,
                     int repeat, int length, int mode)
{
    AnimationSettings s;
    s.AnimFile = "run.anm";
    s.SnapshotFile = snapshot;
    s.Title = "random";
    s.Width = int16_t(width);
    s.Lines = int16_t(lines);
    s.Zoom = int16_t(zoom);
    s.Offset = 0;
    s.Frames = int16_t(frames);
    s.Step = step;
    s.Pause = int16_t(pause);
    s.RepeatType = int16_t(repeat);
    s.SnapshotLength = length;
    s.Attribute = 71;
    s.Mode = int16_t(mode);
    return s.Encode();
}

} // namespace

// QtTest runs each private slot as a test, so randomRun is the only one; the helpers stay in the
// plain private section to keep them from being run by themselves.
class tst_randomuse : public QObject {
    Q_OBJECT
private slots:
    void randomRun();

private:
    void act();
    void actOnSnapshot(frmSnapshot *w);
    void actOnAnimation(frmAnimation *w);
    void driveModal();
    void checkInvariants(const QString &after);
    void restartIfGone();

    // The one source of chance for actions, prompts and modal dialogs. An added or removed draw
    // anywhere shifts everything after it, so an old seed then plays a different run.
    QRandomGenerator rng;
    // Points at the sandbox local to randomRun, so it is valid only while that method runs.
    TestEnv *env = nullptr;
    // Nearly every step adds its entry before it acts, so a failed check can quote the step that
    // led to it.
    QStringList log;
};

void tst_randomuse::randomRun()
{
    // Text that is not a decimal number reads as 0, here and for the action count below, where 0
    // means that the loop does not run at all.
    const quint32 seed = qEnvironmentVariableIsSet("VYR_RANDOM_SEED")
                             ? qEnvironmentVariable("VYR_RANDOM_SEED").toUInt()
                             : 20261218u;
    const int actions = qEnvironmentVariableIsSet("VYR_RANDOM_ACTIONS")
                            ? qEnvironmentVariable("VYR_RANDOM_ACTIONS").toInt()
                            : 25000;
    rng.seed(seed);
    // Printed before anything starts, so that a run that crashes still leaves the seed needed to
    // repeat it.
    qInfo("random run: seed %u, %d actions", seed, actions);

    using namespace MemoryFixtures;
    TestEnv sandbox;
    env = &sandbox;
    // The bad entries each fail differently: empty.bin has no bytes, once.anm claims 40000 bytes
    // of a 500-byte file, lost.anm names a snapshot that is never written, short.anm is 300 bytes
    // of filler, missing.sna does not exist and the last path before the memory images is a
    // folder.
    QStringList open = {
        sandbox.writeFile("game.sna", CountingBytes(49179)),
        sandbox.writeFile("Screen.SCR", CountingBytes(6912)),
        sandbox.writeFile("tiny.raw", QByteArray(1, char(0xAA))),
        sandbox.writeFile("small.bin", CountingBytes(500)),
        sandbox.writeFile("empty.bin", QByteArray()),
        sandbox.writeFile("run.anm", anmRecord(sandbox.path("game.sna"), 16, 16, 2, 4, 64, 5, 2, 49179, 4)),
        sandbox.writeFile("once.anm", anmRecord(sandbox.path("small.bin"), 256, 192, 1, 3, 32, 3, 0, 40000, 0)),
        sandbox.writeFile("lost.anm", anmRecord(sandbox.path("gone.sna"), 8, 8, 1, 2, 8, 2, 1, 100, 3)),
        sandbox.writeFile("short.anm", QByteArray(300, 'x')),
        sandbox.path("missing.sna"),
        sandbox.dir(),
        // Memory images: a 128K snapshot in two formats and a tape of three blocks.
        sandbox.writeFile("game128.sna", Sna128(RandomBanks(seed), 3)),
        sandbox.writeFile("game.tap", TapBlock(0, QByteArray("\x03SPRITESET1\x00\x1b\x00\x40\x00\x80", 17))
                                          + TapBlock(char(0xff), RandomBytes(6912, seed)) + TapBlock(char(0xff), CountingBytes(300))),
    };
    // What Debian's converters make of them, where they are installed: .z80, .szx and .tzx.
    QStringList converted;
    if (Run("snapconv", {sandbox.path("game128.sna"), sandbox.path("game128.z80")}))
        converted << sandbox.path("game128.z80");
    if (Run("snapconv", {sandbox.path("game128.sna"), sandbox.path("game128.szx")}))
        converted << sandbox.path("game128.szx");
    if (Run("tapeconv", {sandbox.path("game.tap"), sandbox.path("game.tzx")}))
        converted << sandbox.path("game.tzx");
    // The pool's size sets the range of each file draw, so the same seed can play differently on a
    // machine with other converters installed.
    open += converted;
    // Only "out" is made; "nofolder" is left absent so that a save into it has no folder to land
    // in.
    QDir().mkpath(sandbox.path("out"));
    // Besides good targets this holds a path in an absent folder, a folder itself, and small.bin,
    // which is also in the open pool and is the snapshot of once.anm, so a save there changes what
    // later steps read.
    const QStringList save = {
        sandbox.path("out/saved.sna"), sandbox.path("out/view.bmp"), sandbox.path("out/view.raw"),
        sandbox.path("out/anim.anm"),  sandbox.path("nofolder/x.sna"), sandbox.path("out"),
        sandbox.path("small.bin"),  sandbox.path("out/saved.z80"), sandbox.path("out/saved.szx"),
        sandbox.path("out/saved.tap"), sandbox.path("out/saved.tzx"),
    };
    RandomPrompter prompter(rng, open, save);
    SetPrompter(&prompter);

    // Modal dialogs and pop-up menus run their own loops; this timer plays the user there.
    QTimer modalDriver;
    // With interval 0 the timer fires whenever an event loop has dealt with its waiting events,
    // including a loop nested inside an action that has not returned yet.
    modalDriver.setInterval(0);
    connect(&modalDriver, &QTimer::timeout, this, &tst_randomuse::driveModal);
    modalDriver.start();

    sandbox.startProgram()->show();
    for (int i = 0; i < actions; ++i) {
        act();
        QCoreApplication::processEvents();
        // processEvents does not carry out deferred deletions when no event loop is running, so
        // they are sent by hand. This has to come before the two calls below, which must see
        // closed windows, and a closed frame, as really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        restartIfGone();
        checkInvariants(QStringLiteral("action %1 (seed %2)").arg(i).arg(seed));
        // A failed QVERIFY2 returns only from the helper it stands in, so the loop has to ask for
        // the failure itself and stop there.
        if (QTest::currentTestFailed())
            return;
    }
    modalDriver.stop();
    // The random prompter is destroyed before the sandbox, being declared later, so the sandbox's
    // own prompter takes over first.
    SetPrompter(&sandbox.prompts);
    qInfo("random run done: %d actions, %d prompts answered", actions, prompter.asked);
}

// Must run between act and checkInvariants: the check fails without a frame, and the next act uses
// the frame untested. The restart keeps the same sandbox, so files saved earlier remain.
void tst_randomuse::restartIfGone()
{
    if (!TestFrame()) { // Exit went through: start again, as a user would
        log << "restart";
        env->startProgram()->show();
    }
}

void tst_randomuse::act()
{
    frmMain *frame = TestFrame();
    QWidget *doc = frame->ActiveDocument();
    // Of 100 draws, 0 to 29 pick a menu item, 30 to 39 a toolbar button, 40 to 44 a window, and
    // the remaining 55 work on the active document. A draw of 42, for example, closes or activates
    // a window.
    const int kind = rng.bounded(100);
    if (kind < 30) {
        // A menu item, as the user would pick it: only enabled, visible ones.
        QList<QAction *> items;
        for (std::size_t i = 0; i < CommandCount; ++i) {
            QAction *a = frame->Action(Command(i));
            // An action lists the objects it was added to; one with no QMenu among them cannot be
            // reached from a menu and is left out.
            const QList<QObject *> shownIn = a->associatedObjects();
            const bool onAMenu = std::any_of(shownIn.begin(), shownIn.end(),
                                             [](QObject *o) { return qobject_cast<QMenu *>(o) != nullptr; });
            if (onAMenu && a->isEnabled() && a->isVisible())
                items << a;
        }
        // The items of the menus the frame makes as they open: the open windows.
        for (QAction *a : frame->Submenu(Menu::Window)->actions())
            if (a->objectName().startsWith("menu_windowlist") && !a->isSeparator() && a->isEnabled())
                items << a;
        if (items.isEmpty())
            return;
        QAction *a = items[rng.bounded(items.size())];
        if (a == frame->Action(Command::Exit) && rng.bounded(4) != 0)
            return; // leave now and then, not every time
        // The name is logged before the trigger, which may open a modal dialog and return late, or
        // end the program.
        log << a->objectName();
        a->trigger();
    } else if (kind < 40) {
        const QList<FrameToolbar::Entry> &entries = frame->tbrMain()->Entries();
        const FrameToolbar::Entry &e = entries[rng.bounded(entries.size())];
        if (e.button && e.button->isEnabled() && e.button->isVisible()) {
            log << "tbr " + e.button->objectName();
            e.button->defaultAction()->trigger();
        }
    } else if (kind < 45) {
        const QList<QMdiSubWindow *> subs = frame->mdiArea()->subWindowList();
        if (!subs.isEmpty()) {
            QMdiSubWindow *s = subs[rng.bounded(subs.size())];
            // One time in three the window closes, otherwise it becomes the active one, which
            // decides which kind of document later actions work on.
            if (rng.bounded(3) == 0) {
                log << "close window";
                s->close();
            } else {
                log << "activate window";
                frame->mdiArea()->setActiveSubWindow(s);
            }
        }
    } else if (auto *s = qobject_cast<frmSnapshot *>(doc)) {
        actOnSnapshot(s);
    } else if (auto *a = qobject_cast<frmAnimation *>(doc)) {
        actOnAnimation(a);
    } else {
        // Reached with no document too, since qobject_cast of null gives null. The wait runs the
        // event loop, so timers get a turn.
        log << "wait";
        QTest::qWait(1);
    }
}

void tst_randomuse::actOnSnapshot(frmSnapshot *w)
{
    // Draws 8 and 9 undo, 0 types in a box, 1 scrolls, 2 to 5 use the mouse, 6 clicks a status
    // panel and 7 a colour button.
    const int kind = rng.bounded(10);
    if (kind >= 8) {
        // Undo and redo, by key: a few steps back, then forward again to the same bytes.
        const QByteArray before = w->Document().Buffer();
        const int back = 1 + rng.bounded(3);
        log << QStringLiteral("undo %1, redo %2").arg(back).arg(kind == 8 ? back : 0);
        int undone = 0;
        for (int i = 0; i < back; ++i) {
            // Counts only the key presses that have something to undo, an edit still open
            // included. With back at 3 and a single step in the history, undone ends at 1, and a
            // single redo must restore the bytes; counting all three would ask for redos that have
            // no undo behind them.
            if (w->UndoStack()->canUndo() || w->Document().EditOpen())
                ++undone;
            QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        }
        if (kind == 8) {
            // Redo alternates between its two shortcuts, Ctrl+Y for even steps and Ctrl+Shift+Z
            // for odd ones, so both must work on the same history.
            const int redoKeys[2] = {Qt::Key_Y, Qt::Key_Z};
            for (int i = 0; i < undone; ++i)
                QTest::keyClick(w, Qt::Key(redoKeys[i & 1]), i & 1 ? Qt::ControlModifier | Qt::ShiftModifier
                                                                    : Qt::ControlModifier);
            // With fewer than 12 log entries the start is negative and mid returns the whole list,
            // so the message needs no special case early in the run.
            QVERIFY2(w->Document().Buffer() == before, qPrintable(log.mid(log.size() - 12).join(" | ")));
        }
    } else if (kind == 0) {
        QLineEdit *box = w->txtValue(rng.bounded(4));
        if (!box->isEnabled())
            return;
        // Many of these sit on the edges that checkInvariants tests: 999 for the width, 512 and
        // 513 for the lines, and 49178 and 49179 for the offset, the last valid and first invalid
        // one in game.sna.
        static const QStringList texts = {"0", "1", "7", "8", "64", "255", "256", "512", "513", "999", "1000",
                                          "16", "17", "49178", "49179", "6143", "-1", "abc", "", "99999999"};
        const QString text = texts[rng.bounded(texts.size())];
        log << "type " + text;
        box->setFocus();
        box->selectAll();
        // The box is emptied first, then filled key by key, so the program also sees each
        // half-typed value. The empty text leaves the box blank.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    } else if (kind == 1) {
        QScrollBar *bar = rng.bounded(3) == 0 ? w->scrAddr() : w->scrValue(rng.bounded(4));
        if (!bar || !bar->isEnabled())
            return;
        static const QAbstractSlider::SliderAction steps[] = {
            QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
            QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
            QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum};
        log << "scroll";
        // triggerAction takes the path of a user's click on the bar and emits actionTriggered,
        // which setValue would not.
        bar->triggerAction(steps[rng.bounded(6)]);
    } else if (kind <= 5) {
        // Mouse work on the picture with the current tool: press, a few moves, release.
        QWidget *pic = w->picImage();
        const int wide = std::max(1, std::min(pic->width(), 2000));
        const int high = std::max(1, std::min(pic->height(), 2000));
        // Points reach 20 pixels beyond each edge: for a width of 100 the draw 0 to 139 becomes
        // -20 to 119. Drags therefore also start and end outside the picture.
        auto point = [&] { return QPoint(rng.bounded(wide + 40) - 20, rng.bounded(high + 40) - 20); };
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton b = buttons[rng.bounded(3)];
        log << QStringLiteral("mouse %1 tool %2").arg(int(b)).arg(int(CurrentToolId()));
        QPoint p = point();
        QTest::mousePress(pic, b, Qt::NoModifier, p);
        for (int i = rng.bounded(4); i > 0; --i) {
            p = point();
            // The event is built by hand so that it carries the pressed button, which makes the
            // move a drag, and sendEvent delivers it before the next point is drawn.
            QMouseEvent move(QEvent::MouseMove, p, pic->mapToGlobal(p), b, b, Qt::NoModifier);
            QApplication::sendEvent(pic, &move);
        }
        // One time in eight the drag is left open, and the following actions then meet a tool in
        // mid-stroke.
        if (w && rng.bounded(8) != 0) // sometimes the release never comes
            QTest::mouseRelease(pic, b, Qt::NoModifier, p);
    } else if (kind == 6) {
        // Panels are numbered from 1 to 4, unlike the boxes and spinners above, which start at 0.
        const int panel = 1 + rng.bounded(4);
        if (QLabel *l = w->statusPanel(panel)) {
            log << QStringLiteral("panel %1").arg(panel);
            QTest::mouseClick(l, rng.bounded(2) ? Qt::LeftButton : Qt::RightButton);
        }
    } else {
        QPushButton *b = w->cmdColour(rng.bounded(2));
        if (b && b->isEnabled()) {
            log << "swatch";
            b->click();
        }
    }
}

void tst_randomuse::actOnAnimation(frmAnimation *w)
{
    const int kind = rng.bounded(4);
    if (kind < 3) {
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isEnabled() && b->isVisible())
                buttons << b;
        if (buttons.isEmpty())
            return;
        QAbstractButton *b = buttons[rng.bounded(buttons.size())];
        log << "anim button " + b->objectName();
        b->click();
    } else {
        log << "anim picture";
        QTest::mouseClick(w->picImage(), rng.bounded(2) ? Qt::LeftButton : Qt::RightButton);
    }
    // Waits 0 to 7 milliseconds, so timers may fire a varying number of times before the next
    // action.
    QTest::qWait(rng.bounded(8));
}

// Does at most one thing per timer tick, so a dialog may be typed into and clicked several times
// before it goes away. It draws numbers only while a modal window is up and no pop-up is open.
void tst_randomuse::driveModal()
{
    // A pop-up is dealt with first, since it takes the input ahead of any modal window. It is
    // merely closed; menu commands are triggered by act.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // Draws 0 to 2 type into a box, 3 to 7 press a button, and 8 and 9 dismiss the window, so even
    // a dialog whose buttons lead nowhere ends in time.
    const int kind = rng.bounded(10);
    if (kind < 3) {
        QList<QLineEdit *> boxes;
        for (QLineEdit *e : modal->findChildren<QLineEdit *>())
            if (e->isEnabled() && e->isVisible())
                boxes << e;
        if (!boxes.isEmpty()) {
            QLineEdit *e = boxes[rng.bounded(boxes.size())];
            static const QStringList texts = {"0", "8", "12", "16", "256", "264", "&H20", "abc", "", "-3", "32768"};
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClicks(e, texts[rng.bounded(texts.size())]);
            // Tab moves the focus away, which makes the line edit report that editing is finished,
            // so code that validates on leaving the box runs too.
            QTest::keyClick(e, Qt::Key_Tab);
        }
    } else if (kind < 8) {
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
            if (b->isEnabled() && b->isVisible())
                buttons << b;
        // Queued: a button that opens a further dialog must not block this timer's slot,
        // or the timer could not drive that dialog.
        if (!buttons.isEmpty())
            QMetaObject::invokeMethod(buttons[rng.bounded(buttons.size())], &QAbstractButton::click, Qt::QueuedConnection);
    } else if (auto *d = qobject_cast<QDialog *>(modal)) {
        d->reject();
    } else {
        modal->close();
    }
}

// Reads state and draws no random numbers, so checks can be added here without changing the run
// that a seed gives.
void tst_randomuse::checkInvariants(const QString &after)
{
    frmMain *frame = TestFrame();
    QVERIFY2(frame, qPrintable(after));
    int snapshots = 0, animations = 0;
    for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList()) {
        if (auto *s = qobject_cast<frmSnapshot *>(sub->widget())) {
            ++snapshots;
            const QString where = after + " in " + s->GetFilename() + " after " + log.mid(log.size() - 12).join(" | ");
            QVERIFY2(s->GetFileLength() > 0, qPrintable(where));
            // The offset must name an existing byte: with 49179 bytes it may be 0 to 49178. This
            // relies on the length check above, as an empty file would have no valid offset.
            QVERIFY2(s->GetOffset() >= 0 && s->GetOffset() < s->GetFileLength(), qPrintable(where));
            // The width may be 0, while lines, columns and zoom all start at 1.
            QVERIFY2(s->GetWidth() >= 0 && s->GetWidth() <= 999, qPrintable(where));
            QVERIFY2(s->GetLines() >= 1 && s->GetLines() <= 512, qPrintable(where));
            QVERIFY2(s->GetColumns() >= 1 && s->GetColumns() <= 16, qPrintable(where));
            QVERIFY2(s->GetZoom() >= 1 && s->GetZoom() <= 5, qPrintable(where));
            QVERIFY2(s->GetMode() >= 0 && s->GetMode() < vyr::ModeCount, qPrintable(where));
            // "Changed" is the history's: the bytes are the file's exactly at its saved point.
            QVERIFY2(s->GetChanged() == !s->UndoStack()->isClean(), qPrintable(where));
        } else if (auto *a = qobject_cast<frmAnimation *>(sub->widget())) {
            ++animations;
            const QString where = after + " in " + a->GetFilename() + " after " + log.mid(log.size() - 12).join(" | ");
            const int frames = a->Settings().Frames;
            // With 4 frames the current one must be 0 to 3. Settings with no frames have no upper
            // limit to test, so only the lower one applies.
            QVERIFY2(a->CurrentFrame() >= 0 && (frames < 1 || a->CurrentFrame() < frames), qPrintable(where));
            QVERIFY2(a->GetZoom() >= 1 && a->GetZoom() <= 5, qPrintable(where));
        }
    }
    const QString where = after + " after " + log.mid(log.size() - 12).join(" | ")
                          + QStringLiteral(" [active %1, %2 snapshots, %3 animations]")
                                .arg(int(KindOf(frame->ActiveDocument())))
                                .arg(snapshots)
                                .arg(animations);
    // The program's own count is compared with the windows just walked, so a window closed without
    // being counted down, or counted twice, shows at once.
    QVERIFY2(OpenDocuments(DocumentKind::Snapshot) == snapshots,
             qPrintable(QStringLiteral("%1: %2 snapshot windows, count %3").arg(where).arg(snapshots).arg(OpenDocuments(DocumentKind::Snapshot))));
    QVERIFY2(OpenDocuments(DocumentKind::Animation) == animations,
             qPrintable(QStringLiteral("%1: %2 animation windows, count %3").arg(where).arg(animations).arg(OpenDocuments(DocumentKind::Animation))));

    QWidget *doc = frame->ActiveDocument();
    const DocumentKind kind = KindOf(doc);
    // Each save command must be enabled exactly for its own kind of document, so with any other
    // kind active both must be disabled.
    QVERIFY2(frame->Action(Command::Save)->isEnabled() == (kind == DocumentKind::Snapshot), qPrintable(where));
    QVERIFY2(frame->Action(Command::SaveAnimation)->isEnabled() == (kind == DocumentKind::Animation), qPrintable(where));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_randomuse)
#include "tst_randomuse.moc"
