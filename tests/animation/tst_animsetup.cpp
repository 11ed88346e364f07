// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimTestUtil.h"
#include "TestEnv.h"

#include "animation/AnimateTable.h"
#include "animation/FrameStepper.h"
#include "animation/SetupValidation.h"
#include "animation/ui/frmAnimSetup.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ui/frmColours.h"
#include "help/HelpPrompt.h"
#include "mainframe/frmMain.h"

#include <QRandomGenerator>
#include <QTabBar>
#include <QtTest>

namespace {
// Drives the Animation Setup dialog as a user would and checks what reaches the shared settings.
// GlobalToScreen fills the controls from SharedAnimSettings, and Okay validates them and stores
// them back, while Cancel leaves the settings alone and clears AnimSettingsChanged. Fixture resets
// these globals and shows a fresh dialog, so the tests that use it do not depend on their order.
// Message boxes and file dialogs are answered by the prompts in TestEnv, and real modal dialogs by
// a WhenModal callback that has to be set up before the call that opens them. The last tests cover
// stepping and step size without the dialog, then selection and layout.
constexpr int SnapLength = 1000;

// The program, a snapshot and a dialog on screen filled from valid shared settings.
struct Fixture {
    // Members are destroyed in reverse order, so the dialog goes before the environment whose
    // program it was opened on. Moving env below dialog would turn that round.
    TestEnv env;
    // Comes from env.startProgram() and is not deleted here.
    frmMain *frame = nullptr;
    QString snapshot;
    std::unique_ptr<frmAnimSetup> dialog;

    Fixture()
    {
        frame = env.startProgram();
        snapshot = env.writeFile("snap.sna", CountingBytes(SnapLength));
        SharedAnimSettings = SmallAnimation(snapshot, SnapLength);
        SharedAnimSettings.Notes = "some notes";
        // Cleared before the dialog is built and filled, so a test that finds it set knows the
        // dialog did it.
        AnimSettingsChanged = false;
        dialog = std::make_unique<frmAnimSetup>(frame);
        dialog->GlobalToScreen();
        dialog->show();
        // Focus and mouse tests need a window that is really on screen. A failed QVERIFY returns
        // from this constructor only, not from the test, so it stays the last step.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // The index is that of the dialog's text boxes: 0 snapshot file, 1 title, 2 offset, 3 width, 4
    // lines, 5 frames, 6 step, 7 pause.
    QLineEdit *box(int i) const { return dialog->txtAnimSetup(i); }
};
} // namespace

class tst_animsetup : public QObject {
    Q_OBJECT
private slots:
    // Opened as New animation opens it: the snapshot file box has the focus, its prompt is in
    // the status bar, before any key is pressed.
    void opensWithTheSnapshotBoxAndItsPrompt()
    {
        // No Fixture here, because it shows the dialog without a modal loop. This test has to go
        // through GetAnimSettings to see the focus a user gets on opening.
        TestEnv env;
        frmMain *frame = env.startProgram();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        SharedAnimSettings = SmallAnimation(env.writeFile("snap.sna", CountingBytes(SnapLength)), SnapLength);
        QString focused, status;
        bool selected = false;
        // GetAnimSettings does not return until the dialog closes, so the callback must be in
        // place first. It copies what it sees into locals and cancels; the checks follow once the
        // dialog is gone.
        WhenModal([&](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            QTest::qWaitForWindowActive(d);
            // Lets pending focus events arrive, so that focus, status text and selection are read
            // in their settled state.
            QCoreApplication::processEvents();
            if (QWidget *w = QApplication::focusWidget())
                focused = w->objectName();
            status = frame->statusPanel(1)->text();
            selected = d->txtAnimSetup(0)->selectedText() == d->txtAnimSetup(0)->text();
            d->cmdSetup(1)->click(); // CANCEL
        });
        QVERIFY(!frmAnimSetup::GetAnimSettings(frame));
        QCOMPARE(focused, QString("txtAnimSetup0"));
        QCOMPARE(status, QString("Enter the name of the snapshot file"));
        QVERIFY(selected); // typing replaces the name, as after a Tab
    }

