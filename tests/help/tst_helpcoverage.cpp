// SPDX-License-Identifier: GPL-3.0-or-later
#include "../animation/AnimTestUtil.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "animation/ui/frmAnimSetup.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "app/Program.h"
#include "editing/ui/frmColours.h"
#include "help/HelpPrompt.h"
#include "mainframe/frmAbout.h"
#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"
#include "prefs/ui/frmPrefs.h"
#include "snapshot/ui/MemoryMapStrip.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

// Every control of every window reports its help context id: the mouse is moved over it
// through its window, as a user would, and (in dialogs) the control is given the focus.
// A window's test collects every control whose id is wrong, so one run shows them all.
#define EXPECT(reported, wanted) expect(QStringLiteral(#reported), (reported), (wanted))
// Fails the test with the whole list, each fault on its own line. It is a macro because QVERIFY2
// has to return from the test function itself, and it belongs at the end of a test, after the last
// expect().
#define CHECK_ALL() QVERIFY2(m_faults.isEmpty(), qPrintable("\n" + m_faults.join('\n')))

// init() installs an observer that appends each reported id to m_ids. idOnMove() and idOnFocus()
// empty that list, act on a control and return the last id that came in; expect() compares it with
// the wanted one and notes a fault without stopping. CHECK_ALL() turns the faults into one
// failure. Qt Test runs the slots in the order they are declared, and the last one depends on it:
// it looks up the ids that the others have collected.
class tst_helpcoverage : public QObject {
    Q_OBJECT

    QStringList m_faults;
    // Unlike the other two lists it is not cleared in init(), since it has to grow over all the
    // tests.
    QSet<int> m_checkedIds; // every id the controls were expected to report
    void expect(const QString &what, int reported, int wanted)
    {
        // Recorded whether or not the control got it right, so a wrong id in a window doesn't hide
        // a missing text in the help file.
        m_checkedIds.insert(wanted);
        if (reported != wanted)
            m_faults << QStringLiteral("%1: %2, wanted %3").arg(what).arg(reported).arg(wanted);
    }

    // Stands for "nothing was reported". It lies outside the ids used, so it shows up as a fault
    // even where 0 is wanted: a control that says nothing is not the same as one that reports 0.
    static constexpr int NoId = -1000;
    QList<int32_t> m_ids;

    // The last id reported after a real move of the pointer to local within control.
    int idOnMove(QWidget *control, QPoint local = QPoint(-1, -1))
    {
        // (-1, -1) is the default that asks for the centre, so that point itself can't be tested.
        if (local == QPoint(-1, -1))
            local = control->rect().center();
        QWidget *top = control->window();
        // The move goes to the native window and not to the control, so Qt finds the widget under
        // the point. A control that is covered or hidden then yields the id of whatever lies
        // there. There is no handle before the window has been shown; NoId - 1 tells that case
        // apart in the fault list.
        QWindow *window = top->windowHandle();
        if (!window)
            return NoId - 1;
        const QPoint at = control->mapTo(top, local);
        // From one pixel away first, so the move is a real one.
        QTest::mouseMove(window, at + QPoint(1, 1));
        // The first move has to be delivered before the list is emptied, or its ids would be taken
        // for those of the second. As both points are mostly within the same control, the control
        // must report on every move and not only when the pointer enters.
        QCoreApplication::processEvents();
        m_ids.clear();
        QTest::mouseMove(window, at);
        QCoreApplication::processEvents();
        // One move may report more than once, for instance from a child and then its parent; the
        // last id is the one that stays in effect.
        return m_ids.isEmpty() ? NoId : m_ids.last();
    }

    // Focus events only reach a window that is active, and setting the focus on a control that
    // already has it sends none. So the window is activated and the focus sent elsewhere first;
    // the ids this causes are dropped by the clear() before the focus comes back.
    int idOnFocus(QWidget *control)
    {
        QWidget *top = control->window();
        top->activateWindow();
        QTest::qWaitForWindowActive(top);
        control->clearFocus();
        if (QWidget *other = top->nextInFocusChain(); other && other != control)
            other->setFocus(Qt::TabFocusReason);
        m_ids.clear();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        return m_ids.isEmpty() ? NoId : m_ids.last();
    }

    // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test goes on.
    static void show(QWidget *w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    // A snapshot window on a small file, in a shown frame.
    static frmSnapshot *openSnapshot(TestEnv &env)
    {
        // Returns null when the frame isn't exposed or the file doesn't load, as QVERIFY can't be
        // used in a function with a result; the caller checks the pointer.
        frmMain *frame = env.startProgram();
        frame->resize(900, 700);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame))
            return nullptr;
        auto *w = new frmSnapshot(TestFrame());
        // 49179 bytes is a 48K .sna: a header of 27 bytes and 49152 of memory.
        if (!w->Launch(env.writeFile("game.sna", CountingBytes(49179)), "game.sna"))
            return nullptr;
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    void init()
    {
        m_ids.clear();
        m_faults.clear();
        SetHelpIdObserver([this](int32_t id) { m_ids << id; });
    }
    // The observer's lambda holds this object, so it is taken out again after each test, failed
    // ones included.
    void cleanup() { SetHelpIdObserver({}); }

    void mainWindow()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->resize(900, 600);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        FrameToolbar *bar = frame->tbrMain();
        // Left to right, each button with its command's id, 0 over the groups' separators.
        const QList<std::pair<QWidget *, int>> places = [&] {
            QList<std::pair<QWidget *, int>> out;
            for (const FrameToolbar::Entry &e : bar->Entries())
                out << std::pair<QWidget *, int>{bar->widgetForAction(e.holder), e.button ? -1 : 0};
            // -1 only marks a button; its real id is taken from buttonIds below, while a separator
            // carries its wanted 0 along.
            return out;
        }();
        // One id per button in the order of the toolbar. Nothing bounds the index, so a button
        // added to the bar needs its id added here at the same place.
        const int buttonIds[] = {20, 21, 22, 24, 25, 26, 99, 100, 28, 29, 30, 31, 33, 34, 36, 37, 38};
        int next = 0;
        for (const auto &[widget, separator] : places) {
            if (!widget) {
                m_faults << QString("a toolbar entry has no widget");
                continue;
            }
            const int wanted = separator == 0 ? 0 : buttonIds[next++];
            expect(QString("toolbar entry %1").arg(widget->objectName()), idOnMove(widget), wanted);
        }
        QWidget *last = bar->widgetForAction(bar->Entries().last().holder);
        // Six pixels past the last entry is bare toolbar.
        EXPECT(idOnMove(bar, QPoint(last->geometry().right() + 6, bar->height() / 2)), 0);
        // A hidden group takes no room: the button really under the pointer speaks.
        g_Config.ToolbarGroups[1] = 0;
        frame->ApplyToolbarGroups();
        QCoreApplication::processEvents();
        // idOnMove() works out the button's place anew, so this asks at the spot Cut has taken
        // after the new layout.
        EXPECT(idOnMove(bar->ButtonFor(Command::Cut)), 24);
        // g_Config is shared by the whole program, so the group is switched back on before the
        // remaining checks.
        g_Config.ToolbarGroups[1] = -1;
        frame->ApplyToolbarGroups();
        QCoreApplication::processEvents();

