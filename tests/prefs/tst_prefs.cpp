// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/ui/frmAnimation.h"
#include "animation/ui/AnimationCommands.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "editing/ui/frmColours.h"
#include "help/HelpPrompt.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"
#include "prefs/SpreadPalette.h"
#include "prefs/ui/frmPrefs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A sandbox with the default configuration (changed by the test first if it likes) and
// a freshly loaded, shown dialog.
struct Opened {
    // Members are destroyed in reverse order, so the dialog declared below goes first, while the
    // sandbox still exists.
    TestEnv env;
    std::unique_ptr<frmPrefs> dialog;

    // The dialog is built here and not with the struct, so whatever a test puts into g_Config
    // between declaring its Opened and calling this is what the dialog loads. The reference is
    // good as long as the Opened lives; a second call would destroy the first dialog.
    frmPrefs &open()
    {
        dialog = std::make_unique<frmPrefs>();
        dialog->show();
        // QVERIFY leaves its function with a plain return, which does not fit one that returns a
        // reference. So a window that fails to appear only logs a warning and the test goes on.
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning("dialog not exposed");
        return *dialog;
    }

    // Shown, active (so focus moves as the user sees it) and on the given tab.
    frmPrefs &openActive(int tab)
    {
        frmPrefs &d = open();
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d))
            qWarning("dialog not active");
        // The tab is chosen after activation: a page hands the focus to one of its controls when
        // it comes up, and QApplication::focusWidget() reports that only in an active window.
        d.SSTab1()->setCurrentIndex(tab);
        return d;
    }
};

// The press and release go straight to the widget, so a control on a page that is not in front can
// be clicked too. Tests that visit several pages without changing the tab rely on this.
void Click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Replaces a box's text by typing, as the user does.
void Type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    // Backspace removes the selection even when text is empty, so an empty string clears the box.
    // The keys then arrive one by one and pass the box's key filter, which setText() would bypass.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Reads what the dialog shows at the moment, not g_Config; the two differ between an edit and
// Okay.
QList<uint32_t> PatchesOf(const frmPrefs &d)
{
    QList<uint32_t> colours;
    for (int i = 0; i < 16; ++i)
        colours << d.PatchColour(i);
    return colours;
}

// Turns a palette of the record into the same type as PatchesOf(), so that QCOMPARE can set one
// against the other.
QList<uint32_t> ListOf(const std::array<uint32_t, 16> &p)
{
    return QList<uint32_t>(p.begin(), p.end());
}

// The order is red, green, blue, the order of ColourOf()'s arguments: a selected entry of
// ColourOf(10, 20, 30) gives 10, 20, 30.
QList<int> SlidersOf(const frmPrefs &d)
{
    return {d.scrCol(0)->value(), d.scrCol(1)->value(), d.scrCol(2)->value()};
}

// The labels are read apart from the sliders, so a label that does not follow its slider shows up
// as a difference.
QStringList SliderLabelsOf(const frmPrefs &d)
{
    return {d.lblCol(0)->text(), d.lblCol(1)->text(), d.lblCol(2)->text()};
}

uint32_t Grey(int level) { return ColourOf(level, level, level); }

// Records every help id that reaches HelpPrompt while it lives.
struct HelpIds {
    // Ids are kept in order of arrival with repeats, so a test can tell one report from two, and
    // an id of 0 from no report at all.
    QList<int> ids;
    // The observer holds a pointer to this object, so a recorder must stay where it was made and
    // not be copied.
    HelpIds() { SetHelpIdObserver([this](int32_t id) { ids << id; }); }
    // Without this the observer would go on writing into a list that no longer exists.
    ~HelpIds() { SetHelpIdObserver(nullptr); }
};

// Brings the tab that holds w to the front.
void ShowTabOf(frmPrefs &d, QWidget *w)
{
    // A widget that lies on none of the pages, such as the dialog itself, matches nothing and
    // leaves the tab in front as it is.
    for (int i = 0; i < d.SSTab1()->count(); ++i) {
        if (d.SSTab1()->widget(i)->isAncestorOf(w))
            d.SSTab1()->setCurrentIndex(i);
    }
}

} // namespace

// Each slot is a test of its own, and a slot ending in _data supplies the rows for the test of the
// same name. All of them work on the one global g_Config, so a test first makes its sandbox, then
// changes the record, then opens the dialog; an edit of the record after that does not pass
// through the dialog's loading.
class tst_prefs : public QObject {
    Q_OBJECT
private slots:
    // ---- Loading and storing ----------------------------------------------------