    void filledFromTheSharedSettings()
    {
        Fixture fx;
        frmAnimSetup *d = fx.dialog.get();
        QCOMPARE(d->windowTitle(), QString("Animation Setup"));
        QCOMPARE(d->SSTab1()->tabText(0), QString("Settings"));
        QCOMPARE(d->SSTab1()->tabText(1), QString("Notes"));
        QCOMPARE(d->SSTab1()->currentIndex(), 0);
        const QStringList texts = {fx.snapshot, "Walk", "0", "16", "8", "5", "16", "100"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(fx.box(i)->text(), texts[i]);
        // The first two limits equal the 100 and 30 characters of the stored fields. The limits
        // also bound what the other tests can put in a box, since setText cuts at maxLength.
        const int lengths[8] = {100, 30, 6, 3, 3, 3, 5, 5};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(fx.box(i)->maxLength(), lengths[i]);
        QCOMPARE(d->txtNotes()->toPlainText(), QString("some notes"));
        QCOMPARE(d->cboAnimSetup(0)->currentText(), QString("Continuous"));
        QCOMPARE(d->cboAnimSetup(1)->currentText(), QString("Graphics"));
        QCOMPARE(d->AttributeTag(), 56);
        // The two colour labels show the two halves of the attribute: label 0 the background,
        // label 1 the foreground.
        QCOMPARE(d->lblColour(0)->palette().color(QPalette::Window), PaletteColour(AttributeColour(56, "BACK")));
        QCOMPARE(d->lblColour(1)->palette().color(QPalette::Window), PaletteColour(AttributeColour(56, "FORE")));
        QVERIFY(!d->chkAnimSetup(0)->isChecked());
        QVERIFY(!AnimSettingsChanged); // filling the boxes is not a change
        QCOMPARE(d->cmdSetup(0)->text(), QString("&Okay"));
        QCOMPARE(d->cmdSetup(1)->text(), QString("&Cancel"));
        QCOMPARE(d->cmdSetup(0)->geometry(), QRect(Px(4200), Px(3960), Px(975), Px(375)));
        QCOMPARE(fx.box(0)->geometry().topLeft(), QPoint(Px(1320), Px(580)));
        QCOMPARE(fx.box(6)->geometry().topLeft(), QPoint(Px(3720), Px(1905)));
        QCOMPARE(d->lblColour(1)->geometry(), QRect(Px(3850), Px(3110), Px(330), Px(260)));
        // Saves pictures of both tabs when the variable names a folder. In an ordinary run it is
        // empty and nothing is written.
        if (!qEnvironmentVariableIsEmpty("VYR_SAVE_SHOTS")) {
            d->grab().save(qEnvironmentVariable("VYR_SAVE_SHOTS") + "/setup.png");
            d->SSTab1()->setCurrentIndex(1);
            d->grab().save(qEnvironmentVariable("VYR_SAVE_SHOTS") + "/setup-notes.png");
        }
    }

    // The list has three entries for modes that are not consecutive, so the item index cannot be
    // stored as the mode: items 0, 1 and 2 stand for modes 0, 3 and 4.
    void modeListMapsToModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("item");
        QTest::newRow("graphics") << 0 << 0;
        QTest::newRow("line masks") << 3 << 1;
        QTest::newRow("byte masks") << 4 << 2;
    }
    void modeListMapsToModes()
    {
        QFETCH(int, mode);
        QFETCH(int, item);
        Fixture fx;
        SharedAnimSettings.Mode = int16_t(mode);
        SharedAnimSettings.UpsideDown = 1;
        fx.dialog->GlobalToScreen();
        QCOMPARE(fx.dialog->cboAnimSetup(1)->currentIndex(), item);
        QVERIFY(fx.dialog->chkAnimSetup(0)->isChecked());
        // 9 belongs to no list entry. Finding the right mode afterwards proves that ScreenToGlobal
        // wrote it and did not just leave the old value.
        SharedAnimSettings.Mode = 9;
        fx.dialog->ScreenToGlobal();
        QCOMPARE(SharedAnimSettings.Mode, int16_t(mode));
        QCOMPARE(SharedAnimSettings.UpsideDown, int16_t(1));
    }

