// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "help/HelpPrompt.h"
#include "help/ui/HelpFilter.h"
#include "mainframe/frmAbout.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// What a move over the control reports, -1 for nothing.
int idOf(const QWidget *control)
{
    // An empty optional means that nothing is reported at all, while 0 is an id that is reported,
    // so the two must stay apart.
    return int(HelpIdAt(control, QPoint(1, 1)).value_or(HelpId(-1)));
}
} // namespace

// Most tests build frmAbout on its own to check its contents, views and ids; the last one opens it
// through the main frame's command to check how it lives and dies as a modal box.
class tst_about : public QObject {
    Q_OBJECT
private slots:
    void contents()
    {
        TestEnv env;
        frmAbout box;
        QCOMPARE(box.windowTitle(), QString("About"));
        QCOMPARE(box.size(), QSize(Px(4440), Px(3840)));
        QCOMPARE(box.lblApp->text(), QString("Vyrograph"));
        QCOMPARE(box.lblApp2->text(), QString("Vyrograph"));
        QCOMPARE(box.lblVersion->text(), QString("Version 2.00      "));
        QCOMPARE(box.Label3->text(),
                 QString("The following people have also contributed to the development of VYR for Windows"));
        QCOMPARE(box.Image1->pixmap().size(), QSize(78, 59));
        QCOMPARE(box.cmdOkay->text(), QString("&Okay"));
        QCOMPARE(box.cmdOkay->geometry(), QRect(Px(3120), Px(3360), Px(1215), Px(375)));
        QCOMPARE(box.cmdFlip->geometry(), QRect(Px(120), Px(3360), Px(1215), Px(375)));
        QCOMPARE(box.lblPeople->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(box.lblApp->font().bold());

        const QString people = frmAbout::People();
        const QStringList lines = people.split("\r\r");
        QCOMPARE(lines.size(), 6); // five lines, each followed by two carriage returns
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 5; ++i)
            QVERIFY2(lines[i].contains(" - "), qPrintable(lines[i]));
        // The label separates its lines with line feeds where People uses carriage returns.
        // Skipping empty parts removes the blank lines between them, and mid(0, 5) leaves out the
        // empty piece after the last separator.
        QCOMPARE(box.lblPeople->text().split('\n', Qt::SkipEmptyParts), lines.mid(0, 5));
    }

    void flipBetweenTheViews()
    {
        TestEnv env;
        frmAbout box;
        // The box has to be shown first, because isVisible is false for every child of a hidden
        // window and both views would look alike.
        box.show();
        QVERIFY(box.Frame1->isVisible() && !box.Frame2->isVisible());
        QCOMPARE(box.cmdFlip->text(), QString("C&redit"));
        QCOMPARE(idOf(box.cmdFlip), 14);
        QTest::mouseClick(box.cmdFlip, Qt::LeftButton);
        QVERIFY(!box.Frame1->isVisible() && box.Frame2->isVisible());
        QCOMPARE(box.cmdFlip->text(), QString("&About"));
        // The id must flip together with the caption, or the help would describe the view that is
        // already showing.
        QCOMPARE(idOf(box.cmdFlip), 16);
        QTest::mouseClick(box.cmdFlip, Qt::LeftButton);
        QVERIFY(box.Frame1->isVisible() && !box.Frame2->isVisible());
        QCOMPARE(box.cmdFlip->text(), QString("C&redit"));
    }

    void helpIds_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("id");
        QTest::newRow("cmdOkay") << "cmdOkay" << 13;
        QTest::newRow("Image1") << "Image1" << 12;
        QTest::newRow("Label2") << "Label2" << 15;
        // These are expected to report 0, not to stay silent: silence would come back from idOf as
        // -1 and fail the row.
        for (const char *zero : {"Frame1", "Frame2", "Label1", "Label3", "lblApp", "lblApp2", "lblPeople", "lblVersion"})
            QTest::newRow(zero) << zero << 0;
        QTest::newRow("window") << "frmAbout" << 0;
    }
    void helpIds()
    {
        QFETCH(QString, control);
        QFETCH(int, id);
        TestEnv env;
        frmAbout box;
        // findChild searches only below the box, so the window itself has to be picked separately.
        // The others are found by object name, which must match the names in the rows.
        QObject *w = control == "frmAbout" ? &box : box.findChild<QObject *>(control);
        QVERIFY(w);
        QCOMPARE(idOf(static_cast<QWidget *>(w)), id);
    }

    // Moving over a control reports its id last, though the move also reaches its frame.
    void helpIdsReachHelpPrompt()
    {
        TestEnv env;
        frmAbout box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QList<int> ids;
        SetHelpIdObserver([&](int32_t id) { ids << id; });
        // cmdFlip is expected to give 14 because the box has just opened on its About view; after
        // a flip it would be 16.
        const QList<QPair<QWidget *, int>> cases = {{box.Image1, 12}, {box.Label2, 15}, {box.cmdOkay, 13},
                                                    {box.cmdFlip, 14}, {box.lblVersion, 0}, {box.Frame1, 0}};
        for (const auto &[w, id] : cases) {
            ids.clear();
            // The frame is approached near its corner, since its centre could belong to a control
            // inside it.
            QTest::mouseMove(w, w == box.Frame1 ? QPoint(3, 3) : w->rect().center());
            QVERIFY2(!ids.isEmpty(), qPrintable(w->objectName()));
            QCOMPARE(ids.last(), id);
        }
        SetHelpIdObserver({});
    }

    // Help > About opens a fresh modal box each time, on its About view; Okay closes it.
    void openingTwiceShowsTheAboutView()
    {
        TestEnv env;
        frmMain *f = env.startProgram();
        f->show();
        // The first round leaves its box on the Credit view, so the second would find that view if
        // the same box were shown again.
        for (int round = 0; round < 2; ++round) {
            struct Seen {
                bool box = false, modal = false, aboutView = false, okayFocused = false;
                QString flipCaption;
            } seen;
            // Checks are noted and the box closed whatever they find, so a fault cannot hang the test.
            QTimer::singleShot(0, [&] {
                // Queued before the command is triggered, because trigger does not return while
                // the modal box is open. The timer fires inside the box's own event loop and notes
                // its findings in seen.
                auto *box = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                seen.box = true;
                seen.modal = box->isModal();
                seen.aboutView = box->Frame1->isVisible() && !box->Frame2->isVisible();
                seen.flipCaption = box->cmdFlip->text();
                seen.okayFocused = box->focusWidget() == box->cmdOkay;
                box->cmdFlip->click(); // leave it on the Credit view
                box->cmdOkay->click();
            });
            // A safety net: if the first timer finds no About box, nothing else would press Okay,
            // so whatever modal window is open after five seconds is closed and the test can go on
            // to fail.
            QTimer::singleShot(5000, [] {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
            });
            f->Action(Command::About)->trigger();
            // Checked first because the other members keep their starting values when no box was
            // found, and their failures would then mislead.
            QVERIFY(seen.box);
            QVERIFY(seen.modal);
            QVERIFY(seen.aboutView);
            QCOMPARE(seen.flipCaption, QString("C&redit"));
            QVERIFY(seen.okayFocused);
            QVERIFY(!QApplication::activeModalWidget());
        }
        // Deferred deletions normally wait for the event loop, which a running test does not
        // return to, so they are delivered by hand. Only then can the frame be checked for boxes
        // left behind as its children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f->findChildren<frmAbout *>().isEmpty());
    }
};

QTEST_MAIN(tst_about)
#include "tst_about.moc"
