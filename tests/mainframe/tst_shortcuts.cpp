// SPDX-License-Identifier: GPL-3.0-or-later
// The menu shortcuts reach their commands while document windows are open: no shortcut of a
// child window's own (its system menu) shadows one of the frame's.

#include "TestEnv.h"

#include "app/OpenFiles.h"
#include "mainframe/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class tst_shortcuts : public QObject {
    Q_OBJECT
private slots:
    void frameKeysWithAWindowOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ctrl+W opens an animation") << int(Qt::Key_W) << "Open animation file...";
        QTest::newRow("Ctrl+O opens a snapshot") << int(Qt::Key_O) << "Open snapshot file...";
    }
    void frameKeysWithAWindowOpen()
    {
        QFETCH(int, key);
        QFETCH(QString, dialog);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        OpenSnapshot(env.writeFile("game.sna", CountingBytes(6912)));
        QMdiSubWindow *sub = frame->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : sub->widget();
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QVERIFY2(!env.prompts.dialogs.isEmpty(), "the shortcut reached no command");
        QCOMPARE(env.prompts.dialogs.last().title, dialog);
    }
};

QTEST_MAIN(tst_shortcuts)
#include "tst_shortcuts.moc"