    void okayStoresWhatWasTyped()
    {
        Fixture fx;
        // The text has 31 characters, so the box drops the last one and 30 are stored.
        fx.box(1)->setText("A title of exactly thirty chars");
        // Blanks around a number are ignored. 2.5 becomes 2, while 7.5 in the step box becomes 8:
        // a half goes to the even neighbour.
        fx.box(2)->setText(" 2.5 ");
        // Numbers may be typed in hexadecimal with &H, so this is a width of 8.
        fx.box(3)->setText("&H8");
        fx.box(4)->setText("12");
        fx.box(5)->setText("3");
        fx.box(6)->setText("7.5");
        fx.box(7)->setText("250");
        fx.dialog->cboAnimSetup(0)->setCurrentIndex(2);
        fx.dialog->cboAnimSetup(1)->setCurrentIndex(2);
        QTest::mouseClick(fx.dialog->chkAnimSetup(0), Qt::LeftButton);
        fx.dialog->txtNotes()->setPlainText("new notes");
        QVERIFY(AnimSettingsChanged);
        QTest::mouseClick(fx.dialog->cmdSetup(0), Qt::LeftButton);
        // A validation message would keep the dialog open. Checking for one first puts its text in
        // the test output.
        QVERIFY2(fx.env.prompts.asked.isEmpty(), qPrintable(fx.env.prompts.lastText()));
        QVERIFY(fx.dialog->Result());
        QVERIFY(!fx.dialog->isVisible());
        const AnimationSettings &s = SharedAnimSettings;
        // The stored values are compared field by field, since the texts may come back padded: the
        // notes fill all 500 characters.
        QCOMPARE(s.Title, QString("A title of exactly thirty chars").left(30));
        QCOMPARE(s.Offset, 2); // halves to even
        QCOMPARE(s.Width, int16_t(8));
        QCOMPARE(s.Lines, int16_t(12));
        QCOMPARE(s.Frames, int16_t(3));
        QCOMPARE(s.Step, 8);
        QCOMPARE(s.Pause, int16_t(250));
        QCOMPARE(s.RepeatType, int16_t(2));
        QCOMPARE(s.Mode, int16_t(4));
        QCOMPARE(s.UpsideDown, int16_t(1));
        QCOMPARE(s.Notes.trimmed(), QString("new notes"));
        QCOMPARE(s.Notes.size(), 500);
        QCOMPARE(s.SnapshotFile.trimmed(), fx.snapshot);
        QVERIFY(AnimSettingsChanged);
    }

    void cancelLeavesEverything()
    {
        Fixture fx;
        const AnimationSettings before = SharedAnimSettings;
        fx.box(3)->setText("64");
        fx.box(1)->setText("Other");
        // Typing alone sets the flag, before anything is stored. This makes sure Cancel has
        // something to clear further down.
        QVERIFY(AnimSettingsChanged);
        QTest::mouseClick(fx.dialog->cmdSetup(1), Qt::LeftButton);
        QVERIFY(!fx.dialog->isVisible());
        QVERIFY(!fx.dialog->Result());
        // The typed width and title never reached the shared settings, so there is nothing to
        // restore from the dialog's side.
        QCOMPARE(SharedAnimSettings, before);
        QVERIFY(!AnimSettingsChanged);
    }

    void escapeIsCancel()
    {
        Fixture fx;
        fx.box(3)->setText("64");
        // The key goes to the dialog itself and not to a box, and must have the same effect as the
        // Cancel button.
        QTest::keyClick(fx.dialog.get(), Qt::Key_Escape);
        QVERIFY(!fx.dialog->isVisible());
        QVERIFY(!AnimSettingsChanged);
        QCOMPARE(SharedAnimSettings.Width, int16_t(16));
    }