        // The panel, its two labels and its two pictures all share id 39, so there is no gap
        // between them where the help would vanish. The corner is used to hit the panel itself.
        EXPECT(idOnMove(frame->picCoords(), QPoint(1, 1)), 39);
        for (int i = 0; i < 2; ++i) {
            expect(QString("lblCoords(%1)").arg(i), idOnMove(frame->lblCoords(i)), 39);
            expect(QString("imgCoords(%1)").arg(i), idOnMove(frame->imgCoords(i)), 39);
        }
        EXPECT(idOnMove(frame->mdiArea()->viewport(), QPoint(20, 20)), 0);
        CHECK_ALL();
    }

    void aboutBox()
    {
        TestEnv env;
        frmAbout dlg;
        show(&dlg);
        EXPECT(idOnMove(dlg.cmdOkay), 13);
        EXPECT(idOnFocus(dlg.cmdOkay), 13);
        EXPECT(idOnMove(dlg.cmdFlip), 14);
        EXPECT(idOnFocus(dlg.cmdFlip), 14);
        EXPECT(idOnMove(dlg.Image1), 12);
        EXPECT(idOnMove(dlg.Label2), 15);
        // The casts give the list one element type, which a range-for over braces needs. These
        // parts have no help and must report 0, which clears an earlier prompt.
        for (QWidget *w : {static_cast<QWidget *>(dlg.Frame1), static_cast<QWidget *>(dlg.Label1),
                           static_cast<QWidget *>(dlg.lblApp), static_cast<QWidget *>(dlg.lblVersion)})
            expect(w->objectName(), idOnMove(w, QPoint(1, 1)), 0);
        EXPECT(idOnMove(&dlg, QPoint(dlg.width() / 2, dlg.height() - 3)), 0);
        // Turns the box to its other side, where the same button has another id: 14 before the
        // flip, 16 after it.
        dlg.cmdFlip_Click();
        QCoreApplication::processEvents();
        EXPECT(idOnMove(dlg.cmdFlip), 16);
        EXPECT(idOnFocus(dlg.cmdFlip), 16);
        for (QWidget *w : {static_cast<QWidget *>(dlg.Frame2), static_cast<QWidget *>(dlg.lblApp2),
                           static_cast<QWidget *>(dlg.Label3), static_cast<QWidget *>(dlg.lblPeople)})
            expect(w->objectName(), idOnMove(w, QPoint(1, 1)), 0);
        CHECK_ALL();
    }

    void colourPicker()
    {
        TestEnv env;
        frmColours dlg;
        dlg.Prepare(15);
        show(&dlg);
        for (int n = 0; n < 8; ++n)
            expect(QString("lblColour(%1)").arg(n), idOnMove(dlg.lblColour(n)), 64);
        // The eight colours before it share 64; this last label of the array has an id of its own.
        EXPECT(idOnMove(dlg.lblColour(8)), 65);
        EXPECT(idOnMove(dlg.chkBright()), 66);
        // The ids run against the index here: button 1 has 67 and button 0 has 68.
        EXPECT(idOnMove(dlg.cmdColour(1)), 67);
        EXPECT(idOnMove(dlg.cmdColour(0)), 68);
        EXPECT(idOnMove(&dlg, QPoint(2, 2)), 0);
        EXPECT(idOnMove(dlg.tabColour()->widget(0), QPoint(dlg.tabColour()->widget(0)->width() - 3, 3)), 0);

        EXPECT(idOnFocus(dlg.chkBright()), 66);
        EXPECT(idOnFocus(dlg.cmdColour(1)), 67);
        EXPECT(idOnFocus(dlg.cmdColour(0)), 68);
        CHECK_ALL();
    }

    void snapshotWindow()
    {
        TestEnv env;
        frmSnapshot *w = openSnapshot(env);
        QVERIFY(w);
        EXPECT(idOnMove(w->picImage(), QPoint(3, 3)), 1);
        EXPECT(idOnMove(w->txtScroll()), 2);
        EXPECT(idOnMove(w->cmdScroll()), 2);
        for (int i = 0; i < 4; ++i)
            expect(QString("txtValue(%1)").arg(i), idOnMove(w->txtValue(i)), 3 + i);
        EXPECT(idOnMove(w->cmdOptions()), 7);
        EXPECT(idOnMove(w->findChild<MemoryMapStrip *>()), 262);
        EXPECT(idOnMove(w->cmdColour(0)), 11);
        EXPECT(idOnMove(w->cmdColour(1)), 11);
        for (int panel = 1; panel <= 4; ++panel) {
            // Near the right end of the panel's visible part, away from the swatches on the last one.
            const QRect p = w->statusPanel(panel)->geometry();
            // A panel can reach beyond the bar's end, so the smaller right edge counts. With a bar
            // 300 wide and a panel ending at 340, the point is min(340, 299) - 3 = 296.
            const QPoint inside(std::min(p.right(), w->sbrSnapshot()->width() - 1) - 3, p.center().y());
            // Panels 1 to 4 give 8 to 11. The last shares 11 with the two colour swatches that sit
            // on it.
            expect(QString("status panel %1").arg(panel), idOnMove(w->sbrSnapshot(), inside), 7 + panel);
        }
        for (int i = 0; i < 4; ++i)
            expect(QString("lblCaption(%1)").arg(i), idOnMove(w->lblCaption(i)), 0);
        EXPECT(idOnMove(w->picContainer(), QPoint(w->picContainer()->width() - 3, w->picContainer()->height() - 3)), 0);
        // Level with the container's lower end but at the window's right edge, to hit the window's
        // own background.
        EXPECT(idOnMove(w, QPoint(w->width() - 3, w->picContainer()->y() + w->picContainer()->height() - 3)), 0);
        CHECK_ALL();
    }

    void preferences()
    {
        TestEnv env;
        frmPrefs dlg;
        show(&dlg);
        QTabWidget *tabs = dlg.SSTab1();
        // Header positions in twips from the tab control's top left corner.
        const struct { int x, y, id; } headers[] = {
            {400, 150, 69}, {1200, 150, 70}, {2000, 150, 71}, {2900, 150, 72}, {3500, 150, 0}, {400, 600, 0}};
        // The first four points lie on the headers. The fifth is in the same row but right of the
        // last header, and the sixth is below the row, so both want 0.
        for (const auto &h : headers)
            expect(QString("SSTab1 at %1,%2 twips").arg(h.x).arg(h.y), idOnMove(tabs, QPoint(Px(h.x), Px(h.y))), h.id);

        // Every control reports on a move and on getting the focus; the sliders on the focus only.
        auto both = [&](const QString &name, QWidget *control, int id) {
            expect(name + " move", idOnMove(control), id);
            expect(name + " focus", idOnFocus(control), id);
        };
        // A page has to be current before its controls are tried, as those of a hidden page get
        // neither the mouse nor the focus.
        tabs->setCurrentIndex(0);
        both("chkGeneral(0)", dlg.chkGeneral(0), 73);
        both("chkGeneral(1)", dlg.chkGeneral(1), 74);
        expect("lblHeader(0)", idOnMove(dlg.lblHeader(0)), 0);
        tabs->setCurrentIndex(1);
        for (int i = 0; i < 5; ++i)
            both(QString("txtDefault(%1)").arg(i), dlg.txtDefault(i), 75 + i);
        for (int i = 0; i < 5; ++i)
            both(QString("optMode(%1)").arg(i), dlg.optMode(i), 80 + i);
        // The first five modes run from 80 to 84. 85 belongs to a button, so the last two modes
        // have ids far outside the run.
        both("optMode(5)", dlg.optMode(5), 260);
        both("optMode(6)", dlg.optMode(6), 261);
        both("cmdPrefs(4)", dlg.cmdPrefs(4), 85);
        tabs->setCurrentIndex(2);
        for (int i = 0; i < 4; ++i) {
            both(QString("optSmall(%1)").arg(i), dlg.optSmall(i), 86 + i);
            both(QString("optLarge(%1)").arg(i), dlg.optLarge(i), 90 + i);
        }
        tabs->setCurrentIndex(3);
        both("cmdPrefs(2)", dlg.cmdPrefs(2), 94);
        for (int i = 0; i < 3; ++i)
            expect(QString("scrCol(%1) focus").arg(i), idOnFocus(dlg.scrCol(i)), 95 + i);
        for (int i = 0; i < 16; ++i)
            expect(QString("lblPalette(%1)").arg(i), idOnMove(dlg.lblPalette(i)), 98);
        // These two buttons are outside the tabs and use the same ids, 61 and 62, as buttons 0 and
        // 1 of the animation setup.
        both("cmdPrefs(0)", dlg.cmdPrefs(0), 61);
        both("cmdPrefs(1)", dlg.cmdPrefs(1), 62);
        expect("dialog background", idOnMove(&dlg, QPoint(2, dlg.height() - 2)), 0);
        CHECK_ALL();
    }

    void animationWindow()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->resize(900, 700);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        const QString anm = env.path("walk.anm");
        // The snapshot is written while the argument is worked out, so it exists before the
        // animation that names it is saved and opened. 1000 is its length in both places and has
        // to stay the same.
        WriteAnimationFile(anm, SmallAnimation(env.writeFile("snap.sna", CountingBytes(1000)), 1000));
        frmAnimation *w = OpenAnimation(TestFrame(), anm);
        QVERIFY(w);
        QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            expect(QString("cmdControl(%1)").arg(i), idOnMove(w->cmdControl(i)), 40 + i);
        EXPECT(idOnMove(w->picImage()), 45);
        EXPECT(idOnMove(w, QPoint(w->width() - 2, w->height() - 2)), 0);
        CHECK_ALL();
    }

    void animationSetup()
    {
        TestEnv env;
        env.startProgram();
        SharedAnimSettings = SmallAnimation(env.writeFile("snap.sna", CountingBytes(1000)), 1000);
        frmAnimSetup dlg;
        dlg.GlobalToScreen();
        show(&dlg);
        QTabBar *bar = dlg.SSTab1()->tabBar();
        EXPECT(idOnMove(bar, bar->tabRect(0).center()), 46);
        EXPECT(idOnMove(bar, bar->tabRect(1).center()), 47);
        // Level with the tabs but at the far right, where the row is empty.
        EXPECT(idOnMove(dlg.SSTab1(), QPoint(dlg.SSTab1()->width() - 3, bar->height() / 2)), 0);

        // The gaps in the run belong to other controls between the boxes: 49 to a button, 51 and
        // 52 to the two lists.
        const int boxIds[8] = {48, 50, 53, 54, 55, 56, 57, 58};
        for (int i = 0; i < 8; ++i)
            expect(QString("txtAnimSetup(%1)").arg(i), idOnMove(dlg.txtAnimSetup(i)), boxIds[i]);
        // The lists, the check box and the buttons also speak when they get the focus.
        auto both = [&](const QString &name, QWidget *control, int id) {
            expect(name + " move", idOnMove(control), id);
            expect(name + " focus", idOnFocus(control), id);
        };
        both("cmdSetup(2)", dlg.cmdSetup(2), 49);
        both("cboAnimSetup(0)", dlg.cboAnimSetup(0), 51);
        both("cboAnimSetup(1)", dlg.cboAnimSetup(1), 52);
        both("chkAnimSetup(0)", dlg.chkAnimSetup(0), 59);
        both("cmdSetup(4)", dlg.cmdSetup(4), 60);
        both("cmdSetup(0)", dlg.cmdSetup(0), 61);
        both("cmdSetup(1)", dlg.cmdSetup(1), 62);
        EXPECT(idOnMove(&dlg, QPoint(2, dlg.height() - 2)), 0);
        dlg.SSTab1()->setCurrentIndex(1);
        EXPECT(idOnMove(dlg.txtNotes()), 63);
        CHECK_ALL();
    }

    // Runs last: each id checked above has its text in the help file we ship.
    void everyCheckedIdHasAText()
    {
        // Guards against passing on an empty or partly filled set. A full run collects 97 ids, 0
        // among them; when this function is run alone the set is empty and it fails here.
        QVERIFY(m_checkedIds.size() > 80);
        for (int id : std::as_const(m_checkedIds)) {
            // 0 stands for "no help here" and has no text to look for.
            if (id < 1)
                continue;
            // Reads the file in the source tree's resources folder, not one that a test has
            // written for itself.
            const QString text = LookUpHelpText(id, QStringLiteral(VYR_SOURCE_DIR "/resources"));
            QVERIFY2(!text.isEmpty() && text != HelpNotFound, qPrintable(QString::number(id)));
        }
    }
};

QTEST_MAIN(tst_helpcoverage)
#include "tst_helpcoverage.moc"
