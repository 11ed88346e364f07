// SPDX-License-Identifier: GPL-3.0-or-later
// The exports start with the last name any file dialog returned, whichever command showed it.

#include "TestEnv.h"

#include "../animation/AnimTestUtil.h"
#include "animation/AnimationFile.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {
// Lets queued work finish and then delivers deferred deletes, which processEvents() does not do by
// itself.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds the event by hand so that the button that changed and the buttons held can differ: a drag
// move has no changed button but the left one held, a release the reverse. sendEvent() returns
// after the widget has handled it.
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The MDI area activates sub-windows, not documents, so the one that wraps the document is looked
// up first. A document that is not in the area changes nothing.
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

// Each row is a small script of commands and dialog answers. The test plays it, brings the first
// snapshot back to the front, runs one export and reads the name that its dialog started with.
class tst_dialognames : public QObject {
    Q_OBJECT
private slots:
    // Each step is a command and the name its dialog answers (blanks kept), a name in the
    // sandbox; a step without a name cancels its dialog. The first step opens the snapshot
    // that the export runs on. A name that is an open snapshot's file is never proposed: the
    // document's name with the export's extension instead.
    void exportStartsWithLastDialogName_data()
    {
        // Commands and answers run in parallel, one answer for each command, so the two lists of a
        // row must have the same length.
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("exportCommand");
        QTest::addColumn<QString>("expected");
        const int open = int(Command::OpenSnapshot);
        const int bitmap = int(Command::ExportBitmap), raw = int(Command::ExportRaw);
        // The last name is a.sna, which is open as a snapshot, so the proposal is the document's
        // name with the bitmap extension, a.bmp.
        QTest::newRow("open, bitmap") << QList<int>{open} << QStringList{"a.sna"} << bitmap << "a.bmp";
        QTest::newRow("open, raw") << QList<int>{open} << QStringList{"a.sna"} << raw << "a.raw";
        QTest::newRow("open, selection") << QList<int>{open} << QStringList{"a.sna"}
                                         << int(Command::ExportSelection) << "a.bmp";
        QTest::newRow("open with blanks") << QList<int>{open} << QStringList{"  a.sna "} << bitmap << "a.bmp";
        // QString() is null, not merely empty. The loop tests for that and queues nothing, which
        // the second Open takes as a cancelled dialog.
        QTest::newRow("a cancelled open keeps the name")
            << QList<int>{open, open} << QStringList{"a.sna", QString()} << raw << "a.raw";
        QTest::newRow("save as") << QList<int>{open, int(Command::SaveAs)} << QStringList{"a.sna", " b.sna"} << bitmap
                                 << "b.sna";
        // The last name is proposed with its own extension: a raw export after pic.bmp starts with
        // pic.bmp, not pic.raw.
        QTest::newRow("one export starts the next")
            << QList<int>{open, bitmap} << QStringList{"a.sna", "pic.bmp"} << raw << "pic.bmp";
        QTest::newRow("animation open")
            << QList<int>{open, int(Command::OpenAnimation)} << QStringList{"a.sna", "walk.anm"} << bitmap << "walk.anm";
        QTest::newRow("memory image open")
            << QList<int>{open, int(Command::OpenMemoryImage)} << QStringList{"a.sna", "c.sna"} << raw << "c.sna";
    }
    void exportStartsWithLastDialogName()
    {
        QFETCH(QList<int>, commands);
        QFETCH(QStringList, answers);
        QFETCH(int, exportCommand);
        QFETCH(QString, expected);
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        // The files that the rows open are made up front, along with walk.sna, which walk.anm
        // refers to.
        for (const char *name : {"a.sna", "b.sna", "c.sna", "walk.sna"})
            env.writeFile(name, CountingBytes(4096));
        QVERIFY(WriteAnimationFile(env.path("walk.anm"), SmallAnimation(env.path("walk.sna"), 4096)));
        QWidget *snapshot = nullptr;
        for (qsizetype k = 0; k < commands.size(); ++k) {
            const QString answer = answers[k];
            if (!answer.isNull()) {
                // Counts the leading blanks, so that the sandbox path can go between the blanks of
                // the answer. "  a.sna " has 8 characters and 5 when trimmed, so lead is 2: the
                // result is two blanks, the full path of a.sna, and the rest from position 7, one
                // blank.
                const int lead = answer.size() - answer.trimmed().size() == 0
                                     ? 0
                                     : int(answer.indexOf(answer.trimmed()));
                env.prompts.files.enqueue(answer.left(lead) + env.path(answer.trimmed())
                                          + answer.mid(lead + answer.trimmed().size()));
            }
            f->Action(Command(commands[k]))->trigger();
            settle();
            // Only the window of the first step is kept, because later steps may open others and
            // change the active document.
            if (!snapshot)
                snapshot = qobject_cast<frmSnapshot *>(f->ActiveDocument());
            QVERIFY(snapshot);
        }
        // The export works on the active document, and the steps may have left another one in
        // front.
        activate(f, snapshot);
        // This export needs a selection, so the Net tool drags one across the picture. The cast
        // relies on the qobject_cast in the loop, which let only a snapshot through.
        if (Command(exportCommand) == Command::ExportSelection) {
            f->Action(Command::Net)->trigger();
            QWidget *pic = static_cast<frmSnapshot *>(snapshot)->picImage();
            mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(2.5, 2.5));
            mouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(20.5, 12.5));
            mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(20.5, 12.5));
        }
        // Forgets the dialogs of the steps, so that the count of one below belongs to the export.
        env.prompts.dialogs.clear();
        QAction *exportAction = f->Action(Command(exportCommand));
        // trigger() does nothing on a disabled action, so a missing selection shows up here and
        // not as a missing dialog.
        QVERIFY(exportAction->isEnabled());
        exportAction->trigger();
        settle();
        QCOMPARE(env.prompts.dialogs.size(), 1);
        QCOMPARE(env.prompts.dialogs[0].kind, QString("save"));
        QCOMPARE(env.prompts.dialogs[0].initialName, env.path(expected));
    }
};

QTEST_MAIN(tst_dialognames)
#include "tst_dialognames.moc"
