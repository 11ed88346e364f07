// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "animation/ui/AnimationCommands.h"
#include "animation/ui/frmAnimation.h"
#include "editing/ui/frmClip.h"
#include "help/ui/HelpFilter.h"
#include "mainframe/Startup.h"
#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"
#include "MenuProbe.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QMouseEvent>
#include <QtTest>
#include <map>

namespace {
// "name|caption|shortcut|flags" for every item of a menu, depth first, in display order;
// flags: o off, h hidden, t ticked, c checkable.
void walk(const QMenu *menu, int depth, QStringList &out)
{
    // Actions come in display order, and a submenu's own line is written before its children's, so
    // the position of a line in the output is part of what gets compared.
    for (QAction *a : menu->actions()) {
        QString flags;
        // A hidden item gets only h, never oh: without the visibility test the flag o would say
        // nothing, since hiding alone already makes isEnabled() false.
        if (!a->isEnabled() && a->isVisible()) // Qt disables every hidden action
            flags += QLatin1Char('o');
        if (!a->isVisible())
            flags += QLatin1Char('h');
        // The flags are appended in the fixed order o, h, t, c, so a ticked checkable item reads
        // "tc" and a disabled checkable one "oc". Expected strings must use the same order.
        if (a->isChecked())
            flags += QLatin1Char('t');
        if (a->isCheckable())
            flags += QLatin1Char('c');
        // Separators are written with "-" as caption so that they can be told from an item whose
        // text is empty.
        const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        // Two spaces of indent per level, so depth 2 gives four. The shortcut is written in
        // portable form, which keeps "Ctrl+S" the same on each platform whatever its native
        // notation.
        out << QStringLiteral("%1%2|%3|%4|%5")
                   .arg(QString(depth * 2, QLatin1Char(' ')), a->objectName(), caption,
                        a->shortcut().toString(QKeySequence::PortableText), flags);
        // The disabled state is not passed down: children of a disabled submenu are listed with
        // their own flags, as under Copy as source, where the parent has o and its two items have
        // none.
        if (a->menu())
            walk(a->menu(), depth + 1, out);
    }
}

// A snapshot window on a file of counting bytes, in the frame.
frmSnapshot *openSnapshot(TestEnv &env, frmMain *f, const QString &name)
{
    // The frame is handed to the constructor, and the file is loaded by the separate Launch step.
    // A null result tells the caller that Launch failed, so callers check it with QVERIFY before
    // using the window.
    auto *w = new frmSnapshot(f);
    if (!w->Launch(env.writeFile(name, CountingBytes(8000)), name))
        return nullptr;
    return w;
}

// Builds its input in two layers: a 1000-byte snapshot file on disk, then an animation file made
// from that snapshot's path and length. Both must be written before OpenAnimation is called, and
// the snapshot itself is not opened in a window here.
frmAnimation *openAnimation(TestEnv &env, frmMain *f)
{
    const QString anm = env.path("walk.anm");
    WriteAnimationFile(anm, SmallAnimation(env.writeFile("walk.sna", CountingBytes(1000)), 1000));
    return OpenAnimation(f, anm);
}

// Makes the MDI subwindow that holds doc the active one. Subwindows wrap the document widgets,
// hence the comparison with widget(). If doc is in none of them, the active window stays as it is.
void activate(frmMain *f, QWidget *doc)
{
    for (QMdiSubWindow *sub : f->mdiArea()->subWindowList())
        if (sub->widget() == doc)
            f->mdiArea()->setActiveSubWindow(sub);
}

// A net dragged over the picture with the Select tool, as the user draws one.
void dragNet(frmMain *f, frmSnapshot *w)
{
    // The tool is chosen through its toolbar button first, because the mouse events below mean a
    // net only while Net is the current tool.
    f->tbrMain()->ButtonFor(Command::Net)->click();
    QWidget *pic = w->picImage();
    // sendEvent delivers the event synchronously, so each step of the drag has been handled when
    // send returns and no event loop has to run. The local position is also mapped to a global
    // one, as a real mouse event carries both.
    const auto send = [pic](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
        QMouseEvent e(type, at, pic->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(pic, &e);
    };
    // Press, move and release differ in their button arguments as Qt's do: the move has no causing
    // button but the left one held, and the release has the left button as cause and none held.
    // The drag covers 18 by 10 picture pixels, from 2.5,2.5 to 20.5,12.5.
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(2.5, 2.5));
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(20.5, 12.5));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(20.5, 12.5));
}

// The toolbar entries of group g.
QList<const FrameToolbar::Entry *> groupOf(frmMain *f, int g)
{
    // The pointers refer to elements of the toolbar's own entry list, so they are good only as
    // long as that list exists and is not changed.
    QList<const FrameToolbar::Entry *> out;
    for (const FrameToolbar::Entry &e : f->tbrMain()->Entries())
        if (e.group == g)
            out << &e;
    return out;
}

// Flattens the whole menu bar into lines. Top-level lines hold only name and caption, without
// shortcut or flags. Each action on the bar must have a menu, since walk uses the pointer without
// a test.
QStringList menuTree(frmMain *f)
{
    QStringList out;
    for (QAction *top : f->menuBar()->actions()) {
        out << QStringLiteral("%1|%2").arg(top->objectName(), top->text());
        walk(top->menu(), 1, out);
    }
    return out;
}

} // namespace

