// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "mainframe/Startup.h"
#include "mainframe/frmMain.h"
#include "MenuProbe.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

namespace {
// "name|caption|shortcut|flags" for every item of a menu, depth first, in display order;
// flags: o off, h hidden, t ticked, c checkable.
void walk(const QMenu *menu, int depth, QStringList &out)
{
    for (QAction *a : menu->actions()) {
        QString flags;
        if (!a->isEnabled() && a->isVisible()) // Qt disables every hidden action
            flags += QLatin1Char('o');
        if (!a->isVisible())
            flags += QLatin1Char('h');
        if (a->isChecked())
            flags += QLatin1Char('t');
        if (a->isCheckable())
            flags += QLatin1Char('c');
        const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        out << QStringLiteral("%1%2|%3|%4|%5")
                   .arg(QString(depth * 2, QLatin1Char(' ')), a->objectName(), caption,
                        a->shortcut().toString(QKeySequence::PortableText), flags);
        if (a->menu())
            walk(a->menu(), depth + 1, out);
    }
}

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

class tst_mainframe : public QObject {
    Q_OBJECT
private slots:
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
            "  menu_exportviews|&Export view||o",
            "    menu_exportview1|&Windows Bitmap||",
            "    menu_exportview2|&Raw data||",
            "  menu_exportselect|Expo&rt selection to BMP||o",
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
            "menu_window|&Window",
            "  menu_closeall|&Close all|Ctrl+K|",
            "  menu_windowlist_bar|-||",
            "menu_help|&Help",
            "  menu_about|&About Vyrograph|F12|",
            "  menu_zorbit|&Mr Zorbit's assistance|F1|c",
        };
        QCOMPARE(menuTree(f), expected);
    }

    // With no window open only these can be chosen, and only three buttons are enabled.
    void enabledAtStartWithNoWindow()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        QStringList expected = {"menu_open", "menu_openmemory", "menu_prefs", "menu_exit", "menu_animation1", "menu_animation2",
                                "menu_closeall", "menu_about", "menu_zorbit", "menu_grid"};
        for (int i = 1; i <= 6; ++i)
            expected << QStringLiteral("menu_toolbar%1").arg(i);
        expected.sort();
        QCOMPARE(leafNames(f, true), expected);
        QCOMPARE(enabledButtons(f), QStringList({"OPEN", "ANIM_NEW", "ANIM_OPEN"}));
    }

    void toolbarButtonsInOrder()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        const QStringList tags = {"", "OPEN", "SAVE", "EXPORT", "", "CUT", "COPY", "PASTE", "", "DRAW",
                                  "MAGNIFY", "NET", "PAN", "", "TOANIM", "TOPLEFT", "", "ANIM_NEW",
                                  "ANIM_OPEN", "ANIM_SAVE"};
        const QStringList tips = {"", "Open snapshot", "Save snapshot", "Export to DAT file", "", "Cut", "Copy",
                                  "Paste", "", "Draw", "Zoom", "Select", "Pan", "", "Create animation",
                                  "Position image at top left", "", "New animation", "Open animation",
                                  "Save animation"};
        // Undo and Redo, the Edit menu's own items, stand after Paste.
        QList<QAction *> actions = f->tbrMain()->actions();
        QCOMPARE(actions.size(), 22);
        QCOMPARE(actions.at(8), f->Item("menu_undo"));
        QCOMPARE(actions.at(9), f->Item("menu_redo"));
        QVERIFY(!f->Item("menu_undo")->icon().isNull());
        QVERIFY(!f->Item("menu_redo")->icon().isNull());
        actions.remove(8, 2);
        for (int i = 1; i <= 20; ++i) {
            QAction *a = f->tbrButton(i);
            QCOMPARE(actions.at(i - 1), a);
            QCOMPARE(a->isSeparator(), tags[i - 1].isEmpty());
            QCOMPARE(a->data().toString(), tags[i - 1]);
            if (!a->isSeparator()) {
                QCOMPARE(a->toolTip(), tips[i - 1]);
                QVERIFY2(!a->icon().isNull(), qPrintable(tags[i - 1]));
            }
        }
        QVERIFY(!f->tbrButton(1)->isVisible() || f->tbrButton(1)->isSeparator());
    }

    // Exactly one of DRAW, MAGNIFY, NET and PAN is pressed; each makes its tool current.
    void toolGroupIsOneOfFour()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->EnableDocumentCommands(DocumentKind::Snapshot, true);
        QVERIFY(f->tbrButton(10)->isChecked());
        const int tools[] = {11, 12, 13, 10};
        const int16_t expected[] = {3, 4, 5, 2};
        for (int n = 0; n < 4; ++n) {
            f->tbrButton(tools[n])->trigger();
            QCOMPARE(int(CurrentToolId()), int(expected[n]));
            for (int i = 10; i <= 13; ++i)
                QCOMPARE(f->tbrButton(i)->isChecked(), i == tools[n]);
        }
    }

    void netThenDrawDisablesTheSelectionCommands_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("disables");
        QTest::newRow("DRAW") << "DRAW" << true;
        QTest::newRow("MAGNIFY") << "MAGNIFY" << true;
        QTest::newRow("PAN") << "PAN" << true;
        QTest::newRow("NET") << "NET" << false;
    }
    void netThenDrawDisablesTheSelectionCommands()
    {
        QFETCH(QString, tool);
        QFETCH(bool, disables);
        TestEnv env;
        frmMain *f = env.startProgram();
        f->tbrMain_ButtonClick("NET");
        for (int k = 1; k <= 5; ++k)
            f->EnableEditCommand(k, true);
        f->tbrMain_ButtonClick(tool);
        QCOMPARE(f->Item("menu_edit1")->isEnabled(), !disables);
        QCOMPARE(f->Item("menu_edit2")->isEnabled(), !disables);
        QCOMPARE(f->Item("menu_edit4")->isEnabled(), !disables);
        QCOMPARE(f->Item("menu_exportselect")->isEnabled(), !disables);
        QCOMPARE(f->tbrButton(6)->isEnabled(), !disables);
        QCOMPARE(f->tbrButton(7)->isEnabled(), !disables);
        QVERIFY(f->Item("menu_edit3")->isEnabled()); // Paste keeps its state
        QVERIFY(f->tbrButton(8)->isEnabled());
    }

    // Each edit command reaches its menu item and, for the first three, its button.
    void enableEditCommand_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<int>("button");
        QTest::newRow("cut") << 1 << "menu_edit1" << 6;
        QTest::newRow("copy") << 2 << "menu_edit2" << 7;
        QTest::newRow("paste") << 3 << "menu_edit3" << 8;
        QTest::newRow("delete") << 4 << "menu_edit4" << 0;
        QTest::newRow("export selection") << 5 << "menu_exportselect" << 0;
        QTest::newRow("out of range") << 6 << "" << 0;
        QTest::newRow("zero") << 0 << "" << 0;
    }
    void enableEditCommand()
    {
        QFETCH(int, item);
        QFETCH(QString, menuItem);
        QFETCH(int, button);
        TestEnv env;
        frmMain *f = env.startProgram();
        const QStringList before = leafNames(f, true);
        const QStringList buttonsBefore = enabledButtons(f);
        f->EnableEditCommand(item, true);
        QStringList after = before;
        if (!menuItem.isEmpty()) {
            after << menuItem;
            if (item == 2) // Copy as source goes with Copy
                after << "menu_copysource1" << "menu_copysource2";
            after.sort();
        }
        if (menuItem.startsWith("menu_edit"))
            QCOMPARE(leafNames(f, true), after);
        else if (!menuItem.isEmpty())
            QVERIFY(f->Item(menuItem)->isEnabled()); // under File, which is always open
        else
            QCOMPARE(leafNames(f, true), before);
        if (button)
            QVERIFY(f->tbrButton(button)->isEnabled());
        else
            QCOMPARE(enabledButtons(f), buttonsBefore);
    }

    // The commands of a kind follow EnableDocumentCommands; Zoom follows the open count.
    void documentCommandsFollowTheKind()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        SnapshotOpenCount = 1;
        AnimationOpenCount = 1;
        f->EnableDocumentCommands(DocumentKind::Snapshot, true);
        f->EnableDocumentCommands(DocumentKind::Animation, false);
        QVERIFY(f->Item("menu_save")->isEnabled());
        QVERIFY(f->Item("menu_exportviews")->isEnabled());
        QVERIFY(f->Item("menu_mode2")->isEnabled());
        QVERIFY(f->Item("menu_snapshot3")->isEnabled());
        QVERIFY(f->Item("menu_zoomopt")->isEnabled());
        QVERIFY(!f->Item("menu_animation3")->isEnabled());
        QCOMPARE(enabledButtons(f), QStringList({"OPEN", "SAVE", "EXPORT", "DRAW", "MAGNIFY", "NET", "PAN",
                                                 "TOANIM", "TOPLEFT", "ANIM_NEW", "ANIM_OPEN"}));

        f->EnableDocumentCommands(DocumentKind::Animation, true);
        f->EnableDocumentCommands(DocumentKind::Snapshot, false);
        QVERIFY(!f->Item("menu_save")->isEnabled());
        QVERIFY(!f->Item("menu_mode2")->isEnabled());
        QVERIFY(f->Item("menu_animation3")->isEnabled());
        QVERIFY(f->Item("menu_animation4")->isEnabled());
        QVERIFY(f->Item("menu_animationtogif")->isEnabled());
        QVERIFY(f->Item("menu_zoomopt")->isEnabled());
        QCOMPARE(enabledButtons(f), QStringList({"OPEN", "ANIM_NEW", "ANIM_OPEN", "ANIM_SAVE"}));

        // The last window closes: Zoom and every edit command go off.
        f->EnableEditCommand(3, true);
        AnimationOpenCount = 0;
        SnapshotOpenCount = 0;
        f->EnableDocumentCommands(DocumentKind::Animation, false);
        QVERIFY(!f->Item("menu_zoomopt")->isEnabled());
        QVERIFY(!f->Item("menu_edit3")->isEnabled());
        QCOMPARE(enabledButtons(f), QStringList({"OPEN", "ANIM_NEW", "ANIM_OPEN"}));
    }

    // View > toolbar items flip their tick, write ToolbarGroups and show or hide the group.
    void toolbarGroupToggles()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        const QList<QList<int>> members = {{}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12, 13}, {14, 15, 16},
                                           {17, 18, 19, 20}};
        QSet<int> hidden;
        for (int g = 1; g <= 5; ++g) {
            f->Item(QStringLiteral("menu_toolbar%1").arg(g))->trigger();
            QVERIFY(!f->Item(QStringLiteral("menu_toolbar%1").arg(g))->isChecked());
            QCOMPARE(g_Config.ToolbarGroups[g], int16_t(0));
            for (int i : members[g])
                hidden.insert(i);
            for (int i = 1; i <= 20; ++i)
                QCOMPARE(f->tbrButton(i)->isVisible(), !hidden.contains(i));
        }
        f->Item("menu_toolbar6")->trigger();
        QVERIFY(f->picCoords()->isHidden());
        QCOMPARE(g_Config.ToolbarGroups[6], int16_t(0));

        f->Item("menu_toolbar3")->trigger();
        QVERIFY(f->Item("menu_toolbar3")->isChecked());
        QCOMPARE(g_Config.ToolbarGroups[3], int16_t(-1));
        QVERIFY(f->tbrButton(9)->isVisible());
        QVERIFY(f->tbrButton(13)->isVisible());
    }

    void hiddenGroupsSurviveARestart()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        for (int g = 1; g <= 6; ++g)
            f->menu_toolbar_Click(g);
        f->close(); // Exit: every child agrees, ShutDown writes VYR.CFG
        QVERIFY(QFile::exists(env.path("VYR.CFG")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        g_Config = ConfigRecord();
        f = env.startProgram();
        for (int g = 1; g <= 6; ++g)
            QVERIFY(!f->Item(QStringLiteral("menu_toolbar%1").arg(g))->isChecked());
        for (int i = 1; i <= 20; ++i)
            QVERIFY(!f->tbrButton(i)->isVisible());
        QVERIFY(f->picCoords()->isHidden());
    }

    // The id of the button under the pointer, from the buttons as really laid out.
    void helpIdOverTheToolbar_data()
    {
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
        QToolBar *bar = f->tbrMain();
        int right = 0;
        for (int i = 1; i <= 20; ++i) {
            QAction *a = f->tbrButton(i);
            if (!a->isVisible())
                continue;
            const QRect g = bar->widgetForAction(a)->geometry();
            right = std::max(right, g.right());
            const int expected = a->isSeparator() ? 0 : i + 18;
            QCOMPARE(f->ToolbarHelpId(g.center().x()), expected);
            QCOMPARE(f->ToolbarHelpId(g.left()), expected);
            QCOMPARE(f->ToolbarHelpId(g.right()), expected);
        }
        QCOMPARE(f->ToolbarHelpId(right + 1), 0);
        QCOMPARE(f->ToolbarHelpId(right + 200), 0);
        QCOMPARE(f->ToolbarHelpId(-1), 0);
        if (hiddenGroup == 1) // the first button now is Cut, behind its separator
            QCOMPARE(f->ToolbarHelpId(bar->widgetForAction(f->tbrButton(6))->geometry().center().x()), 24);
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
        env.prompts.answers.enqueue(Prompter::Answer(answer));
        f->Item("menu_closeall")->trigger();
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastText(), QString("Are you sure?"));
        QCOMPARE(env.prompts.lastTitle(), QString("Close all"));
        QCOMPARE(env.prompts.asked.last().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(env.prompts.asked.last().icon, Prompter::Icon::Question);
        QVERIFY(f->mdiArea()->subWindowList().isEmpty());
        QVERIFY(MainFrame() == f);
    }

    // Export to animated GIF acts on the active animation window; without one it asks nothing.
    void exportToGifNeedsAnAnimation()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->EnableDocumentCommands(DocumentKind::Animation, true);
        f->Item("menu_animationtogif")->trigger();
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(env.prompts.dialogs.isEmpty());
        QCOMPARE(f->Item("menu_animationtogif")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    }

    // Mode items tick one of five; Flip inverts its tick; zoom items never tick.
    void menuTicks()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->EnableDocumentCommands(DocumentKind::Snapshot, true);
        for (int m : {3, 0, 4, 5, 6}) {
            f->Item(QStringLiteral("menu_mode%1").arg(m))->trigger();
            for (int i = 0; i <= 6; ++i)
                QCOMPARE(f->Item(QStringLiteral("menu_mode%1").arg(i))->isChecked(), i == m);
        }
        f->Item("menu_snapshot2")->trigger();
        QVERIFY(f->Item("menu_snapshot2")->isChecked());
        f->Item("menu_snapshot2")->trigger();
        QVERIFY(!f->Item("menu_snapshot2")->isChecked());
        f->SetFlipTick(true);
        QVERIFY(f->Item("menu_snapshot2")->isChecked());
        SnapshotOpenCount = 1;
        f->EnableDocumentCommands(DocumentKind::Snapshot, true);
        for (int z = 1; z <= 5; ++z) {
            f->Item(QStringLiteral("menu_zoom%1").arg(z))->trigger();
            QVERIFY(!f->Item(QStringLiteral("menu_zoom%1").arg(z))->isChecked());
        }
    }

    // The assistant item mirrors HelpAssistant, both ways, and starts from the configuration.
    void assistantTick()
    {
        TestEnv env;
        {
            frmMain *f = env.startProgram();
            QVERIFY(!f->Item("menu_zorbit")->isChecked());
            f->Item("menu_zorbit")->trigger();
            QVERIFY(f->Item("menu_zorbit")->isChecked());
            QCOMPARE(g_Config.HelpAssistant, int16_t(-1));
            f->Item("menu_zorbit")->trigger();
            QVERIFY(!f->Item("menu_zorbit")->isChecked());
            QCOMPARE(g_Config.HelpAssistant, int16_t(0));
            f->menu_zorbit_Click();
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        g_Config = ConfigRecord();
        frmMain *f = env.startProgram();
        QVERIFY(f->Item("menu_zorbit")->isChecked());
    }

    void statusTextAndCoordinates()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->SetStatusText("jet.sna");
        QCOMPARE(f->statusPanel(1)->text(), QString("jet.sna"));
        f->ShowCoords(1, 0.5, 1e6);
        QCOMPARE(f->lblCoords(1)->text(), QString("0.5,1000000"));
        f->ShowCoords(2, 1, 1); // no such label
        QCOMPARE(f->lblCoords(0)->text(), QString("0,0"));
    }

    // Commands that need a document do nothing when none is open.
    void commandsWithoutADocumentDoNothing()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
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
        f->menu_animation_Click(3);
        f->menu_animation_Click(4);
        QVERIFY(env.prompts.asked.isEmpty());
        QVERIFY(env.prompts.dialogs.isEmpty());
        QVERIFY(f->ActiveDocument() == nullptr);
    }

    void windowIconAndBackground()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        QVERIFY(!f->windowIcon().isNull());
        QCOMPARE(f->imgCoords(0)->pixmap().size(), QSize(16, 16));
        QCOMPARE(f->imgCoords(1)->pixmap().size(), QSize(16, 16));
    }
};

QTEST_MAIN(tst_mainframe)
#include "tst_mainframe.moc"
