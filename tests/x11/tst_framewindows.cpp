// SPDX-License-Identifier: GPL-3.0-or-later
// The frame and its windows under a real window manager (run through under-x.sh): which window
// ends up on top and active once every activation has arrived, and the toolbar at a real size.

#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/ui/frmAnimSetup.h"
#include "animation/ui/frmAnimation.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/FrameToolbar.h"
#include "mainframe/frmMain.h"
#include "prefs/ui/frmPrefs.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class tst_framewindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server: run through tests/x11/under-x.sh");
    }

    // Snapshot > Animate...: after the setup dialog has gone and the frame is active again, the
    // new animation is the active window, above the snapshot it was made from.
    void animationFromASnapshotOpensOnTop()
    {
        TestEnv env;
        SharedAnimSettings = AnimationSettings();
        frmMain *frame = env.startProgram();
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        env.prompts.files.enqueue(env.writeFile("snap.sna", CountingBytes(4096)));
        frame->Action(Command::OpenSnapshot)->trigger();
        auto *snapshot = qobject_cast<frmSnapshot *>(frame->ActiveDocument());
        QVERIFY(snapshot);
        snapshot->Document().SetWidth(16);
        snapshot->Document().SetLines(16);
        snapshot->Document().SetColumns(4);
        QTest::qWait(200);

        WhenModal([](QWidget *m) {
            // As a user would: once the dialog really is the active window.
            QTest::qWaitForWindowActive(m);
            auto *d = qobject_cast<frmAnimSetup *>(m);
            d->cmdSetup(0)->click();
            if (d->isVisible())
                d->cmdSetup(1)->click();
        });
        frame->Action(Command::Animate)->trigger();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::qWait(500); // the window manager's activation of the frame, and what follows it

        frmAnimation *animation = nullptr;
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<frmAnimation *>(sub->widget()))
                animation = w;
        QVERIFY(animation);
        QCOMPARE(frame->mdiArea()->activeSubWindow(), animation->subWindow());
        QCOMPARE(frame->ActiveDocument(), animation);
        QCOMPARE(frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), animation->subWindow());
        QVERIFY(animation->subWindow()->pos() != snapshot->subWindow()->pos());
    }

    // A 450 x 380 frame, as the window manager gives it: the coordinate readouts are not drawn
    // over Select and Pan, nor over any other button.
    void narrowFrameKeepsTheReadoutsOffTheButtons()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->setMinimumSize(0, 0);
        frame->resize(450, 380);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QTRY_COMPARE_WITH_TIMEOUT(frame->size(), QSize(450, 380), 5000);
        QTest::qWait(200);
        FrameToolbar *bar = frame->tbrMain();
        const auto onBar = [bar](QWidget *w) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); };
        QVERIFY(bar->ButtonFor(Command::Net)->isVisible());
        QVERIFY(bar->ButtonFor(Command::Pan)->isVisible());
        for (const FrameToolbar::Entry &e : bar->Entries()) {
            QWidget *button = bar->widgetForAction(e.holder);
            if (button && button->isVisible() && frame->picCoords()->isVisible())
                QVERIFY2(!onBar(frame->picCoords()).intersects(onBar(button)), qPrintable(button->objectName()));
        }
    }

    // Animation > New animation: the setup dialog's first focus is the snapshot file box, and
    // its prompt is in the status bar before any key is pressed.
    void setupOpensWithTheSnapshotBoxAndItsPrompt()
    {
        TestEnv env;
        SharedAnimSettings = AnimationSettings();
        frmMain *frame = env.startProgram();
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QString focused, status;
        WhenModal([&](QWidget *m) {
            QTest::qWaitForWindowActive(m);
            QTest::qWait(200);
            if (QWidget *w = QApplication::focusWidget())
                focused = w->objectName();
            status = frame->statusPanel(1)->text();
            qobject_cast<frmAnimSetup *>(m)->cmdSetup(1)->click(); // CANCEL
        });
        frame->Action(Command::NewAnimation)->trigger();
        QCOMPARE(focused, QString("txtAnimSetup0"));
        QCOMPARE(status, QString("Enter the name of the snapshot file"));
    }

    // The Preferences headers with the fonts of a real display: no line cut at the bottom.
    void preferencesHeadersShowEveryLine()
    {
        TestEnv env;
        frmPrefs dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (int tab = 0; tab < 4; ++tab) {
            dialog.SSTab1()->setCurrentIndex(tab);
            QLabel *header = dialog.lblHeader(tab);
            const QRect needed = header->fontMetrics().boundingRect(header->contentsRect(),
                                                                    Qt::TextWordWrap | Qt::AlignLeft, header->text());
            QVERIFY2(needed.height() <= header->contentsRect().height(), qPrintable(header->text()));
        }
    }
};

QTEST_MAIN(tst_framewindows)
#include "tst_framewindows.moc"