// Each test builds its own TestEnv and starts a new frame in it, then drives the program through
// its actions, toolbar buttons or click handlers and reads the result back from the widgets,
// g_Config or the recorded prompts. The configuration and the frmClip clipboard are shared by the
// whole process, so tests that copy a block clear the clipboard again. A slot named with _data
// fills the rows for the slot of the same name, which runs once per row.
class tst_mainframe : public QObject {
    Q_OBJECT
private slots:
    // Pins the complete menu bar as it stands right after start, with no document open: order,
    // object names, captions, shortcuts and flags. An item added, moved or renamed in the menus
    // needs the same change in this list.
    void menuTreeInOrder()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        const QStringList expected = {
            "menu_file|&File",
            "  menu_open|&Open snapshot|Ctrl+O|",
            "  menu_openmemory|Open memory image...|Ctrl+Shift+O|",
            "  menu_save|&Save|Ctrl+S|o",
            "  menu_saveas|Save &As|Ctrl+A|o",
            "  menu_comparewith|Compare with...||o",
            "  menu_exportviews|&Export view||o",
            "    menu_exportview1|&Windows Bitmap||o",
            "    menu_exportview3|&PNG image||o",
            "    menu_exportview2|&Raw data||o",
            "    menu_exportviewsheet|&Sprite sheet...||o",
            "  menu_exportselect|Expo&rt selection to BMP||o",
            "  menu_exportselectsheet|Export selection as sprite s&heet...||o",
            "  menu_bar5|-||",
            "  menu_prefs|&Preferences||",
            "  menu_bar1|-||h",
            "  menu_recent1|&1 ...||h",
            "  menu_recent2|&2 ...||h",
            "  menu_recent3|&3 ...||h",
            "  menu_recent4|&4 ...||h",
            "  menu_bar2|-||",
            "  menu_exit|E&xit||",
            "menu_edit_top|&Edit",
            "  menu_edit1|Cu&t|Ctrl+X|o",
            "  menu_edit2|&Copy|Ctrl+C|o",
            "  menu_edit3|&Paste|Ctrl+V|o",
            "  menu_edit4|&Delete|Del|o",
            "  menu_bar7|-||",
            "  menu_undo|&Undo|Ctrl+Z|o",
            "  menu_redo|&Redo|Ctrl+Shift+Z|o",
            "  menu_bar8|-||",
            "  menu_pasteimage|Paste &image|Ctrl+Shift+V|o",
            "  menu_copysource|Copy as &source||o",
            "    menu_copysource1|&DEFB lines||",
            "    menu_copysource2|&C array||",
            "  menu_findbar|-||",
            "  menu_find|&Find...|Ctrl+F|o",
            "  menu_findnext|Find &next|F3|o",
            "  menu_findprevious|Find pre&vious|Shift+F3|o",
            "  menu_nextdifference|Next difference|F4|o",
            "  menu_previousdifference|Previous difference|Shift+F4|o",
            "menu_view|&View",
            "  menu_zoomopt|&Zoom||o",
            "    menu_zoom1|1:1||",
            "    menu_zoom2|2:1||",
            "    menu_zoom3|4:1||",
            "    menu_zoom4|8:1||",
            "    menu_zoom5|16:1||",
            "  menu_bar3|-||",
            "  menu_toolbar1|&File|Ctrl+F1|tc",
            "  menu_toolbar2|&Editing|Ctrl+F2|tc",
            "  menu_toolbar3|&Drawing|Ctrl+F3|tc",
            "  menu_toolbar4|&Snapshot|Ctrl+F4|tc",
            "  menu_toolbar5|&Animation|Ctrl+F5|tc",
            "  menu_toolbar6|&Co-ordinates|Ctrl+F6|tc",
            "  menu_gridbar|-||",
            "  menu_grid|Grid|Ctrl+Shift+G|c",
            "menu_snapshot_top|&Snapshot",
            "  menu_mode0|&Graphics mode||oc",
            "  menu_mode1|&Screen mode||oc",
            "  menu_mode2|&Text mode||oc",
            "  menu_mode3|&Line masks||oc",
            "  menu_mode4|&Byte masks||oc",
            "  menu_mode5|&Columns||oc",
            "  menu_mode6|&Zigzag||oc",
            "  menu_screencolours|Screen c&olours||oc",
            "  menu_bar6|-||",
            "  menu_snapshot0|Set attri&butes||o",
            "  menu_snapshot1|&Animate...||o",
            "  menu_snapshot2|&Flip upside down||oc",
            "  menu_snapshot3|&Position at top left||o",
            "  menu_guesswidth|Guess &width|Ctrl+Shift+W|o",
            "  menu_gotoblock|Go to block||o",
            "menu_animation_top|&Animation",
            "  menu_animation1|&New animation|Ctrl+Q|",
            "  menu_animation2|&Open|Ctrl+W|",
            "  menu_animation3|&Save|Ctrl+E|o",
            "  menu_animation4|Save &as|Ctrl+R|o",
            "  menu_bar4|-||",
            "  menu_animationtogif|&Export to animated GIF|Ctrl+G|o",
            "  menu_animationtosheet|Export sprite s&heet...||o",
            "menu_window|&Window",
            "  menu_closeall|&Close all|Ctrl+K|",
            "  menu_cascade|C&ascade||o",
            "  menu_tile|&Tile||o",
            "  menu_windowlist_bar|-||",
            "menu_help|&Help",
            "  menu_about|&About Vyrograph|F12|",
            "  menu_zorbit|&Mr Zorbit's assistance|F1|c",
        };
        // Both sides are string lists, so a failure names the index of the first line that
        // differs.
        QCOMPARE(menuTree(f), expected);
    }

    // With no window open only these can be chosen, and only three buttons are enabled.
    void enabledAtStartWithNoWindow()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        // The Zoom and Copy as source items are missing here although menuTreeInOrder lists them
        // without o: their submenus are disabled, so they cannot be reached and do not count as
        // choosable.
        const QList<Command> expected = {
            Command::OpenSnapshot, Command::OpenMemoryImage, Command::Preferences, Command::Exit,
            Command::NewAnimation, Command::OpenAnimation, Command::CloseAll,      Command::About,
            Command::Assistant,    Command::Grid,          Command::ToolbarFile,   Command::ToolbarEditing,
            Command::ToolbarDrawing, Command::ToolbarSnapshot, Command::ToolbarAnimation, Command::ToolbarCoordinates};
        QCOMPARE(leafNames(f, true), names(f, expected));
        QCOMPARE(names(f, enabledButtons(f)), names(f, {Command::OpenSnapshot, Command::NewAnimation, Command::OpenAnimation}));
    }

    // The toolbar shows the commands' own actions: a button is its menu item.
    void toolbarButtonsInOrder()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        // One row per toolbar entry, separators included. A group starts with its separator, which
        // carries the number of the group behind it and so disappears together with it.
        const struct {
            std::optional<Command> command; // none: a separator
            const char *tip;
            int group;
        } expected[] = {
            {std::nullopt, "", 1},
            {Command::OpenSnapshot, "Open snapshot", 1},
            {Command::Save, "Save snapshot", 1},
            {Command::ExportRaw, "Export to DAT file", 1},
            {std::nullopt, "", 2},
            {Command::Cut, "Cut", 2},
            {Command::Copy, "Copy", 2},
            {Command::Paste, "Paste", 2},
            {Command::Undo, "Undo", 2}, // the Edit menu's own Undo and Redo, after Paste
            {Command::Redo, "Redo", 2},
            {std::nullopt, "", 3},
            {Command::Draw, "Draw", 3},
            {Command::Magnify, "Zoom", 3},
            {Command::Net, "Select", 3},
            {Command::Pan, "Pan", 3},
            {std::nullopt, "", 4},
            {Command::Animate, "Create animation", 4},
            {Command::TopLeft, "Position image at top left", 4},
            {std::nullopt, "", 5},
            {Command::NewAnimation, "New animation", 5},
            {Command::OpenAnimation, "Open animation", 5},
            {Command::SaveAnimation, "Save animation", 5},
        };
        const QList<FrameToolbar::Entry> &entries = f->tbrMain()->Entries();
        // The sizes are compared first because the loop below indexes expected by the position in
        // entries; a longer toolbar would read past the end of the array.
        QCOMPARE(entries.size(), qsizetype(std::size(expected)));
        // After the buttons only the coordinate display, behind its stretch, and its gap.
        const QList<QAction *> actions = f->tbrMain()->actions();
        // 22 entries make 25 actions: the stretch at index 22, the display at 23 and the gap at
        // 24, which is why the display is looked up at size - 2.
        QCOMPARE(actions.size(), qsizetype(std::size(expected)) + 3);
        QCOMPARE(f->tbrMain()->widgetForAction(actions[actions.size() - 2]), f->picCoords());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const FrameToolbar::Entry &e = entries[i];
            // The entries are the toolbar's leading actions in the same order, so an entry's index
            // is also the index of its holder.
            QCOMPARE(f->tbrMain()->actions().at(i), e.holder);
            QCOMPARE(e.command, expected[i].command);
            QCOMPARE(e.group, expected[i].group);
            QCOMPARE(e.holder->isSeparator(), !expected[i].command);
            // A separator has no command to look up, and dereferencing the empty optional would be
            // undefined, so the remaining checks are for buttons only.
            if (!expected[i].command)
                continue;
            QAction *a = f->Action(*expected[i].command);
            // Sharing the action as default action is what lets enabling, ticking or a tooltip
            // change reach menu and toolbar at once, with no code to keep the two in step.
            QCOMPARE(e.button->defaultAction(), a);
            QCOMPARE(f->tbrMain()->ButtonFor(*expected[i].command), e.button);
            QCOMPARE(a->toolTip(), QString(expected[i].tip));
            QVERIFY2(!a->icon().isNull(), expected[i].tip);
            // The action needs its icon for the button, but the same action sits in the menu, so
            // the icon is switched off there.
            QVERIFY(!a->isIconVisibleInMenu());
        }
    }

    // Exactly one of DRAW, MAGNIFY, NET and PAN is pressed; each makes its tool current.
    void toolGroupIsOneOfFour()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        QVERIFY(openSnapshot(env, f, "a.sna"));
        const Command tools[] = {Command::Draw, Command::Magnify, Command::Net, Command::Pan};
        // Draw is the tool in force before anything has been clicked.
        QVERIFY(f->Action(Command::Draw)->isChecked());
        // Indexes into tools. Starting at 1 makes the first click a real change, since Draw is
        // already pressed; Draw comes last, so its button is tested as a change too.
        const int order[] = {1, 2, 3, 0};
        for (int n : order) {
            f->tbrMain()->ButtonFor(tools[n])->click();
            // The tool ids run on from 2 in the order of tools: Draw 2, Magnify 3, Net 4, Pan 5.
            // Clicking tools[3] must therefore give 5.
            QCOMPARE(int(CurrentToolId()), 2 + n);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(f->Action(tools[i])->isChecked(), i == n);
        }
    }

    // A net and a copy, then another tool: the four selection commands go off with the net,
    // except for NET itself; Paste stays on because the clipboard still holds the block.
    void netThenDrawDisablesTheSelectionCommands_data()
    {
        // The command is stored as an int and cast back to Command where its button is clicked.
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("disables");
        QTest::newRow("DRAW") << int(Command::Draw) << true;
        QTest::newRow("MAGNIFY") << int(Command::Magnify) << true;
        QTest::newRow("PAN") << int(Command::Pan) << true;
        QTest::newRow("NET") << int(Command::Net) << false;
    }
    void netThenDrawDisablesTheSelectionCommands()
    {
        QFETCH(int, tool);
        QFETCH(bool, disables);
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        // The clipboard outlives a test. A block left by an earlier one would keep Paste enabled
        // and hide a Copy that did nothing.
        frmClip::Instance().Clear();
        frmSnapshot *w = openSnapshot(env, f, "a.sna");
        QVERIFY(w);
        // The net has to come first, because Copy is enabled only while the window has a
        // selection.
        dragNet(f, w);
        f->Action(Command::Copy)->trigger();
        QVERIFY(f->Action(Command::Paste)->isEnabled());
        // In the NET row this clicks the tool that is already current, and the selection must
        // survive it. The other three rows change the tool and so lose the net.
        f->tbrMain()->ButtonFor(Command(tool))->click();
        for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
            QCOMPARE(f->Action(c)->isEnabled(), !disables);
        // A submenu's enabled state is read from its menuAction(), the item that stands for it in
        // the parent menu.
        QCOMPARE(f->Submenu(Menu::CopyAsSource)->menuAction()->isEnabled(), !disables);
        QCOMPARE(f->tbrMain()->ButtonFor(Command::Cut)->isEnabled(), !disables);
        QCOMPARE(f->tbrMain()->ButtonFor(Command::Copy)->isEnabled(), !disables);
        // Checks the document as well as the commands, so that they are seen to go off because the
        // net is gone and not merely beside it.
        QCOMPARE(w->Document().GetSelection().Net().Visible, !disables);
        QVERIFY(f->Action(Command::Paste)->isEnabled()); // Paste keeps its state
        QVERIFY(f->tbrMain()->ButtonFor(Command::Paste)->isEnabled());
        // Leaves the clipboard empty for the tests that follow. A failed check returns before this
        // line, which is why the tests using the clipboard also clear it at their start.
        frmClip::Instance().Clear();
    }

    // The selection commands follow the active window's selection, in the menu and on the
    // toolbar; Paste follows the clipboard while any document window is open.
    void editCommandsFollowTheActiveWindow()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        frmClip::Instance().Clear();
        frmSnapshot *a = openSnapshot(env, f, "a.sna");
        frmSnapshot *b = openSnapshot(env, f, "b.sna");
        QVERIFY(a && b);
        // True only if all seven states agree: four actions, the submenu and two buttons. A mixed
        // state gives false for both on = true and on = false, so selectionOn(false) says more
        // than !selectionOn(true).
        const auto selectionOn = [f](bool on) {
            for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
                if (f->Action(c)->isEnabled() != on)
                    return false;
            return f->Submenu(Menu::CopyAsSource)->menuAction()->isEnabled() == on
                && f->tbrMain()->ButtonFor(Command::Cut)->isEnabled() == on
                && f->tbrMain()->ButtonFor(Command::Copy)->isEnabled() == on;
        };
        QVERIFY(selectionOn(false));
        activate(f, a);
        dragNet(f, a);
        QVERIFY(selectionOn(true));
        // A selection alone does not enable Paste; that takes a block on the clipboard.
        QVERIFY(!f->Action(Command::Paste)->isEnabled());
        // Window b has no net, so the commands go off, yet a keeps its own and they come back on
        // below without a new drag.
        activate(f, b);
        QVERIFY(selectionOn(false));
        activate(f, a);
        QVERIFY(selectionOn(true));
        f->Action(Command::Copy)->trigger();
        QVERIFY(f->Action(Command::Paste)->isEnabled());
        QVERIFY(f->tbrMain()->ButtonFor(Command::Paste)->isEnabled());
        frmAnimation *animation = openAnimation(env, f);
        QVERIFY(animation);
        QCOMPARE(f->ActiveDocument(), animation);
        QVERIFY(selectionOn(false));
        // The selection commands need a snapshot with a net, but Paste stays on even while an
        // animation window is active.
        QVERIFY(f->Action(Command::Paste)->isEnabled());
        // subWindowList() returns a list of its own, so closing windows inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow *sub : f->mdiArea()->subWindowList())
            QVERIFY(sub->close());
        // The clipboard still holds the block at this point; it is the lack of a document window
        // that turns Paste off.
        QVERIFY(!f->Action(Command::Paste)->isEnabled());
        QVERIFY(selectionOn(false));
        frmClip::Instance().Clear();
    }

    // The commands of a kind follow the active window; Zoom any open window.
    void documentCommandsFollowTheKind()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        frmSnapshot *snapshot = openSnapshot(env, f, "a.sna");
        frmAnimation *animation = openAnimation(env, f);
        QVERIFY(snapshot && animation);
        // The animation was opened last and has the focus, so the snapshot has to be brought
        // forward before its commands are checked.
        activate(f, snapshot);
        QVERIFY(f->Action(Command::Save)->isEnabled());
        QVERIFY(f->Submenu(Menu::ExportView)->menuAction()->isEnabled());
        QVERIFY(f->Action(Command::ModeText)->isEnabled());
        QVERIFY(f->Action(Command::TopLeft)->isEnabled());
        QVERIFY(f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
        QVERIFY(!f->Action(Command::SaveAnimation)->isEnabled());
        // Comparing the complete set also proves what is off: Cut and Copy without a net, Undo and
        // Redo without an edit, and Save animation. Paste is absent as well, so this test needs an
        // empty clipboard.
        QCOMPARE(names(f, enabledButtons(f)),
                 names(f, {Command::OpenSnapshot, Command::Save, Command::ExportRaw, Command::Draw, Command::Magnify,
                           Command::Net, Command::Pan, Command::Animate, Command::TopLeft, Command::NewAnimation,
                           Command::OpenAnimation}));

        activate(f, animation);
        QVERIFY(!f->Action(Command::Save)->isEnabled());
        QVERIFY(!f->Action(Command::ModeText)->isEnabled());
        QVERIFY(f->Action(Command::SaveAnimation)->isEnabled());
        QVERIFY(f->Action(Command::SaveAnimationAs)->isEnabled());
        QVERIFY(f->Action(Command::ExportGif)->isEnabled());
        QVERIFY(f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
        // The drawing tools go off together with the snapshot commands; only the three openers and
        // Save animation are left.
        QCOMPARE(names(f, enabledButtons(f)),
                 names(f, {Command::OpenSnapshot, Command::NewAnimation, Command::OpenAnimation, Command::SaveAnimation}));

        // The last window closes: Zoom and every edit command go off.
        QVERIFY(animation->subWindow()->close());
        QVERIFY(f->Action(Command::Save)->isEnabled()); // the snapshot is active again
        QVERIFY(snapshot->subWindow()->close());
        QVERIFY(!f->Submenu(Menu::Zoom)->menuAction()->isEnabled());
        QVERIFY(!f->Action(Command::Paste)->isEnabled());
        QCOMPARE(names(f, enabledButtons(f)), names(f, {Command::OpenSnapshot, Command::NewAnimation, Command::OpenAnimation}));
    }

    // View > toolbar items flip their tick, write ToolbarGroups and show or hide the group;
    // the menus keep every item.
    void toolbarGroupToggles()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        // A widget's isVisible() is true only when its window is shown too, so the checks on
        // toolbar widgets have to wait until the frame is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Groups stay hidden from one pass to the next. After g = 2, groups 1 and 2 must be gone
        // and 3 to 5 still there, so a toggle that touches a neighbour is caught.
        QSet<int> hidden;
        for (int g = 1; g <= 5; ++g) {
            f->Action(ToolbarGroupCommand(g))->trigger();
            QVERIFY(!f->Action(ToolbarGroupCommand(g))->isChecked());
            // The setting is stored as 0 for off and -1 for on, so code that compares it with 1
            // would miss an enabled group.
            QCOMPARE(g_Config.ToolbarGroups[g], int16_t(0));
            hidden.insert(g);
            // Lets the toolbar carry out its new layout before the visibility of the widgets is
            // read.
            QCoreApplication::processEvents();
            for (const FrameToolbar::Entry &e : f->tbrMain()->Entries()) {
                // The holder is what gets hidden. It is a different action from the command's own,
                // and hiding the latter would remove the menu item as well.
                QCOMPARE(e.holder->isVisible(), !hidden.contains(e.group));
                QCOMPARE(f->tbrMain()->widgetForAction(e.holder)->isVisible(), !hidden.contains(e.group));
                if (e.command) // the menu keeps the item
                    QVERIFY(f->Action(*e.command)->isVisible());
            }
        }
        // The coordinate display is group 6 but has no toolbar entries, so it stands outside the
        // loop and is checked through its own widget.
        f->Action(Command::ToolbarCoordinates)->trigger();
        QVERIFY(f->picCoords()->isHidden());
        QCOMPARE(g_Config.ToolbarGroups[6], int16_t(0));

        // Group 3 was hidden in the loop, so this trigger shows it again and tests the way back,
        // while the other groups are still off.
        f->Action(Command::ToolbarDrawing)->trigger();
        QVERIFY(f->Action(Command::ToolbarDrawing)->isChecked());
        QCOMPARE(g_Config.ToolbarGroups[3], int16_t(-1));
        for (const FrameToolbar::Entry *e : groupOf(f, 3))
            QVERIFY(e->holder->isVisible());
    }

    void hiddenGroupsSurviveARestart()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        for (int g = 1; g <= 6; ++g)
            f->menu_toolbar_Click(g);
        f->close(); // Exit: every child agrees, ShutDown writes VYR.CFG
        QVERIFY(QFile::exists(env.path("VYR.CFG")));
        // Deletes objects that wait on deleteLater() now, so that leftovers of the first run do
        // not overlap with the second frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The settings in memory are thrown away, so the hidden groups can come back only from the
        // file. The second start uses the same TestEnv and therefore finds the file the first one
        // wrote.
        g_Config = ConfigRecord();
        f = env.startProgram();
        for (int g = 1; g <= 6; ++g)
            QVERIFY(!f->Action(ToolbarGroupCommand(g))->isChecked());
        for (const FrameToolbar::Entry &e : f->tbrMain()->Entries())
            QVERIFY(!e.holder->isVisible());
        QVERIFY(f->picCoords()->isHidden());
    }

    // The id of the button under the pointer, from the buttons as really laid out.
    void helpIdOverTheToolbar_data()
    {
        // Group 0 does not exist and stands for hiding nothing.
        QTest::addColumn<int>("hiddenGroup");
        QTest::newRow("all groups shown") << 0;
        QTest::newRow("File group hidden") << 1;
        QTest::newRow("Drawing group hidden") << 3;
    }
    void helpIdOverTheToolbar()
    {
        QFETCH(int, hiddenGroup);
        TestEnv env;
        frmMain *f = env.startProgram();
        if (hiddenGroup)
            f->menu_toolbar_Click(hiddenGroup);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        FrameToolbar *bar = f->tbrMain();
        // What a move to x across the middle of the toolbar reports.
        const auto idAt = [bar](int x) {
            // childAt gives null where no child widget lies under the point. The toolbar itself is
            // asked then, as it would be the widget receiving the move.
            const QPoint at(x, bar->height() / 2);
            const QWidget *w = bar->childAt(at);
            if (!w)
                w = bar;
            // A missing id becomes -1, which keeps it apart from 0, the id expected for separators
            // and bare toolbar.
            return int(HelpIdAt(w, w->mapFrom(bar, at)).value_or(HelpId(-1)));
        };
        // Needs an entry for every command on the toolbar: at() throws for a command that is
        // missing, so a new button must be added here too.
        const std::map<Command, int> ids = {
            {Command::OpenSnapshot, 20}, {Command::Save, 21},   {Command::ExportRaw, 22},    {Command::Cut, 24},
            {Command::Copy, 25},         {Command::Paste, 26},  {Command::Undo, 99},         {Command::Redo, 100},
            {Command::Draw, 28},         {Command::Magnify, 29}, {Command::Net, 30},         {Command::Pan, 31},
            {Command::Animate, 33},      {Command::TopLeft, 34}, {Command::NewAnimation, 36}, {Command::OpenAnimation, 37},
            {Command::SaveAnimation, 38},
        };
        int right = 0;
        for (const FrameToolbar::Entry &e : bar->Entries()) {
            if (!e.holder->isVisible())
                continue;
            // The widget is a child of the bar, so its geometry is already in the coordinates idAt
            // expects. Positions are read after layout, which keeps the test free of fixed pixel
            // values.
            const QRect g = bar->widgetForAction(e.holder)->geometry();
            // QRect::right() is left + width - 1, the last pixel still inside: a button at 10 with
            // width 20 gives 29. That makes g.right() a valid probe and right + 1 below the first
            // pixel past the last visible entry.
            right = std::max(right, g.right());
            const int expected = e.command ? ids.at(*e.command) : 0;
            QCOMPARE(idAt(g.center().x()), expected);
            QCOMPARE(idAt(g.left()), expected);
            QCOMPARE(idAt(g.right()), expected);
        }
        QCOMPARE(idAt(right + 1), 0);
        // Halfway between the last entry and the display lies the stretch, which must answer like
        // the bare toolbar.
        QCOMPARE(idAt((right + f->picCoords()->x()) / 2), 0);
        QCOMPARE(idAt(f->picCoords()->x() + 3), 39);
        if (hiddenGroup == 1) // the first button now is Cut, behind its separator
            QCOMPARE(idAt(bar->ButtonFor(Command::Cut)->geometry().center().x()), 24);
    }

    void closeAllWithNoWindowAsksAndClosesNothing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(Prompter::Answer::Yes);
        QTest::newRow("no") << int(Prompter::Answer::No);
    }
    void closeAllWithNoWindowAsksAndClosesNothing()
    {
        QFETCH(int, answer);
        TestEnv env;
        frmMain *f = env.startProgram();
        // The answer must be queued before the trigger, because the question is put and answered
        // while the command runs.
        env.prompts.answers.enqueue(Prompter::Answer(answer));
        f->Action(Command::CloseAll)->trigger();
        // The question comes exactly once even though there is nothing to close.
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastText(), QString("Are you sure?"));
        QCOMPARE(env.prompts.lastTitle(), QString("Close all"));
        QCOMPARE(env.prompts.asked.last().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Question);
        QVERIFY(f->mdiArea()->subWindowList().isEmpty());
        // Neither answer may end the program: the frame is still the current one.
        QVERIFY(TestFrame() == f);
    }

    // Export to animated GIF acts on the active animation window; without one it asks nothing.
    void exportToGifNeedsAnAnimation()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        // The handler is called directly, since the menu action is disabled without an animation.
        // It must cope on its own and open neither a question nor a dialog.
        f->menu_animationtogif_Click();
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(env.prompts.dialogs.isEmpty());
        QCOMPARE(f->Action(Command::ExportGif)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    }

    // Mode items tick the active window's mode; Flip shows its upside-down flag; zoom items
    // never tick. Another snapshot window brings its own ticks.
    void menuTicks()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        frmSnapshot *w = openSnapshot(env, f, "a.sna");
        QVERIFY(w);
        // Starts with 3 because a new snapshot window is already in mode 0, so the first trigger
        // is a real change. The last one, 6, leaves the window in the zigzag mode that is checked
        // again after the switch of windows.
        for (int m : {3, 0, 4, 5, 6}) {
            f->Action(ModeCommand(m))->trigger();
            QCOMPARE(int(w->GetMode()), m);
            // All seven items are looked at after each change, so an old tick that stays behind is
            // caught.
            for (int i = 0; i <= 6; ++i)
                QCOMPARE(f->Action(ModeCommand(i))->isChecked(), i == m);
        }
        f->Action(Command::FlipUpsideDown)->trigger();
        QVERIFY(f->Action(Command::FlipUpsideDown)->isChecked());
        QVERIFY(w->GetFlip());
        f->Action(Command::FlipUpsideDown)->trigger();
        QVERIFY(!f->Action(Command::FlipUpsideDown)->isChecked());
        QVERIFY(!w->GetFlip());
        // Sets the flag on the window without going through the menu, so the tick has to follow
        // the window's state and not just the click.
        w->SetFlip(1); // however the window turns, the tick follows
        QVERIFY(f->Action(Command::FlipUpsideDown)->isChecked());
        frmSnapshot *other = openSnapshot(env, f, "b.sna");
        QVERIFY(other);
        // The new window has the default state, no flip and graphics mode. The ticks must be read
        // from it and not carried over from w.
        activate(f, other);
        QVERIFY(!f->Action(Command::FlipUpsideDown)->isChecked());
        QVERIFY(f->Action(Command::ModeGraphics)->isChecked());
        activate(f, w);
        QVERIFY(f->Action(Command::FlipUpsideDown)->isChecked());
        QVERIFY(f->Action(Command::ModeZigzag)->isChecked());
        // Zoom items are plain commands: triggering one must leave no tick behind.
        for (int z = 1; z <= 5; ++z) {
            f->Action(ZoomCommand(z))->trigger();
            QVERIFY(!f->Action(ZoomCommand(z))->isChecked());
        }
    }

    // The assistant item mirrors HelpAssistant, both ways, and starts from the configuration.
    void assistantTick()
    {
        TestEnv env;
        {
            // The block ends the use of this frame pointer before the second start, since the
            // frame may be deleted once it has been closed.
            frmMain *f = env.startProgram();
            QVERIFY(!f->Action(Command::Assistant)->isChecked());
            f->Action(Command::Assistant)->trigger();
            QVERIFY(f->Action(Command::Assistant)->isChecked());
            QCOMPARE(g_Config.HelpAssistant, int16_t(-1));
            f->Action(Command::Assistant)->trigger();
            QVERIFY(!f->Action(Command::Assistant)->isChecked());
            QCOMPARE(g_Config.HelpAssistant, int16_t(0));
            // Both triggers together left the assistant off, so this call turns it on once more.
            // The saved value then differs from the starting state, and the tick after the restart
            // proves it was loaded.
            f->menu_zorbit_Click();
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        g_Config = ConfigRecord();
        frmMain *f = env.startProgram();
        QVERIFY(f->Action(Command::Assistant)->isChecked());
    }

    void statusTextAndCoordinates()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->SetStatusText("jet.sna");
        QCOMPARE(f->statusPanel(1)->text(), QString("jet.sna"));
        // 1e6 must appear as 1000000, not in exponent form, while 0.5 keeps its decimal.
        f->ShowCoords(1, 0.5, 1e6);
        QCOMPARE(f->lblCoords(1)->text(), QString("0.5,1000000"));
        f->ShowCoords(2, 1, 1); // no such label
        // Label 0 still shows its initial text, so neither the call for label 1 nor the one with
        // index 2 wrote to it.
        QCOMPARE(f->lblCoords(0)->text(), QString("0,0"));
    }

    // Commands that need a document do nothing when none is open.
    void commandsWithoutADocumentDoNothing()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        // The handlers are called directly because their menu items are disabled with no document
        // open. Each has to find out by itself that there is no active document.
        for (int i = 1; i <= 4; ++i)
            f->menu_edit_Click(i);
        for (int i = 0; i <= 3; ++i)
            f->menu_snapshot_Click(i);
        for (int i = 1; i <= 5; ++i)
            f->menu_zoom_Click(i);
        f->menu_save_Click();
        f->menu_saveas_Click();
        f->menu_exportview_Click(1);
        f->menu_exportview_Click(2);
        f->menu_exportselect_Click();
        // Only 3 and 4, Save and Save as, need an open animation. New and Open work without one
        // and are left out.
        f->menu_animation_Click(3);
        f->menu_animation_Click(4);
        // Doing nothing includes staying silent: no message and no file dialog may have been
        // requested.
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(env.prompts.dialogs.isEmpty());
        QVERIFY(f->ActiveDocument() == nullptr);
    }

    void windowIconAndBackground()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        QVERIFY(!f->windowIcon().isNull());
        // Both coordinate readouts have a picture of their own, 16 by 16 pixels.
        QCOMPARE(f->imgCoords(0)->pixmap().size(), QSize(16, 16));
        QCOMPARE(f->imgCoords(1)->pixmap().size(), QSize(16, 16));
    }

    // Edit > Find... shows a tool window of the frame: it stays with the frame and minimising
    // it is not minimising the program.
    void findIsAToolWindowOfTheFrame()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        // The file name is queued before the Open command runs, because the command takes it from
        // the prompts instead of showing a file dialog.
        env.prompts.files.enqueue(env.writeFile("a.sna", CountingBytes(300)));
        f->Action(Command::OpenSnapshot)->trigger();
        f->Action(Command::Find)->trigger();
        // The lookup goes by object name among the frame's children, so finding the window at all
        // already shows that the frame owns it.
        auto *find = f->findChild<QWidget *>("frmFind");
        QVERIFY(find);
        QVERIFY(find->isVisible());
        // window() returns the widget itself only for a top-level window. Together with the parent
        // check below, this tells an owned window from a panel embedded in the frame.
        QCOMPARE(find->window(), find);
        QCOMPARE(find->parentWidget(), static_cast<QWidget *>(f));
        QCOMPARE(find->windowType(), Qt::Tool);
        QVERIFY(!find->isModal());
        find->close();
    }

    // A narrow frame: the coordinate readouts are never drawn over a toolbar button; where
    // they do not fit beside the buttons they give way (the tool buttons stay where they were).
    void coordinatesNeverCoverTheButtons_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("450 x 380") << QSize(450, 380);
        QTest::newRow("560 x 380") << QSize(560, 380);
        QTest::newRow("300 x 300") << QSize(300, 300);
        // A default QSize is -1 by -1 and so not valid, which marks the row that keeps the size
        // the frame starts with.
        QTest::newRow("design size") << QSize();
    }
    void coordinatesNeverCoverTheButtons()
    {
        QFETCH(QSize, size);
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        if (size.isValid()) {
            // resize() never goes below the minimum size, so the limit is lifted first; otherwise
            // a narrow row could quietly test a wider frame.
            f->setMinimumSize(0, 0);
            f->resize(size);
        }
        QCoreApplication::processEvents();
        FrameToolbar *bar = f->tbrMain();
        // Gives a widget's rectangle in toolbar coordinates whatever its direct parent is, so
        // labels and buttons can be compared with one another.
        const auto onBar = [bar](QWidget *w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
        QList<QWidget *> readouts = {f->picCoords()};
        for (int i = 0; i < 2; ++i)
            readouts << f->lblCoords(i) << f->imgCoords(i);
        int shownButtons = 0;
        for (const FrameToolbar::Entry &e : bar->Entries()) {
            QWidget *button = bar->widgetForAction(e.holder);
            // An entry pushed off a narrow toolbar is not visible and cannot be covered, so it is
            // skipped.
            if (!button || !button->isVisible())
                continue;
            ++shownButtons;
            // A readout that is hidden has given way and passes. Only one that is shown has to
            // keep clear of the button.
            for (QWidget *r : readouts)
                if (r->isVisible())
                    QVERIFY2(!onBar(r).intersects(onBar(button)),
                             qPrintable(r->objectName() + " over " + button->objectName()));
        }
        // Guards against an empty pass: with no visible entry the loop above would have compared
        // nothing.
        QVERIFY(shownButtons > 0);
        // At this width the readouts must give way to the tools, so the last two tool buttons have
        // to be on screen.
        if (size == QSize(450, 380)) {
            QVERIFY(bar->ButtonFor(Command::Net)->isVisible());
            QVERIFY(bar->ButtonFor(Command::Pan)->isVisible());
        }
        // Where there is room it keeps its place at the right end.
        if (!size.isValid()) {
            QVERIFY(f->picCoords()->isVisible());
            // The display sits at a fixed distance from the frame's right edge, so its place is
            // computed from the frame's width and not from the buttons.
            QCOMPARE(f->picCoords()->x(), f->width() - Px(2715));
        }
    }
};

// Supplies main() with a QApplication. The .moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_mainframe)
#include "tst_mainframe.moc"