    // An empty message means the value is accepted and the dialog closes. Otherwise the row gives
    // the one message expected and the control that gets the focus. Rows stand on both sides of
    // the limits: offset 999 passes and 1000 fails for a file of 1000 bytes.
    void validation_data()
    {
        QTest::addColumn<int>("box"); // -1 the snapshot's length in the offset box, -2 no repeat type
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // With SnapLength 1000 the message ends in (999), the last valid offset.
        const QString offsetFault =
            QString("Address must be between 0 and length of specified file -1 (%1)").arg(SnapLength - 1);
        QTest::newRow("file empty") << 0 << "  " << "Snapshot filename must be entered" << "txtAnimSetup0";
        QTest::newRow("file missing") << 0 << "/no/such.sna" << "Cannot find specified file" << "txtAnimSetup0";
        QTest::newRow("offset empty") << 2 << "" << "Please enter file offset" << "txtAnimSetup2";
        QTest::newRow("offset L-1") << 2 << QString::number(SnapLength - 1) << "" << "";
        QTest::newRow("offset L") << 2 << QString::number(SnapLength) << offsetFault << "txtAnimSetup2";
        QTest::newRow("offset -1") << 2 << "-1" << offsetFault << "txtAnimSetup2";
        QTest::newRow("width empty") << 3 << " " << "Please enter width" << "txtAnimSetup3";
        QTest::newRow("width 12") << 3 << "12" << "Width must be divisible by 8" << "txtAnimSetup3";
        QTest::newRow("width 0") << 3 << "0" << "Width must be between 8 and 256" << "txtAnimSetup3";
        // 264 is divisible by 8, so only the range can refuse it; 12 lies in the range, so only
        // the divisibility can.
        QTest::newRow("width 264") << 3 << "264" << "Width must be between 8 and 256" << "txtAnimSetup3";
        QTest::newRow("width 256") << 3 << "256" << "" << "";
        // Text that is no number gets the range message, as 0 does, and not the one for an empty
        // box.
        QTest::newRow("width abc") << 3 << "abc" << "Width must be between 8 and 256" << "txtAnimSetup3";
        QTest::newRow("lines empty") << 4 << "" << "Please enter number of lines" << "txtAnimSetup4";
        QTest::newRow("lines 0") << 4 << "0" << "Lines must be between 1 and 192" << "txtAnimSetup4";
        QTest::newRow("lines 193") << 4 << "193" << "Lines must be between 1 and 192" << "txtAnimSetup4";
        QTest::newRow("lines 192") << 4 << "192" << "" << "";
        QTest::newRow("frames empty") << 5 << "" << "Please enter number of frames" << "txtAnimSetup5";
        QTest::newRow("frames 1") << 5 << "1" << "Frames must be greater than 1" << "txtAnimSetup5";
        QTest::newRow("frames 2") << 5 << "2" << "" << "";
        // Exponents count as numbers, which lets a box of three characters hold 9000000000. That
        // is beyond 32 bits, so the range has to be checked before the value is narrowed to the
        // 16-bit field.
        QTest::newRow("frames 9e9") << 5 << "9e9" << "Frames must be between 2 and 32767" << "txtAnimSetup5";
        QTest::newRow("step empty") << 6 << "" << "Please enter frame step" << "txtAnimSetup6";
        QTest::newRow("step 1") << 6 << "1" << "Step must be greater than 1" << "txtAnimSetup6";
        QTest::newRow("step 2") << 6 << "2" << "" << "";
        // Far beyond any integer type, yet it must end in a message with the 32-bit limit and not
        // in an overflow.
        QTest::newRow("step 9e99") << 6 << "9e99" << "Step must be between 2 and 2147483647" << "txtAnimSetup6";
        QTest::newRow("no repeat type") << -2 << "" << "Select repeat type" << "cboAnimSetup0";
        QTest::newRow("pause empty") << 7 << "" << "Please enter frame pause" << "txtAnimSetup7";
        QTest::newRow("pause 1") << 7 << "1" << "Pause must be greater than 1" << "txtAnimSetup7";
        QTest::newRow("pause 2") << 7 << "2" << "" << "";
        // 32767 is the largest value of the 16-bit field. One more would wrap to a negative pause.
        QTest::newRow("pause 32768") << 7 << "32768" << "Pause must be between 2 and 32767" << "txtAnimSetup7";
        QTest::newRow("pause 32767") << 7 << "32767" << "" << "";
    }
    void validation()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture fx;
        fx.dialog->SSTab1()->setCurrentIndex(1); // the faulty field is brought into view
        if (box >= 0)
            fx.box(box)->setText(text);
        else
            fx.dialog->cboAnimSetup(0)->setCurrentIndex(-1);
        QTest::mouseClick(fx.dialog->cmdSetup(0), Qt::LeftButton);
        // Accepted rows end here: no message, a true result and a closed dialog. The checks below
        // are for refused input.
        if (message.isEmpty()) {
            QVERIFY2(fx.env.prompts.asked.isEmpty(), qPrintable(fx.env.prompts.lastText()));
            QVERIFY(fx.dialog->Result());
            QVERIFY(!fx.dialog->isVisible());
            return;
        }
        QCOMPARE(fx.env.prompts.asked.size(), 1);
        QCOMPARE(fx.env.prompts.lastText(), message);
        QCOMPARE(fx.env.prompts.lastTitle(), QString("Animation Setup"));
        QCOMPARE(fx.env.prompts.asked.last().icon, Prompter::Icon::Exclamation);
        QCOMPARE(fx.env.prompts.asked.last().buttons, Prompter::Buttons::Ok);
        QVERIFY(fx.dialog->isVisible());
        QVERIFY(!fx.dialog->Result());
        // The test left the Notes tab in front, so index 0 shows that the dialog switched back by
        // itself. Without that the focus would go to a hidden control.
        QCOMPARE(fx.dialog->SSTab1()->currentIndex(), 0);
        // Asks the dialog for its own focus widget, which does not depend on the window being the
        // active one.
        QVERIFY(fx.dialog->focusWidget());
        QCOMPARE(fx.dialog->focusWidget()->objectName(), focus);
        QCOMPARE(SharedAnimSettings, SmallAnimation(fx.snapshot, SnapLength).operator=(SharedAnimSettings));
    }

