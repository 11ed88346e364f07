// SPDX-License-Identifier: GPL-3.0-or-later
// The exports start with the last name any file dialog returned, whichever command showed it.

#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void activate(frmMain *f, QWidget *document)
{
    auto *area = f->findChild<QMdiArea *>();
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (sub->widget() == document)
            area->setActiveSubWindow(sub);
    }
    settle();
}
} // namespace

class tst_dialognames : public QObject {
    Q_OBJECT
private slots:
    // Each step is "<menu item>" or "<menu item>=<answer>", where the answer (blanks kept) is a
    // name in the sandbox; a step without an answer cancels its dialog. The first step opens
    // the snapshot that the export runs on.
    void exportStartsWithLastDialogName_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("exportItem");
        QTest::addColumn<QString>("expected");
        const QString open = "menu_open=a.sna";
        QTest::newRow("open, bitmap") << QStringList{open} << "menu_exportview1" << "a.sna";
        QTest::newRow("open, raw") << QStringList{open} << "menu_exportview2" << "a.sna";
        QTest::newRow("open, selection") << QStringList{open} << "menu_exportselect" << "a.sna";
        QTest::newRow("open with blanks") << QStringList{"menu_open=  a.sna "} << "menu_exportview1" << "a.sna";
        QTest::newRow("a cancelled open keeps the name")
            << QStringList{open, "menu_open"} << "menu_exportview2" << "a.sna";
        QTest::newRow("save as") << QStringList{open, "menu_saveas= b.sna"} << "menu_exportview1" << "b.sna";
        QTest::newRow("one export starts the next")
            << QStringList{open, "menu_exportview1=pic.bmp"} << "menu_exportview2" << "pic.bmp";
        QTest::newRow("animation open")
            << QStringList{open, "menu_animation2=walk.anm"} << "menu_exportview1" << "walk.anm";
        QTest::newRow("memory image open")
            << QStringList{open, "menu_openmemory=c.sna"} << "menu_exportview2" << "c.sna";
    }
    void exportStartsWithLastDialogName()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, exportItem);
        QFETCH(QString, expected);
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        for (const char *name : {"a.sna", "b.sna", "c.sna", "walk.sna"})
            env.writeFile(name, CountingBytes(4096));
        QVERIFY(WriteAnimationFile(env.path("walk.anm"), SmallAnimation(env.path("walk.sna"), 4096)));
        QWidget *snapshot = nullptr;
        for (const QString &step : steps) {
            const QString item = step.section('=', 0, 0);
            if (step.contains('=')) {
                const QString answer = step.section('=', 1);
                const int lead = answer.size() - answer.trimmed().size() == 0
                                     ? 0
                                     : int(answer.indexOf(answer.trimmed()));
                env.prompts.files.enqueue(answer.left(lead) + env.path(answer.trimmed())
                                          + answer.mid(lead + answer.trimmed().size()));
            }
            f->Item(item)->trigger();
            settle();
            if (!snapshot)
                snapshot = qobject_cast<frmSnapshot *>(f->ActiveDocument());
            QVERIFY(snapshot);
        }
        activate(f, snapshot);
        if (exportItem == "menu_exportselect") {
            f->tbrButton(12)->trigger(); // NET
            QWidget *pic = static_cast<frmSnapshot *>(snapshot)->picImage();
            mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(2.5, 2.5));
            mouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(20.5, 12.5));
            mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(20.5, 12.5));
        }
        env.prompts.dialogs.clear();
        QVERIFY(f->Item(exportItem)->isEnabled());
        f->Item(exportItem)->trigger();
        settle();
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].kind, QString("save"));
        QCOMPARE(env.prompts.dialogs[0].initialName, env.path(expected));
    }
};

QTEST_MAIN(tst_dialognames)
#include "tst_dialognames.moc"
