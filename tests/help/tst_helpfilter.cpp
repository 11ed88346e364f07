// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpPrompt.h"
#include "help/ui/HelpFilter.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// The one filter: what a real move of the pointer, or a control getting the focus, reports.
class tst_helpfilter : public QObject {
    Q_OBJECT

    QList<int32_t> m_ids;

    // The ids reported by one move of the pointer to local within control, from a pixel away.
    QList<int32_t> move(QWidget *control, QPoint local)
    {
        QWindow *window = control->window()->windowHandle();
        const QPoint at = control->mapTo(control->window(), local);
        QTest::mouseMove(window, at + QPoint(1, 1));
        QCoreApplication::processEvents();
        m_ids.clear();
        QTest::mouseMove(window, at);
        QCoreApplication::processEvents();
        return m_ids;
    }
    static void show(QWidget *w)
    {
        w->resize(300, 200);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

private slots:
    void init()
    {
        m_ids.clear();
        SetHelpIdObserver([this](int32_t id) { m_ids << id; });
    }
    void cleanup() { SetHelpIdObserver({}); }

    // The widget under the pointer speaks once, though the move travels on to the widgets
    // around it; a widget without an id speaks with the nearest one around it that has one.
    void nearestCarrierSpeaksOnce()
    {
        QDialog dialog;
        SetHelpId(&dialog, HelpId::None);
        auto *frame = new QWidget(&dialog);
        frame->setGeometry(10, 10, 200, 100);
        frame->setMouseTracking(true);
        SetHelpId(frame, HelpId::Coordinates);
        auto *label = new QLabel(QStringLiteral("x"), frame);
        label->setGeometry(10, 10, 40, 20);
        label->setMouseTracking(true); // its moves reach the frame and the dialog as well
        auto *box = new QLineEdit(&dialog);
        box->setGeometry(10, 150, 80, 20);
        SetHelpId(box, HelpId::OffsetBox);
        show(&dialog);

        QCOMPARE(move(label, QPoint(5, 5)), QList<int32_t>{int32_t(HelpId::Coordinates)});
        QCOMPARE(move(frame, QPoint(150, 50)), QList<int32_t>{int32_t(HelpId::Coordinates)});
        QCOMPARE(move(box, QPoint(5, 5)), QList<int32_t>{int32_t(HelpId::OffsetBox)});
        QCOMPARE(move(&dialog, QPoint(250, 180)), QList<int32_t>{int32_t(HelpId::None)});
    }

    // A window none of whose widgets carries an id (a message box, a menu) says nothing; nor does
    // a widget kept quiet, or one that speaks only when it gets the focus.
    void silentPlaces()
    {
        QDialog plain;
        auto *button = new QPushButton(QStringLiteral("OK"), &plain);
        button->move(10, 10);
        show(&plain);
        QVERIFY(move(button, QPoint(3, 3)).isEmpty());
        QVERIFY(move(&plain, QPoint(200, 150)).isEmpty());

        QDialog dialog;
        SetHelpId(&dialog, HelpId::None);
        auto *quiet = new QWidget(&dialog);
        quiet->setGeometry(0, 0, 100, 100);
        KeepHelpQuiet(quiet);
        auto *inside = new QLabel(QStringLiteral("x"), quiet);
        SetHelpId(inside, HelpId::AboutLogo);
        auto *slider = new QLineEdit(&dialog);
        slider->setGeometry(150, 10, 80, 20);
        SetHelpId(slider, HelpId::PrefsRed, HelpOn::Focus);
        show(&dialog);
        QVERIFY(move(quiet, QPoint(80, 80)).isEmpty());
        QVERIFY(move(inside, QPoint(2, 2)).isEmpty());
        QVERIFY(move(slider, QPoint(5, 5)).isEmpty());
    }

    void focusReportsOnlyWhereAsked()
    {
        QDialog dialog;
        SetHelpId(&dialog, HelpId::None);
        auto *moveOnly = new QLineEdit(&dialog);
        moveOnly->move(10, 10);
        SetHelpId(moveOnly, HelpId::SetupTitle);
        auto *both = new QPushButton(QStringLiteral("Okay"), &dialog);
        both->move(10, 50);
        SetHelpId(both, HelpId::DialogOkay, HelpOn::MoveAndFocus);
        auto *focusOnly = new QLineEdit(&dialog);
        focusOnly->move(10, 90);
        SetHelpId(focusOnly, HelpId::PrefsBlue, HelpOn::Focus);
        show(&dialog);
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const auto focus = [this](QWidget *w) {
            m_ids.clear();
            w->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            return m_ids;
        };
        QVERIFY(focus(moveOnly).isEmpty());
        QCOMPARE(focus(both), QList<int32_t>{int32_t(HelpId::DialogOkay)});
        QCOMPARE(focus(focusOnly), QList<int32_t>{int32_t(HelpId::PrefsBlue)});
    }

    // A toolbar button speaks with its action's id; a tab header with its tab's, the bar
    // beside the headers with None.
    void actionsAndTabs()
    {
        QDialog dialog;
        SetHelpId(&dialog, HelpId::None);
        auto *bar = new QToolBar(&dialog);
        bar->setGeometry(0, 0, 200, 30);
        QAction *cut = bar->addAction(QStringLiteral("Cut"));
        SetHelpId(cut, HelpId::ToolbarCut);
        bar->addAction(QStringLiteral("Plain"));
        auto *tabs = new QTabBar(&dialog);
        tabs->setGeometry(0, 60, 280, 30);
        tabs->setExpanding(false);
        tabs->addTab(QStringLiteral("One"));
        tabs->addTab(QStringLiteral("Two"));
        SetTabHelpId(tabs, 0, HelpId::PrefsGeneralTab);
        SetTabHelpId(tabs, 1, HelpId::PrefsDefaultsTab);
        show(&dialog);

        QWidget *cutButton = bar->widgetForAction(cut);
        QCOMPARE(HelpIdAt(cutButton, QPoint(2, 2)), std::optional<HelpId>(HelpId::ToolbarCut));
        QCOMPARE(move(cutButton, cutButton->rect().center()), QList<int32_t>{int32_t(HelpId::ToolbarCut)});
        // A button whose action carries no id speaks with what is around it: the dialog.
        QWidget *plain = bar->widgetForAction(bar->actions().at(1));
        QCOMPARE(move(plain, plain->rect().center()), QList<int32_t>{int32_t(HelpId::None)});
        QCOMPARE(move(tabs, tabs->tabRect(1).center()), QList<int32_t>{int32_t(HelpId::PrefsDefaultsTab)});
        QCOMPARE(move(tabs, tabs->tabRect(0).center()), QList<int32_t>{int32_t(HelpId::PrefsGeneralTab)});
        QCOMPARE(move(tabs, QPoint(tabs->width() - 2, 5)), QList<int32_t>{int32_t(HelpId::None)});
    }

    // An id carried again replaces the old one, as a button's caption flips.
    void carriedAgain()
    {
        QLabel label;
        QVERIFY(!CarriedHelpId(&label));
        SetHelpId(&label, HelpId::AboutCredit);
        QCOMPARE(CarriedHelpId(&label), std::optional<HelpId>(HelpId::AboutCredit));
        SetHelpId(&label, HelpId::AboutBack);
        QCOMPARE(CarriedHelpId(&label), std::optional<HelpId>(HelpId::AboutBack));
    }
};

QTEST_MAIN(tst_helpfilter)
#include "tst_helpfilter.moc"