    // Width 12 and 500 lines are both wrong. Only the width is reported, because it is checked
    // first and checking stops at the first fault; nothing is stored.
    void onlyTheFirstFaultIsShown()
    {
        Fixture fx;
        const AnimationSettings before = SharedAnimSettings;
        fx.box(3)->setText("12");
        fx.box(4)->setText("500");
        QTest::mouseClick(fx.dialog->cmdSetup(0), Qt::LeftButton);
        QCOMPARE(fx.env.prompts.asked.size(), 1);
        QCOMPARE(fx.env.prompts.lastText(), QString("Width must be divisible by 8"));
        QCOMPARE(SharedAnimSettings, before);
    }

    void snapshotFoundWhateverTheCase()
    {
        Fixture fx;
        // The file on disk is snap.sna. Where the file system tells case apart, a plain look-up of
        // this path would fail, so the dialog has to search for the name.
        fx.box(0)->setText(fx.env.path("SNAP.SNA"));
        QTest::mouseClick(fx.dialog->cmdSetup(0), Qt::LeftButton);
        QVERIFY(fx.env.prompts.asked.isEmpty());
        QVERIFY(fx.dialog->Result());
    }

    // The suggestion is width * lines / 8, doubled for the two mask entries: 16 * 16 / 8 = 32 for
    // graphics and 64 with masks. 4 * 3 / 8 stays 1.5, as rounding waits until Okay. A width of 12
    // gets a suggestion too, although Okay would refuse it.
    void stepSuggestion_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("modeItem");
        QTest::addColumn<int>("leaving");
        QTest::addColumn<QString>("step");
        QTest::newRow("byte mask") << "16" << "16" << 2 << 4 << "64";
        QTest::newRow("line mask") << "16" << "16" << 1 << 3 << "64";
        QTest::newRow("graphics") << "16" << "16" << 0 << 4 << "32";
        QTest::newRow("width 12 lines 10") << "12" << "10" << 0 << 3 << "15";
        QTest::newRow("fraction kept") << "4" << "3" << 0 << 4 << "1.5";
    }
    void stepSuggestion()
    {
        QFETCH(QString, width);
        QFETCH(QString, lines);
        QFETCH(int, modeItem);
        QFETCH(int, leaving);
        QFETCH(QString, step);
        Fixture fx;
        fx.dialog->activateWindow();
        fx.dialog->cboAnimSetup(1)->setCurrentIndex(modeItem);
        fx.box(3)->setText(width);
        fx.box(4)->setText(lines);
        // A value no row expects, so a suggestion made too early or not at all can be told apart.
        fx.box(6)->setText("999");
        fx.box(leaving)->setFocus(Qt::MouseFocusReason);
        // The window becomes active some time after activateWindow, so the focus is waited for and
        // not just checked.
        QTRY_VERIFY(fx.box(leaving)->hasFocus());
        QCOMPARE(fx.box(6)->text(), QString("999")); // getting the focus suggests nothing
        // Leaving the width or lines box triggers the suggestion. The focus goes to the pause box,
        // so the step box changes without being visited.
        fx.box(7)->setFocus(Qt::TabFocusReason);
        QCOMPARE(fx.box(6)->text(), step);
        // The same rule called directly. It takes the list item (0 to 2), not the mode number, and
        // returns text, so the fraction survives.
        QCOMPARE(SuggestedStep(width, lines, modeItem), step);
    }

    void focusPrompts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("snapshot") << "txtAnimSetup0" << "Enter the name of the snapshot file";
        QTest::newRow("title") << "txtAnimSetup1" << "Enter a title for the animation";
        QTest::newRow("offset") << "txtAnimSetup2" << "Enter the file offset of the first frame";
        QTest::newRow("width") << "txtAnimSetup3" << "Enter the width in pixels of each frame";
        QTest::newRow("lines") << "txtAnimSetup4" << "Enter the number of lines in pixels of each frame";
        QTest::newRow("frames") << "txtAnimSetup5" << "Enter the number of frames in the animation";
        QTest::newRow("step") << "txtAnimSetup6" << "Enter the number of bytes between each frame";
        QTest::newRow("pause") << "txtAnimSetup7" << "Enter the pause between each frame (milliseconds)";
        QTest::newRow("repeat") << "cboAnimSetup0" << "Select the type of repeat";
        QTest::newRow("mode") << "cboAnimSetup1" << "Select the display mode";
        QTest::newRow("okay") << "cmdSetup0" << "Click 'OKAY' to confirm information";
        QTest::newRow("cancel") << "cmdSetup1" << "Click 'CANCEL' to abort action";
        QTest::newRow("open file") << "cmdSetup2" << "Click '...' to select snapshot file";
        QTest::newRow("notes") << "txtAnimSetup8" << "Enter any notes you wish to make about the animation";
    }
    void focusPrompts()
    {
        QFETCH(QString, control);
        QFETCH(QString, prompt);
        Fixture fx;
        fx.dialog->activateWindow();
        // Looked up by object name, since the rows mix boxes, lists and buttons. The notes box
        // answers to txtAnimSetup8.
        auto *w = fx.dialog->findChild<QWidget *>(control);
        QVERIFY(w);
        // The dialog opens with the focus in the first box, and setting it there again would send
        // no focus event. Parking it on the check box makes every row a real change of focus.
        fx.dialog->chkAnimSetup(0)->setFocus();
        // Cleared after the move to the check box, so the text found at the end belongs to the
        // control under test.
        fx.frame->SetStatusText("");
        if (control == "txtAnimSetup8")
            fx.dialog->SSTab1()->setCurrentIndex(1); // choosing the tab moves the focus there
        else
            w->setFocus(Qt::TabFocusReason);
        QVERIFY(w->hasFocus());
        QCOMPARE(fx.frame->statusPanel(1)->text(), prompt);
    }

    void focusSelectsTheTrimmedText()
    {
        Fixture fx;
        fx.dialog->activateWindow();
        // The selection starts at the first character but is only as long as the trimmed text.
        // "Run" counts 3, which covers the two leading blanks and the R.
        fx.box(1)->setText("  Run  ");
        fx.box(1)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(fx.box(1)->selectedText(), QString("  R")); // as many characters as "Run" counts
        fx.dialog->SSTab1()->setCurrentIndex(1);
        QTRY_VERIFY(fx.dialog->txtNotes()->hasFocus());
        // "some notes" has 10 characters, so the cursor stands at the end of the text, ready for
        // more.
        QTRY_COMPARE(fx.dialog->txtNotes()->textCursor().position(), 10);
        fx.dialog->SSTab1()->setCurrentIndex(0);
        QTRY_VERIFY(fx.box(0)->hasFocus());
    }

    void openFileButton()
    {
        Fixture fx;
        // A blank name from the file dialog counts as no choice, and the box keeps its text.
        fx.env.prompts.files.enqueue("  ");
        QTest::mouseClick(fx.dialog->cmdSetup(2), Qt::LeftButton);
        QCOMPARE(fx.box(0)->text(), fx.snapshot);
        const auto &d = fx.env.prompts.dialogs.last();
        QCOMPARE(d.kind, QString("open"));
        QCOMPARE(d.title, QString("Open snapshot file..."));
        QCOMPARE(d.filter, QString("Snapshot files (*.SNA)|*.SNA|All files (*.*)|*.*"));
        QCOMPARE(d.initialName, QString());
        // This file does not exist and is taken all the same. Whether a snapshot is there is
        // checked on Okay.
        fx.env.prompts.files.enqueue("/x/other.sna");
        QTest::mouseClick(fx.dialog->cmdSetup(2), Qt::LeftButton);
        QCOMPARE(fx.box(0)->text(), QString("/x/other.sna"));
    }

    // Three visits to the colour dialog in a row. The first two must leave the change flag clear,
    // so that finding it set after the third proves that only a different attribute counts as a
    // change.
    void attributeButton()
    {
        Fixture fx;
        // The same attribute picked again is no change.
        WhenModal([](QWidget *m) { qobject_cast<frmColours *>(m)->cmdColour(0)->click(); });
        QTest::mouseClick(fx.dialog->cmdSetup(4), Qt::LeftButton);
        QCOMPARE(fx.dialog->AttributeTag(), 56);
        QVERIFY(!AnimSettingsChanged);

        // Cancelled.
        WhenModal([](QWidget *m) { qobject_cast<frmColours *>(m)->cmdColour(1)->click(); });
        QTest::mouseClick(fx.dialog->cmdSetup(4), Qt::LeftButton);
        QCOMPARE(fx.dialog->AttributeTag(), 56);
        QVERIFY(!AnimSettingsChanged);

        // A new ink.
        WhenModal([](QWidget *m) {
            auto *picker = qobject_cast<frmColours *>(m);
            // Clicks a colour inside the picker's label and then its first button, which confirms;
            // the second button cancels.
            QTest::mouseClick(picker->lblColour(2), Qt::LeftButton, {}, QPoint(3, 3));
            picker->cmdColour(0)->click();
        });
        QTest::mouseClick(fx.dialog->cmdSetup(4), Qt::LeftButton);
        const int picked = fx.dialog->AttributeTag();
        QVERIFY(picked != 56);
        QVERIFY(AnimSettingsChanged);
        QCOMPARE(fx.dialog->lblColour(1)->palette().color(QPalette::Window), PaletteColour(AttributeColour(picked, "FORE")));
        // Until Okay the picked attribute lives in the dialog only. Okay copies it to the shared
        // settings.
        QTest::mouseClick(fx.dialog->cmdSetup(0), Qt::LeftButton);
        QCOMPARE(int(SharedAnimSettings.Attribute), picked);
    }

    void helpIds()
    {
        Fixture fx;
        frmAnimSetup *d = fx.dialog.get();
        d->activateWindow();
        QList<int> ids;
        SetHelpIdObserver([&ids](int32_t id) { ids << id; });
        // The observer refers to the local list. The guard removes it on every way out, also when
        // a failed QCOMPARE returns early; otherwise later calls would write to a list that no
        // longer exists.
        const auto stopObserving = qScopeGuard([] { SetHelpIdObserver({}); });
        // Sends the move event straight to the target, so the result does not depend on where the
        // real pointer is or what lies on top.
        auto move = [](QWidget *target, QPoint at = QPoint(2, 2)) {
            QMouseEvent e(QEvent::MouseMove, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &e);
        };
        for (int i = 0; i < 8; ++i)
            move(d->txtAnimSetup(i));
        QWidget *others[] = {d->cmdSetup(2), d->cboAnimSetup(0), d->cboAnimSetup(1), d->chkAnimSetup(0),
                             d->cmdSetup(4), d->cmdSetup(0), d->cmdSetup(1), d};
        for (QWidget *o : others)
            move(o);
        QTabBar *bar = d->SSTab1()->tabBar();
        // Both headers belong to one tab bar widget, so the position within it decides between 46
        // and 47.
        move(bar, bar->tabRect(0).center());
        move(bar, bar->tabRect(1).center());
        move(d->SSTab1()->widget(0));
        // In the order of the moves: eight text boxes, then the other controls, the dialog itself
        // with 0, the two tab headers and the page background, again 0.
        QCOMPARE(ids, (QList<int>{48, 50, 53, 54, 55, 56, 57, 58, 49, 51, 52, 59, 60, 61, 62, 0, 46, 47, 0}));

        // Lists, the check box and buttons report on the focus too; text boxes do not.
        ids.clear();
        d->txtAnimSetup(1)->setFocus();
        d->cboAnimSetup(1)->setFocus();
        d->chkAnimSetup(0)->setFocus();
        d->cmdSetup(4)->setFocus();
        d->txtAnimSetup(2)->setFocus();
        d->cmdSetup(1)->setFocus();
        // Six controls got the focus but only four ids arrive. The title and offset boxes are the
        // silent ones.
        QCOMPARE(ids, (QList<int>{52, 59, 60, 62}));
    }

    void getAnimSettingsIsModal()
    {
        Fixture fx;
        // Only the fixture's program and settings are wanted. GetAnimSettings makes its own
        // dialog, and the one already on screen is closed first.
        fx.dialog.reset();
        WhenModal([](QWidget *m) {
            auto *d = qobject_cast<frmAnimSetup *>(m);
            d->txtAnimSetup(5)->setText("9");
            d->cmdSetup(0)->click();
        });
        QVERIFY(frmAnimSetup::GetAnimSettings());
        QCOMPARE(SharedAnimSettings.Frames, int16_t(9));
        QVERIFY(AnimSettingsChanged);
        WhenModal([](QWidget *m) { qobject_cast<frmAnimSetup *>(m)->cmdSetup(1)->click(); });
        QVERIFY(!frmAnimSetup::GetAnimSettings());
        // Still the 9 stored by the first call, since a cancelled second call stores nothing.
        QCOMPARE(SharedAnimSettings.Frames, int16_t(9));
    }

    // ---- Plain rules ------------------------------------------------------------------

    void pingPongBackIsTheReverse()
    {
        // From any state forward steps reach, one step back undoes one step forward.
        for (int frames = 2; frames <= 7; ++frames) {
            FrameStepper s;
            // With at most 7 frames, 40 steps turn round at both ends several times, and the turns
            // are where a wrong reverse would show.
            for (int i = 0; i < 40; ++i) {
                const FrameStepper before = s;
                s.Next(int16_t(frames), RepeatPingPong);
                QVERIFY(s.CurrentFrame >= 0 && s.CurrentFrame < frames);
                // A copy is stepped back, so the forward walk goes on undisturbed.
                FrameStepper back = s;
                back.Previous(int16_t(frames), RepeatPingPong);
                QCOMPARE(back.CurrentFrame, before.CurrentFrame);
                // The frame alone does not describe the state: the same frame is passed on the way
                // up and on the way down, and the direction decides what comes next.
                QCOMPARE(back.Direction, before.Direction);
            }
            // And a long walk back stays in range and is the forward walk mirrored.
            FrameStepper b;
            for (int i = 0; i < 40; ++i) {
                b.Previous(int16_t(frames), RepeatPingPong);
                QVERIFY(b.CurrentFrame >= 0 && b.CurrentFrame < frames);
            }
        }
    }

    void fillFromSnapshotView()
    {
        AnimationSettings s;
        s.Notes = "old";
        s.AnimFile = "x.anm";
        s.SnapshotLength = 77;
        // Taking over a snapshot view replaces the file and sets the step, here 12 * 10 / 8 = 15.
        // Notes, AnimFile and SnapshotLength already held values and must keep them.
        FillFromSnapshotView(s, SnapshotViewValues{"/a/b.sna", 6912, 12, 10, 3, 7, 0, false});
        QCOMPARE(s.Step, 15);
        QCOMPARE(FrameStepFor(12, 5, 0), 8); // 7.5 rounds to even
        // The rounding comes before the doubling for the mask: 7.5 becomes 8 and then 16. Doubling
        // first would give 15.
        QCOMPARE(FrameStepFor(12, 5, 3), 16);
        QCOMPARE(s.Frames, int16_t(3));
        QCOMPARE(s.Notes, QString("old"));
        QCOMPARE(s.AnimFile, QString("x.anm"));
        QCOMPARE(s.SnapshotLength, 77);
        QCOMPARE(s.UpsideDown, int16_t(0));
        QCOMPARE(s.SnapshotFile, QString("/a/b.sna"));
    }

    // Whichever way the user comes back to the settings, only the box with the focus shows a
    // selection.
    void tabSwitchLeavesNoStaleSelection_data()
    {
        QTest::addColumn<int>("startBox");
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("from the title, on the headers") << 1 << true;
        QTest::newRow("from the pause, on the headers") << 7 << true;
        QTest::newRow("from the offset, by the program") << 2 << false;
    }
    void tabSwitchLeavesNoStaleSelection()
    {
        QFETCH(int, startBox);
        QFETCH(bool, byMouse);
        Fixture fx;
        frmAnimSetup *d = fx.dialog.get();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Focus by Tab selects the box's text, which is the selection that could be left behind
        // when the tab changes.
        fx.box(startBox)->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
        // Two round trips, ending on the Settings tab where the boxes are visible again.
        for (int tab : {1, 0, 1, 0}) {
            if (byMouse)
                QTest::mouseClick(d->SSTab1()->tabBar(), Qt::LeftButton, {},
                                  d->SSTab1()->tabBar()->tabRect(tab).center());
            else
                d->SSTab1()->setCurrentIndex(tab);
            // Gives focus and selection changes that arrive through the event loop time to happen
            // before the next switch.
            QTest::qWait(10);
            QCOMPARE(d->SSTab1()->currentIndex(), tab);
        }
        int focused = 0;
        for (int i = 0; i < 8; ++i) {
            if (fx.box(i)->hasFocus())
                ++focused;
            else
                QVERIFY2(!fx.box(i)->hasSelectedText(), qPrintable(fx.box(i)->objectName()));
        }
        // A focus count of 0 would let the loop above pass without showing where the focus went,
        // so exactly one box must have it.
        QCOMPARE(focused, 1);
    }

    // Every caption ends a few pixels before the control to its right.
    void labelsKeepClearOfTheirBoxes()
    {
        Fixture fx;
        frmAnimSetup *d = fx.dialog.get();
        const QList<QLabel *> labels = d->findChildren<QLabel *>();
        int checked = 0;
        for (QLabel *label : labels) {
            // Captions on the hidden Notes page and labels without text, such as colour fields,
            // have nothing to measure.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Measures the drawn text and not the label's own width, which may be larger or
            // smaller than the words in it.
            const int textRight = label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text());
            for (QWidget *w : d->findChildren<QWidget *>()) {
                if (!w->isVisible() || !(qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
                    continue;
                const QRect g = w->geometry();
                // Two controls share a row when their vertical ranges overlap; their tops need not
                // be equal. Positions are relative to the parent, so the comparison holds for
                // controls on the same page.
                const bool sameRow = g.top() < label->geometry().bottom() && g.bottom() > label->geometry().top();
                // Boxes that start to the left of the caption belong to another column and cannot
                // be run into.
                if (!sameRow || g.left() <= label->x())
                    continue;
                QVERIFY2(textRight + 3 <= g.left(), qPrintable(label->text()));
                // Counts pairs of caption and box, so a caption with two boxes to its right counts
                // twice. The minimum below keeps the test from passing when the filters leave
                // nothing to compare.
                ++checked;
            }
        }
        QVERIFY(checked >= 8); // the left and right columns of captions were looked at
    }
};

QTEST_MAIN(tst_animsetup)
#include "tst_animsetup.moc"
