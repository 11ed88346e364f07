// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's tools: one exclusive group of actions that the toolbar shows, the current tool
// they pick, the paste placement that hands the tool before it back, and a window on its own
// with tools of its own.
#include "SnapshotWindows.h"

#include "editing/ToolManager.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QToolButton>
#include <QtTest>

class tst_toolmanager : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

private slots:
    void init() { m_env = StartWindowTest(); }
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    void actionsAreTheToolbarsButtons_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("tip");
        QTest::newRow("DRAW") << int(ToolId::Draw) << int(Command::Draw) << "Draw";
        QTest::newRow("MAGNIFY") << int(ToolId::Magnify) << int(Command::Magnify) << "Zoom";
        QTest::newRow("NET") << int(ToolId::Net) << int(Command::Net) << "Select";
        QTest::newRow("PAN") << int(ToolId::Pan) << int(Command::Pan) << "Pan";
    }
    void actionsAreTheToolbarsButtons()
    {
        QFETCH(int, tool);
        QFETCH(int, command);
        QFETCH(QString, tip);
        ToolManager &tools = TestFrame()->Tools();
        QAction *a = tools.action(ToolId(tool));
        // The tool's command is its action, which its toolbar button shows.
        QCOMPARE(TestFrame()->Action(Command(command)), a);
        QCOMPARE(TestFrame()->tbrMain()->ButtonFor(Command(command))->defaultAction(), a);
        QCOMPARE(a->actionGroup(), tools.actions());
        QVERIFY(tools.actions()->isExclusive());
        QVERIFY(a->isCheckable());
        QCOMPARE(a->toolTip(), tip);
        QCOMPARE(tools.tool(ToolId(tool))->statusText(), tip);
        QVERIFY(a->shortcut().isEmpty()); // single keys belong to the value boxes
        QVERIFY(!a->icon().isNull());
        // DRAW from the start; picking a tool ticks its button and no other.
        QCOMPARE(tools.currentId(), ToolId::Draw);
        tools.select(ToolId(tool));
        QCOMPARE(int(tools.currentId()), tool);
        for (QAction *other : tools.actions()->actions())
            QCOMPARE(other->isChecked(), other == a);
    }

    void pastePlacementHandsTheToolBack()
    {
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("a.raw"), QByteArray(64, '\0'));
        QVERIFY(w);
        ToolManager &tools = w->Tools();
        QCOMPARE(&tools, &TestFrame()->Tools());
        QSignalSpy changes(&tools, &ToolManager::toolChanged);
        tools.select(ToolId::Magnify);
        PlotRows(w, {"#"});
        w->Document().GetSelection().SetNet(NetShape{0, 0, 2, 1, true});
        w->Copy(false);
        w->Paste();
        // The placement has no button: MAGNIFY's stays ticked while the block floats.
        QCOMPARE(tools.currentId(), ToolId::PastePlacement);
        QVERIFY(tools.action(ToolId::Magnify)->isChecked());
        QVERIFY(!tools.action(ToolId::PastePlacement));
        SendMouse(w->picImage(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {6, 3});
        SendMouse(w->picImage(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {6, 3});
        SendMouse(w->picImage(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {6, 3});
        QCOMPARE(tools.currentId(), ToolId::Magnify);
        QCOMPARE(changes.count(), 3); // MAGNIFY, the placement, MAGNIFY again
        w->Document().SetChanged(false);
    }

    void windowOnItsOwnHasItsOwnTools()
    {
        DefaultGraphicsView(16, 8);
        frmSnapshot w(nullptr);
        QVERIFY(w.Launch(m_env->writeFile(QStringLiteral("b.raw"), QByteArray(64, '\0')), QStringLiteral("b.raw")));
        QVERIFY(&w.Tools() != &TestFrame()->Tools());
        w.Tools().select(ToolId::Net);
        QCOMPARE(TestFrame()->Tools().currentId(), ToolId::Draw);
        // Its picture's events go to its own tools.
        SendMouse(w.picImage(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {1, 1});
        SendMouse(w.picImage(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {9, 5});
        SendMouse(w.picImage(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {9, 5});
        QCOMPARE(w.Document().GetSelection().Net().Rect(), QRect(1, 1, 8, 4));
    }
};

QTEST_MAIN(tst_toolmanager)
#include "tst_toolmanager.moc"