    void loadsAndStoresEveryField()
    {
        Opened o;
        g_Config.PromptToSave = 0;
        g_Config.AutoloadFiles = 1;
        g_Config.DefaultOffset = 16384;
        g_Config.DefaultWidth = 64;
        g_Config.DefaultLines = 24;
        g_Config.DefaultColumns = 3;
        g_Config.DefaultAttribute = 71;
        g_Config.DefaultMode = 4;
        g_Config.SmallChange = 4;
        // The record holds amounts, not button numbers: 4 lines is button 2, and 2, for half a
        // page, is button 1. Further down button 3 is clicked in both groups, and both fields must
        // then hold 8.
        g_Config.LargeChange = 2;
        frmPrefs &d = o.open();
        QCOMPARE(d.windowTitle(), QStringLiteral("VYR Preferences"));
        QVERIFY(!d.chkGeneral(0)->isChecked());
        QVERIFY(d.chkGeneral(1)->isChecked());
        QStringList texts;
        for (int i = 0; i < 5; ++i)
            texts << d.txtDefault(i)->text();
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE(texts, (QStringList{"16384", "64", "24", "3", "71"}));
        QVERIFY(d.optMode(4)->isChecked());
        QVERIFY(d.optSmall(2)->isChecked()); // "4 lines"
        QCOMPARE(d.optSmall(2)->text(), QStringLiteral("4 lines"));
        QVERIFY(d.optLarge(1)->isChecked()); // "1/2 page"
        QCOMPARE(d.optLarge(1)->text(), QStringLiteral("1/2 page"));
        QCOMPARE(PatchesOf(d), ListOf(DefaultPalette()));

        // A click toggles, so the loaded 0 and 1 must come back as 1 and 0.
        Click(d.chkGeneral(0));
        Click(d.chkGeneral(1));
        Type(d.txtDefault(0), "99999");
        Type(d.txtDefault(1), "128");
        Type(d.txtDefault(2), "64");
        Type(d.txtDefault(3), "16");
        Type(d.txtDefault(4), "127");
        // Mode 3 leaves the typed width, lines and columns alone. Mode 1 would put 256, 192 and 1
        // in their place.
        Click(d.optMode(3));
        Click(d.optSmall(3));
        Click(d.optLarge(3));
        Click(d.cmdPrefs(0));
        // This comes first because a prompt means that a check failed and the dialog stayed open,
        // which would explain the failures below it.
        QVERIFY(o.env.prompts.asked.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QCOMPARE(g_Config.PromptToSave, int16_t(1));
        QCOMPARE(g_Config.AutoloadFiles, int16_t(0));
        QCOMPARE(g_Config.DefaultOffset, 99999);
        QCOMPARE(g_Config.DefaultWidth, int16_t(128));
        QCOMPARE(g_Config.DefaultLines, int16_t(64));
        QCOMPARE(g_Config.DefaultColumns, int16_t(16));
        QCOMPARE(g_Config.DefaultAttribute, int16_t(127));
        QCOMPARE(g_Config.DefaultMode, int16_t(3));
        QCOMPARE(g_Config.SmallChange, int16_t(8));
        QCOMPARE(g_Config.LargeChange, int16_t(8));
    }

    // A loaded record holds only what the dialog can store, so Okay without an edit never
    // complains about a value the user did not type, and stores the record unchanged.
    void loadedRecordPassesOkayUnchanged_data()
    {
        // The first three columns go into the record, the last three are what must be left of them
        // after Sanitise().
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("storedOffset");
        QTest::addColumn<int>("storedLines");
        QTest::addColumn<int>("storedAttribute");
        // 13 lines is no multiple of 8 but lies between 1 and 192, so it has to stay.
        QTest::newRow("in range") << 99999 << 13 << 127 << 99999 << 13 << 127;
        QTest::newRow("offset past five digits") << 100000 << 192 << 15 << 0 << 192 << 15;
        // Values out of range are not all treated alike: too many lines are cut to 192, while a
        // bad offset falls back to 0 and a bad attribute to 15.
        QTest::newRow("lines past 192") << 0 << 512 << 15 << 0 << 192 << 15;
        QTest::newRow("attribute 0") << 0 << 192 << 0 << 0 << 192 << 15;
        QTest::newRow("attribute 128") << 0 << 192 << 128 << 0 << 192 << 15;
    }
    void loadedRecordPassesOkayUnchanged()
    {
        QFETCH(int, offset);
        QFETCH(int, lines);
        QFETCH(int, attribute);
        QFETCH(int, storedOffset);
        QFETCH(int, storedLines);
        QFETCH(int, storedAttribute);
        Opened o;
        g_Config.DefaultOffset = offset;
        g_Config.DefaultLines = int16_t(lines);
        g_Config.DefaultAttribute = int16_t(attribute);
        g_Config.Sanitise();
        QCOMPARE(g_Config.DefaultOffset, storedOffset);
        QCOMPARE(g_Config.DefaultLines, int16_t(storedLines));
        QCOMPARE(g_Config.DefaultAttribute, int16_t(storedAttribute));
        // Taken after Sanitise(), so the comparison at the end shows only what the dialog did. The
        // encoded form covers the whole record in one comparison.
        const QByteArray before = g_Config.Encode();
        frmPrefs &d = o.open();
        // Okay itself does not round the lines. The box is not edited or left here, so the 13 of
        // the first row must be stored as 13.
        Click(d.cmdPrefs(0));
        QVERIFY(o.env.prompts.asked.isEmpty());
        QCOMPARE(g_Config.Encode(), before);
    }

    // Touches the general, default, navigation and palette settings before Cancel, then compares
    // the encoded record as a whole, so a field written too early is noticed wherever it is.
    void cancelLeavesTheRecordAsItWas()
    {
        Opened o;
        // An entry unlike the default tells a record left alone from one that was reset to the
        // default palette.
        g_Config.Palette[5] = ColourOf(1, 2, 3);
        const QByteArray before = g_Config.Encode();
        frmPrefs &d = o.open();
        Click(d.chkGeneral(0));
        Type(d.txtDefault(0), "777");
        Type(d.txtDefault(4), "7");
        Click(d.optMode(1));
        Click(d.optSmall(3));
        Click(d.optLarge(2));
        Click(d.lblPalette(5));
        d.scrCol(1)->setValue(200);
        // Item 3 spreads the normal half and item 1 then copies it over the bright half, so both
        // halves of the palette have been edited by now.
        d.menu_palette(3)->trigger();
        d.menu_palette(1)->trigger();
        // Makes sure that the edits took effect in the dialog while g_Config.Palette still has its
        // old colours. Without this the comparison after Cancel could pass because nothing had
        // changed.
        QVERIFY(PatchesOf(d) != ListOf(g_Config.Palette));
        Click(d.cmdPrefs(1));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QCOMPARE(g_Config.Encode(), before);
        QVERIFY(o.env.prompts.asked.isEmpty());
    }

    // The key goes to the dialog and not to the edited box. The pending width of 8 must be dropped
    // just as the Cancel button drops it.
    void escapeIsCancel()
    {
        Opened o;
        const QByteArray before = g_Config.Encode();
        frmPrefs &d = o.open();
        Type(d.txtDefault(1), "8");
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(g_Config.Encode(), before);
    }

    // ---- The mode rule ----------------------------------------------------------

    void screenFixesTheBoxesAndOkayStoresThem()
    {
        Opened o;
        // These three differ from the 256, 192 and 1 that the mode sets, so a box that was not
        // rewritten is seen.
        g_Config.DefaultWidth = 64;
        g_Config.DefaultLines = 8;
        g_Config.DefaultColumns = 4;
        frmPrefs &d = o.open();
        Click(d.optMode(1));
        for (int i : {1, 2, 3})
            QVERIFY(!d.txtDefault(i)->isEnabled());
        QCOMPARE(d.txtDefault(1)->text(), QStringLiteral("256"));
        QCOMPARE(d.txtDefault(2)->text(), QStringLiteral("192"));
        QCOMPARE(d.txtDefault(3)->text(), QStringLiteral("1"));
        // The boxes are disabled at this point, yet their texts are what Okay has to store.
        Click(d.cmdPrefs(0));
        QCOMPARE(g_Config.DefaultMode, int16_t(1));
        QCOMPARE(g_Config.DefaultWidth, int16_t(256));
        QCOMPARE(g_Config.DefaultLines, int16_t(192));
        QCOMPARE(g_Config.DefaultColumns, int16_t(1));
    }

    void modeChanges_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("texts");    // width, lines, columns
        QTest::addColumn<QList<bool>>("enabled");
        // Leaving Screen does not bring back the 64, 8 and 4 from before: its numbers stay in the
        // boxes, and only the enabling changes. Text then keeps the columns box disabled.
        QTest::newRow("text after screen") << QList<int>{1, 2} << QStringList{"256", "192", "1"}
                                           << QList<bool>{true, true, false};
        // Text touches one box only: columns goes from 4 to 1 and is disabled, while width and
        // lines stay as loaded.
        QTest::newRow("text") << QList<int>{2} << QStringList{"64", "8", "1"} << QList<bool>{true, true, false};
        // The columns box can be used again but still holds the 1 that Text put there, not the
        // loaded 4.
        QTest::newRow("graphics after text keeps the texts") << QList<int>{2, 0} << QStringList{"64", "8", "1"}
                                                             << QList<bool>{true, true, true};
        QTest::newRow("byte masks after screen") << QList<int>{1, 4} << QStringList{"256", "192", "1"}
                                                 << QList<bool>{true, true, true};
        QTest::newRow("line masks") << QList<int>{3} << QStringList{"64", "8", "4"} << QList<bool>{true, true, true};
        QTest::newRow("columns after screen") << QList<int>{1, 5} << QStringList{"256", "192", "1"}
                                              << QList<bool>{true, true, true};
        QTest::newRow("zigzag") << QList<int>{6} << QStringList{"64", "8", "4"} << QList<bool>{true, true, true};
    }
    // Texts and enabled states are compared apart, because a mode can change one without the
    // other.
    void modeChanges()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, enabled);
        Opened o;
        g_Config.DefaultWidth = 64;
        g_Config.DefaultLines = 8;
        g_Config.DefaultColumns = 4;
        frmPrefs &d = o.open();
        for (int m : clicks)
            Click(d.optMode(m));
        QCOMPARE((QStringList{d.txtDefault(1)->text(), d.txtDefault(2)->text(), d.txtDefault(3)->text()}), texts);
        QCOMPARE((QList<bool>{d.txtDefault(1)->isEnabled(), d.txtDefault(2)->isEnabled(), d.txtDefault(3)->isEnabled()}),
                 enabled);
    }

    // The modes after Byte masks are defaults like the others, and a new window opens in them.
    void newModesAsTheDefault_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("columns") << 5;
        QTest::newRow("zigzag") << 6;
    }
    // Follows a mode all the way round: from the record to the checked button, through Okay back
    // to the record, and from there into a newly opened window.
    void newModesAsTheDefault()
    {
        QFETCH(int, mode);
        Opened o;
        g_Config.DefaultMode = int16_t(mode);
        frmPrefs &d = o.open();
        QVERIFY(d.optMode(mode)->isChecked());
        QCOMPARE(d.optMode(mode)->text(), QString(mode == 5 ? "Columns" : "Zigzag"));
        // Going to another mode first makes the next click a real change; the button was already
        // checked by loading.
        Click(d.optMode(0));
        Click(d.optMode(mode));
        Click(d.cmdPrefs(0));
        QCOMPARE(int(g_Config.DefaultMode), mode);
        auto *w = new frmSnapshot(TestFrame());
        // The window is made after Okay, so it can only have the mode from the stored record. The
        // file holds 64 plain bytes.
        QVERIFY(w->Launch(o.env.writeFile("any.raw", QByteArray(64, 'x')), "any.raw"));
        QCOMPARE(int(w->GetMode()), mode);
        w->close();
    }

    // The mode rule must hold on loading as well, with no click to set it off. Offset and
    // attribute are not part of the rule and stay enabled.
    void aStoredScreenModeLoadsWithItsBoxesDisabled()
    {
        Opened o;
        g_Config.DefaultMode = 1;
        frmPrefs &d = o.open();
        QVERIFY(d.optMode(1)->isChecked());
        QVERIFY(!d.txtDefault(1)->isEnabled());
        QVERIFY(d.txtDefault(0)->isEnabled());
        QVERIFY(d.txtDefault(4)->isEnabled());
    }

    // ---- Validation -------------------------------------------------------------

    void okayChecksTheDefaults_data()
    {
        QTest::addColumn<QStringList>("boxes"); // "" keeps the loaded text
        QTest::addColumn<QString>("fault");     // empty: the dialog closes
        QTest::newRow("attribute 0") << QStringList{"", "", "", "", "0"} << "Attribute must be between 1 and 127";
        QTest::newRow("attribute 127") << QStringList{"", "", "", "", "127"} << QString();
        QTest::newRow("attribute 128") << QStringList{"", "", "", "", "128"} << "Attribute must be between 1 and 127";
        // 12 lies within 8 to 256, so only the divisibility check can object to it.
        QTest::newRow("width 12") << QStringList{"", "12", "", "", ""} << "Width must be divisible by 8";
        // 264 is 33 times 8, so it passes the divisibility check and only the range can stop it.
        QTest::newRow("width 264") << QStringList{"", "264", "", "", ""} << "Width must be between 8 and 256";
        // With two wrong boxes only one fault is reported, and width comes before columns.
        QTest::newRow("width and columns wrong") << QStringList{"", "12", "", "99", ""} << "Width must be divisible by 8";
        QTest::newRow("columns 17") << QStringList{"", "", "", "17", ""} << "Columns must be between 1 and 16";
        QTest::newRow("lines 200") << QStringList{"", "", "200", "", ""} << "Lines must be between 1 and 192";
        // A blank stands for an empty box here, since an empty string in this table leaves the
        // loaded text alone. The dialog has to treat the blank as nothing entered.
        QTest::newRow("offset empty") << QStringList{" ", "", "", "", ""} << "Please enter default offset";
        QTest::newRow("columns empty") << QStringList{"", "", "", " ", ""} << "Please enter number of columns";
    }
    // A row with a fault must give one message, keep the dialog open and leave the record alone,
    // including the fields whose boxes were right. A row without one must close the dialog and
    // store.
    void okayChecksTheDefaults()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, fault);
        Opened o;
        const QByteArray before = g_Config.Encode();
        frmPrefs &d = o.open();
        for (int i = 0; i < 5; ++i) {
            if (!boxes[i].isEmpty())
                d.txtDefault(i)->setText(boxes[i]); // pasted: not filtered, read leniently
        }
        Click(d.cmdPrefs(0));
        if (fault.isEmpty()) {
            QVERIFY(o.env.prompts.asked.isEmpty());
            QVERIFY(!d.isVisible());
            QCOMPARE(g_Config.DefaultAttribute, int16_t(d.txtDefault(4)->text().toInt()));
            return;
        }
        // Exactly one prompt, also for the row that has two wrong boxes.
        QCOMPARE(o.env.prompts.asked.size(), 1);
        const ScriptedPrompter::Asked &asked = o.env.prompts.asked.first();
        QCOMPARE(asked.text, fault);
        QCOMPARE(asked.title, QStringLiteral("Preferences"));
        QCOMPARE(asked.buttons, Prompter::Buttons::Ok);
        QCOMPARE(asked.icon, Prompter::Icon::Exclamation);
        QVERIFY(d.isVisible());
        QCOMPARE(g_Config.Encode(), before);
    }

    // Okay reads a box whether or not the mode has disabled it, so a bad text in one still stops
    // the dialog from closing.
    void disabledBoxesAreCheckedToo()
    {
        Opened o;
        frmPrefs &d = o.open();
        // The mode has to be chosen before the text is set: choosing it writes 1 into the columns
        // box and would wipe out the 0.
        Click(d.optMode(2));
        d.txtDefault(3)->setText("0"); // columns, disabled in Text mode
        Click(d.cmdPrefs(0));
        QCOMPARE(o.env.prompts.lastText(), QStringLiteral("Columns must be between 1 and 16"));
        QVERIFY(d.isVisible());
    }

    // ---- The default boxes ------------------------------------------------------

    void boxesTakeDigitsOnly_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("offset letters") << 0 << "1a2b3" << "123";
        QTest::newRow("offset five digits") << 0 << "1234567" << "12345";
        // The signs and the point are dropped one by one as they are typed, so the digits on
        // either side close up to 64.
        QTest::newRow("width signs") << 1 << "-+6.4" << "64";
        QTest::newRow("lines blanks") << 2 << "1 9" << "19";
        // The limit on length differs from box to box: two digits here, five for the offset.
        // Further digits are ignored and do not push out the earlier ones.
        QTest::newRow("columns two digits") << 3 << "123" << "12";
        QTest::newRow("attribute hex") << 4 << "&H7" << "7";
    }
    void boxesTakeDigitsOnly()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Opened o;
        frmPrefs &d = o.open();
        d.SSTab1()->setCurrentIndex(1);
        Type(d.txtDefault(box), typed);
        QCOMPARE(d.txtDefault(box)->text(), shown);
        QTest::keyClick(d.txtDefault(box), Qt::Key_Backspace); // control keys still work
        // After typing the caret is at the end, so one Backspace takes the last digit: 123 becomes
        // 12.
        QCOMPARE(d.txtDefault(box)->text(), shown.chopped(1));
    }

    // Checks both ways into a box, by mouse and by keyboard. It needs an active window, as the
    // focus would not really move otherwise.
    void boxesSelectTheirTextOnFocus()
    {
        Opened o;
        g_Config.DefaultAttribute = 56;
        frmPrefs &d = o.openActive(1);
        QLineEdit *box = d.txtDefault(4);
        // Clears any selection made earlier, so the one found below must come from the click.
        box->deselect();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, box->height() / 2));
        // A click alone would put the caret at the left edge with nothing selected. The macro
        // keeps trying for a while, so the selection may be made after the mouse events are done.
        QTRY_COMPARE(box->selectedText(), QStringLiteral("56"));
        // Shift+Tab goes from the attribute box to the columns box, which then has to select its
        // text without a mouse.
        QTest::keyClick(&d, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), d.txtDefault(3));
        QCOMPARE(d.txtDefault(3)->selectedText(), QStringLiteral("1"));
    }

    // Leaving the box rounds down to a multiple of 8: 13 becomes 8, and 191 becomes 23 times 8,
    // 184. The result is at least 8, so 0 becomes 8. There is no upper limit at this stage: 200 is
    // a multiple of 8 and stays, and it is Okay that objects to it.
    void linesBoxRoundsOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("13") << "13" << "8";
        QTest::newRow("0") << "0" << "8";
        QTest::newRow("200") << "200" << "200";
        QTest::newRow("191") << "191" << "184";
    }
    void linesBoxRoundsOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Opened o;
        frmPrefs &d = o.openActive(1);
        Type(d.txtDefault(2), typed);
        // Rounding while typing would spoil a number half entered, so the text must still be as
        // typed until the focus goes.
        QCOMPARE(d.txtDefault(2)->text(), typed);
        Click(d.txtDefault(3)); // the focus leaves the lines box
        QCOMPARE(d.txtDefault(2)->text(), shown);
    }

    // Pressing Okay takes the focus from the lines box, so the 13 is rounded to 8 before it is
    // checked and stored. This differs from a loaded 13 that was not edited, which Okay stores as
    // it is.
    void linesRoundedBeforeOkayChecksThem()
    {
        Opened o;
        frmPrefs &d = o.openActive(1);
        Type(d.txtDefault(2), "13");
        Click(d.cmdPrefs(0));
        QVERIFY(o.env.prompts.asked.isEmpty());
        QCOMPARE(g_Config.DefaultLines, int16_t(8));
    }

    void attributeButtonOpensThePicker_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("shown");
        QTest::newRow("select with Bright ticked") << true << "79"; // 15 + bright
        QTest::newRow("cancel") << false << "15";
    }
    // The picker is modal: the click on its button does not return until the picker has closed.
    // Whatever is done inside it must therefore be arranged beforehand.
    void attributeButtonOpensThePicker()
    {
        QFETCH(bool, select);
        QFETCH(QString, shown);
        Opened o;
        frmPrefs &d = o.open();
        d.SSTab1()->setCurrentIndex(1);
        QCOMPARE(d.cmdPrefs(4)->property("Tag").toString(), QStringLiteral("ATTRIBUTE"));
        bool seen = false;
        // A timer of zero fires once the picker runs its own event loop. Capturing the locals by
        // reference is sound because the click below returns only after that loop has ended.
        QTimer::singleShot(0, this, [&] {
            auto *picker = qobject_cast<frmColours *>(QApplication::activeModalWidget());
            // If no picker is up, seen stays false and the check after the click fails, so a
            // missing picker cannot pass unnoticed.
            if (!picker)
                return;
            seen = true;
            QVERIFY(!picker->chkBright()->isChecked()); // opened from 15
            if (select) {
                Click(picker->chkBright());
                Click(picker->cmdColour(0));
            } else {
                Click(picker->cmdColour(1));
            }
        });
        Click(d.cmdPrefs(4));
        QVERIFY(seen);
        QCOMPARE(d.txtDefault(4)->text(), shown);
        QVERIFY(d.isVisible());
    }

    // ---- Tabs ---------------------------------------------------------------------

    void tabsAndTheirFocus_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("focus");
        QTest::newRow("General") << 0 << "General"
                                 << "Alter general application settings to make VYR more to your liking."
                                 << "chkGeneral0";
        QTest::newRow("Defaults") << 1 << "Defaults" << "Specify the default properties for a newly opened snapshot"
                                  << "txtDefault0";
        QTest::newRow("Navigation") << 2 << "Navigation" << "Fine tune the snapshot navigation values to your liking"
                                    << "optSmall2";
        QTest::newRow("Palette") << 3 << "Palette"
                                 << "Alter the standard Spectrum palette to view images any colour you like."
                                 << "scrCol0";
    }
    // Checks the texts of a page first, then which control gets the focus when the page comes to
    // the front.
    void tabsAndTheirFocus()
    {
        QFETCH(int, tab);
        QFETCH(QString, caption);
        QFETCH(QString, header);
        QFETCH(QString, focus);
        Opened o;
        // The Navigation page hands the focus to the checked button of its group, and 4 lines is
        // optSmall2, the name expected in that row.
        g_Config.SmallChange = 4;
        frmPrefs &d = o.open();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.SSTab1()->tabText(tab), caption);
        QCOMPARE(d.lblHeader(tab)->text(), header);
        QVERIFY(!d.imgTab(tab)->pixmap().isNull());
        // Setting the index that is already current changes nothing, so another tab is shown
        // first: 3 when testing tab 0, otherwise 0.
        d.SSTab1()->setCurrentIndex(tab == 0 ? 3 : 0);
        d.SSTab1()->setCurrentIndex(tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Each tab's header shows all its lines, the last one not cut at the bottom, and keeps
    // clear of the controls below it.
    void headersShowEveryLine_data()
    {
        QTest::addColumn<int>("tab");
        for (int tab = 0; tab < 4; ++tab)
            QTest::newRow(qPrintable(QString::number(tab))) << tab;
    }
    void headersShowEveryLine()
    {
        QFETCH(int, tab);
        Opened o;
        frmPrefs &d = o.open();
        d.SSTab1()->setCurrentIndex(tab);
        QLabel *header = d.lblHeader(tab);
        // Works out the height that the text needs when wrapped at the label's real width, with
        // the font in use, so the test holds for whatever font the machine has.
        const QRect needed = header->fontMetrics().boundingRect(header->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft,
                                                                header->text());
        QVERIFY2(needed.height() <= header->contentsRect().height(),
                 qPrintable(QStringLiteral("%1 of %2").arg(header->contentsRect().height()).arg(needed.height())));
        // Only direct children of the same parent are looked at, because geometry() is relative to
        // the parent and two rectangles can be compared only if they share one. The icon is left
        // out, so it may overlap the header.
        for (QWidget *other : header->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (other != header && other != d.imgTab(tab) && other->isVisible())
                QVERIFY2(!other->geometry().intersects(header->geometry()), qPrintable(other->objectName()));
    }

    // ---- After the dialog -------------------------------------------------------------

    // The Preferences command redraws every open window whichever button closed the
    // dialog, so a stored palette shows at once and a cancelled one never does.
    void openWindowsRedrawnAfterTheDialog_data()
    {
        QTest::addColumn<bool>("okay");
        QTest::newRow("Okay") << true;
        QTest::newRow("Cancel") << false;
    }
    // Uses a TestEnv and the frame's own command in place of Opened, as the redrawing belongs to
    // the command that runs the dialog and not to the dialog.
    void openWindowsRedrawnAfterTheDialog()
    {
        QFETCH(bool, okay);
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        const QString path = env.writeFile("zeros.sna", QByteArray(6912, 0));
        auto *snapshot = new frmSnapshot(TestFrame());
        QVERIFY(snapshot->Launch(path, "zeros.sna"));
        AnimationSettings s;
        s.SnapshotFile = path;
        s.Title = QStringLiteral("Still");
        s.Width = 16;
        s.Lines = 8;
        s.Zoom = 1;
        s.Frames = 2;
        s.Step = 16;
        s.Pause = 100;
        s.SnapshotLength = 6912;
        // 56 is 7 times 8 with nothing left over: paper 7 and ink 0. The snapshot's 15 is 8 + 7:
        // paper 1 and ink 7. The two windows thus depend on different palette entries.
        s.Attribute = 56; // paper 7
        QVERIFY(WriteAnimationFile(env.path("still.anm"), s));
        frmAnimation *animation = OpenAnimation(TestFrame(), env.path("still.anm"));
        QVERIFY(animation);
        // zero bytes show as paper: patch 1 in the snapshot (attribute 15), patch 7 in the animation
        QCOMPARE(g_Config.DefaultAttribute, int16_t(15));
        // Reads the pixels afresh at each call. The snapshot is looked at twice, as the image it
        // holds and as the widget paints it, so a new image that was not painted, or the reverse,
        // is found.
        const auto pictures = [&] {
            return QList<QRgb>{snapshot->picImage()->image().pixel(0, 0),
                               snapshot->picImage()->grab().toImage().pixel(0, 0),
                               animation->FrameImage().pixel(0, 0)};
        };
        const QRgb blue = QColor(0, 0, 208).rgb();
        const QRgb white = QColor(208, 208, 208).rgb();
        QCOMPARE(pictures(), (QList<QRgb>{blue, blue, white}));

        bool seen = false;
        // The command below blocks while the modal dialog is open, so the edits and the closing
        // click run from a timer inside the dialog's event loop.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<frmPrefs *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            d->SSTab1()->setCurrentIndex(3);
            for (int patch : {1, 7}) {
                // The patch must be selected before its sliders are moved, since selecting loads
                // the sliders from the patch. Red becomes 10 for patch 1 and 70 for patch 7, so
                // the two colours cannot be confused.
                Click(d->lblPalette(patch));
                d->scrCol(0)->setValue(10 * patch);
                d->scrCol(1)->setValue(20);
                d->scrCol(2)->setValue(30);
            }
            Click(d->cmdPrefs(okay ? 0 : 1));
        });
        frame->Action(Command::Preferences)->trigger(); // File > Preferences
        QVERIFY(seen);
        // Deletions put off until the event loop runs are carried out here, so a dialog due to be
        // deleted is gone before the frame is searched for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame->findChild<frmPrefs *>()); // not kept for the next time
        if (okay) {
            const QRgb one = QColor(10, 20, 30).rgb();
            const QRgb seven = QColor(70, 20, 30).rgb();
            QCOMPARE(pictures(), (QList<QRgb>{one, one, seven}));
        } else {
            QCOMPARE(pictures(), (QList<QRgb>{blue, blue, white}));
        }
        // The list is a copy, so deleting windows while going through it does not upset the loop.
        // They are removed here, before the sandbox that holds their files goes.
        for (QMdiSubWindow *sub : frame->mdiArea()->subWindowList())
            delete sub;
    }

    // ---- Help ids ---------------------------------------------------------------------

    void helpIds_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("byFocus"); // else by the mouse moving over it
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("chkGeneral0 mouse") << "chkGeneral0" << false << QList<int>{73};
        QTest::newRow("chkGeneral1 focus") << "chkGeneral1" << true << QList<int>{74};
        // The numbers run on within a group of controls: the five boxes have 75 to 79 and the
        // first five modes 80 to 84, so optMode3 is expected to give 83.
        for (int i = 0; i < 5; ++i) {
            QTest::addRow("txtDefault%d focus", i) << QString("txtDefault%1").arg(i) << true << QList<int>{75 + i};
            QTest::addRow("optMode%d mouse", i) << QString("optMode%1").arg(i) << false << QList<int>{80 + i};
        }
        QTest::newRow("txtDefault1 mouse") << "txtDefault1" << false << QList<int>{76};
        QTest::newRow("attribute button") << "cmdPrefs4" << false << QList<int>{85};
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("optSmall%d mouse", i) << QString("optSmall%1").arg(i) << false << QList<int>{86 + i};
            QTest::addRow("optLarge%d focus", i) << QString("optLarge%1").arg(i) << true << QList<int>{90 + i};
        }
        QTest::newRow("Okay") << "cmdPrefs0" << false << QList<int>{61};
        QTest::newRow("Cancel focus") << "cmdPrefs1" << true << QList<int>{62};
        QTest::newRow("palette tools") << "cmdPrefs2" << false << QList<int>{94};
        for (int i = 0; i < 3; ++i)
            QTest::addRow("scrCol%d focus", i) << QString("scrCol%1").arg(i) << true << QList<int>{95 + i};
        // An empty list means that no id is reported at all. That is not the same as the rows with
        // 0 below, where an id of 0 must arrive.
        QTest::newRow("slider mouse says nothing") << "scrCol1" << false << QList<int>{};
        // Patch 9 gives 98 with no offset for its number, unlike the numbered groups above.
        QTest::newRow("patch") << "lblPalette9" << false << QList<int>{98};
        QTest::newRow("value label") << "lblCol0" << false << QList<int>{0};
        QTest::newRow("frame") << "fraDefaults" << false << QList<int>{0};
        QTest::newRow("box label") << "lblDefault2" << false << QList<int>{0};
        QTest::newRow("header") << "lblHeader2" << false << QList<int>{0};
        QTest::newRow("icon") << "imgTab3" << false << QList<int>{0};
        QTest::newRow("dialog") << "frmPrefs" << false << QList<int>{0};
    }
    // Everything that could report an id by itself, such as opening, changing the tab or moving
    // the focus, is done before the recorder is made. After that there is a single focus change or
    // mouse move, and the list must match exactly.
    void helpIds()
    {
        QFETCH(QString, control);
        QFETCH(bool, byFocus);
        QFETCH(QList<int>, ids);
        Opened o;
        frmPrefs &d = o.openActive(0);
        // findChild() looks only at descendants, so the dialog's own name needs a case of its own.
        QWidget *w = control == d.objectName() ? &d : d.findChild<QWidget *>(control);
        QVERIFY(w);
        ShowTabOf(d, w);
        // Giving the focus to a widget that already has it sends no focus event, and the expected
        // id would not come.
        if (w->hasFocus()) // a tab hands the focus to its first control
            d.cmdPrefs(0)->setFocus();
        // Lets events left over from the setup arrive now, while nothing is being recorded.
        QApplication::processEvents();
        HelpIds seen;
        if (byFocus) {
            w->setFocus(Qt::TabFocusReason);
        } else {
            // a corner of the dialog that no control covers, or the control's own middle
            QTest::mouseMove(w, w == &d ? QPoint(3, d.height() - 3) : w->rect().center());
        }
        QApplication::processEvents();
        QCOMPARE(seen.ids, ids);
    }

    // The ids run from 69 to 72 in the order of the tabs. A place beside the tabs or below them
    // must report 0 and not the nearest tab.
    void tabHeadersByPosition_data()
    {
        QTest::addColumn<int>("x"); // twips from the tab control's top left
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("id");
        QTest::newRow("General") << 400 << 150 << 69;
        QTest::newRow("Defaults") << 1200 << 150 << 70;
        QTest::newRow("Navigation") << 2000 << 150 << 71;
        QTest::newRow("Palette") << 2900 << 150 << 72;
        QTest::newRow("right of the tabs") << 3500 << 150 << 0;
        QTest::newRow("left of the tabs") << 15 << 150 << 0;
        QTest::newRow("below, on the page") << 400 << 400 << 0;
    }
    void tabHeadersByPosition()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, id);
        Opened o;
        frmPrefs &d = o.openActive(0);
        HelpIds seen;
        // The event is aimed at the tab control as a whole, so the dialog has to find the header
        // from the position.
        QTest::mouseMove(d.SSTab1(), QPoint(Px(x), Px(y)));
        QApplication::processEvents();
        QCOMPARE(seen.ids, QList<int>{id});
        // and each header is where its id says
        if (id != 0) {
            const QTabBar *bar = d.SSTab1()->tabBar();
            const QPoint inBar = bar->mapFrom(d.SSTab1(), QPoint(Px(x), Px(y)));
            // An id less 69 is the tab's index, so 71 must be at tab 2. This ties the table to
            // where the tabs really are: if the layout moved them, the positions above would no
            // longer fit.
            QCOMPARE(bar->tabAt(inBar), id - 69);
        }
    }

    // ---- The palette tab ------------------------------------------------------------

    void spreadTools_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("greys");
        // The step is rounded to a whole number before it is added up: 208 / 7 is 29.7, so the
        // entries rise by 30 up to 180. The last entry keeps its own 208, where seven steps would
        // give 210.
        QTest::newRow("spread normal") << 3 << 0 << QList<int>{0, 30, 60, 90, 120, 150, 180, 208};
        // 255 / 7 is 36.4, so the step is 36. Seven steps would reach only 252, but the end entry
        // keeps its 255.
        QTest::newRow("spread bright") << 4 << 8 << QList<int>{0, 36, 72, 108, 144, 180, 216, 255};
    }
    // Spreads one half of the palette and checks that the other half is left as it was.
    void spreadTools()
    {
        QFETCH(int, item);
        QFETCH(int, first);
        QFETCH(QList<int>, greys);
        Opened o;
        frmPrefs &d = o.open();
        d.SSTab1()->setCurrentIndex(3);
        // Selects the last entry of the half being spread, 7 or 15, whose colour the tool uses as
        // an end and does not change.
        Click(d.lblPalette(7 + first));
        const QList<int> sliders = SlidersOf(d);
        d.menu_palette(item)->trigger();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(d.PatchColour(first + i), Grey(greys[i]));
        const int other = first == 0 ? 8 : 0;
        for (int i = 0; i < 8; ++i)
            QCOMPARE(d.PatchColour(other + i), DefaultPalette()[size_t(other + i)]);
        // the sliders keep what they showed; moving one writes all three into the selection
        QCOMPARE(SlidersOf(d), sliders);
        d.scrCol(2)->setValue(9);
        QCOMPARE(d.PatchColour(7 + first), ColourOf(sliders[0], sliders[1], 9));
    }

    // With ends only 4 apart a seventh of the way is 0.57, which rounds to a step of 1, so the
    // ramp arrives early. From 251 red gives 252, 253, 254, 255 and would go on to 256 and 257.
    void closeRampStaysInRange()
    {
        Opened o;
        g_Config.Palette[8] = ColourOf(251, 4, 0);
        g_Config.Palette[15] = ColourOf(255, 0, 4);
        frmPrefs &d = o.open();
        d.menu_palette(4)->trigger();
        const int reds[6] = {252, 253, 254, 255, 255, 255};
        const int greens[6] = {3, 2, 1, 0, 0, 0};
        // Blue shows that the limit is the component of the end entry and not 255: it climbs from
        // 0 to 4 and stays there. Green does the same downwards and stops at 0.
        const int blues[6] = {1, 2, 3, 4, 4, 4};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(d.PatchColour(9 + i), ColourOf(reds[i], greens[i], blues[i]));
        Click(d.cmdPrefs(0));
        QCOMPARE(g_Config.Palette[14], ColourOf(255, 0, 4));
    }

    // Selecting is only a look at an entry: sliders, labels and marker follow it, but no colour
    // may change.
    void selectingAPatchShowsItsComponents()
    {
        Opened o;
        g_Config.Palette[5] = ColourOf(10, 20, 30);
        frmPrefs &d = o.open();
        d.SSTab1()->setCurrentIndex(3);
        QCOMPARE(d.SelectedEntry(), int16_t(0));
        QCOMPARE(SliderLabelsOf(d), (QStringList{"0", "0", "0"}));
        Click(d.lblPalette(5));
        QCOMPARE(d.SelectedEntry(), int16_t(5));
        QCOMPARE(SlidersOf(d), (QList<int>{10, 20, 30}));
        QCOMPARE(SliderLabelsOf(d), (QStringList{"10", "20", "30"}));
        // Loading an entry moves three sliders one after another. If those moves counted as edits,
        // a mixture of the old and the new colour could end up in a patch.
        QCOMPARE(PatchesOf(d), ListOf(g_Config.Palette));
        const QRect patch = d.lblPalette(5)->geometry();
        const QRect marker = d.shpMarker()->geometry();
        // The marker has to enclose the whole patch and stand out at the left and top, or the
        // selection could not be seen.
        QVERIFY(marker.contains(patch));
        QCOMPARE(marker.size(), QSize(Px(270), Px(270)));
        QVERIFY(marker.left() < patch.left() && marker.top() < patch.top());
        // what the user sees: the patch in its colour
        const QImage picture = d.grab().toImage();
        // The picture is of the whole dialog, so the middle of the patch is converted to the
        // dialog's coordinates.
        const QPoint centre = d.lblPalette(5)->mapTo(&d, d.lblPalette(5)->rect().center());
        QCOMPARE(QColor(picture.pixel(centre)), QColor(10, 20, 30));
    }

    // Drives the slider by keyboard in an active window, then follows the one changed component
    // into the patch and, after Okay, into the record.
    void redSliderWithPatch3Selected()
    {
        Opened o;
        frmPrefs &d = o.openActive(3);
        Click(d.lblPalette(3));
        QCOMPARE(SlidersOf(d), (QList<int>{208, 0, 208}));
        // The click on a patch passes the focus to the red slider, so the keys can be used at
        // once.
        QCOMPARE(QApplication::focusWidget(), d.scrCol(0));
        QTest::keyClick(d.scrCol(0), Qt::Key_End);
        QCOMPARE(d.scrCol(0)->value(), 255);
        QCOMPARE(d.lblCol(0)->text(), QStringLiteral("255"));
        // Starts from the whole default palette and changes the red of entry 3 alone, so a write
        // to another entry or component would show.
        QList<uint32_t> expected = ListOf(DefaultPalette());
        expected[3] = ColourOf(255, 0, 208);
        QCOMPARE(PatchesOf(d), expected);
        // Page Up lowers the value: 255 less 16 is 239.
        QTest::keyClick(d.scrCol(0), Qt::Key_PageUp); // large change 16
        QCOMPARE(d.scrCol(0)->value(), 239);
        Click(d.cmdPrefs(0));
        QCOMPARE(g_Config.Palette[3], ColourOf(239, 0, 208));
        QCOMPARE(g_Config.Palette[2], DefaultPalette()[2]);
    }

    // The copy puts entries 0 to 7 into 8 to 15 of the dialog's palette only, and Cancel must drop
    // it.
    void copyNormalToBrightThenCancel()
    {
        Opened o;
        frmPrefs &d = o.open();
        d.menu_palette(1)->trigger();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(d.PatchColour(i + 8), DefaultPalette()[size_t(i)]);
        Click(d.cmdPrefs(1));
        QCOMPARE(ListOf(g_Config.Palette), ListOf(DefaultPalette()));
        // A check against a plain number, which does not depend on DefaultPalette() as the line
        // before does.
        QCOMPARE(g_Config.Palette[15], ColourOf(255, 255, 255));
    }

    void copyBrightToNormalAndSetToDefault()
    {
        Opened o;
        frmPrefs &d = o.open();
        Click(d.lblPalette(2));
        d.menu_palette(2)->trigger();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(d.PatchColour(i), DefaultPalette()[size_t(i + 8)]);
        // The copy changed the selected entry from 208 to 255 red, and the sliders must show it.
        // The spread tools differ: they leave the sliders as they were.
        QCOMPARE(SlidersOf(d), (QList<int>{255, 0, 0})); // the selection shown again
        // Gives entry 2 a colour found in neither half, so resetting has to undo a slider edit as
        // well as the copy.
        d.scrCol(1)->setValue(77);
        d.menu_palette(0)->trigger();
        QCOMPARE(PatchesOf(d), ListOf(DefaultPalette()));
        QCOMPARE(SlidersOf(d), (QList<int>{208, 0, 0}));
        // Resetting changes colours only; the same patch stays selected.
        QCOMPARE(d.SelectedEntry(), int16_t(2));
    }

    // The menu is opened by its real button, read and hovered over, then closed with nothing
    // chosen, so the palette must come out unchanged.
    void popupButtonShowsThePaletteTools()
    {
        Opened o;
        frmPrefs &d = o.open();
        d.SSTab1()->setCurrentIndex(3);
        QCOMPARE(d.cmdPrefs(2)->property("Tag").toString(), QStringLiteral("POPUP"));
        QCOMPARE(d.cmdPrefs(2)->toolTip(), QStringLiteral("Click here to show palette tools"));
        QVERIFY(!d.cmdPrefs(2)->icon().isNull());
        QStringList items;
        // If no menu appears this stays null and the list of items stays empty, so the checks
        // after the click fail.
        QAction *hovered = nullptr;
        // The click does not return while the menu is open, so the menu is inspected from a timer,
        // with 50 ms for it to come up.
        QTimer::singleShot(50, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                items << a->text();
            // Index 1 is the second item, the same one that menu_palette(1) returns, which is what
            // the hovered action is compared with.
            const QRect second = menu->actionGeometry(menu->actions().at(1));
            QTest::mouseMove(menu, second.center());
            hovered = menu->activeAction();
            // Closing the menu is what lets the click below return.
            menu->close();
        });
        Click(d.cmdPrefs(2));
        QCOMPARE(items, (QStringList{"Set to &default", "Copy &normal to bright", "Copy &bright to normal",
                                     "S&pread normal", "Sp&read bright"}));
        QCOMPARE(hovered, d.menu_palette(1)); // the item under the pointer lights up
        QCOMPARE(PatchesOf(d), ListOf(DefaultPalette()));
    }
};

// Supplies main() with a QApplication, which widgets need. The class is defined in this source
// file, so the code generated for its Q_OBJECT is included after it, where the class is known.
QTEST_MAIN(tst_prefs)
#include "tst_prefs.moc"
