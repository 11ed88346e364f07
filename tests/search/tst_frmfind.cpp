// SPDX-License-Identifier: GPL-3.0-or-later
// The find window and Guess width through the real menus and widgets: where the view
// goes, what the status bar says, and what bad input shows.
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "app/Program.h"
#include "help/HelpPrompt.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "search/ui/frmFind.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QtTest>

// Drives the search commands as a user would and reads the outcome from the offset box, the status
// bar and the recorded prompts. Each test gets a program of its own: init builds the environment,
// starts the program and shows its frame, and cleanup takes it all down. A test then opens a
// window on bytes it has laid out itself, so the right offsets are known beforehand. Commands go
// through the frame's actions, while patterns and options are set on the find window, which the
// actions read as well.
class TestFrmFind : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    // A window on bytes, a 16 x 8 Graphics view from offset 0.
    frmSnapshot *open(const QByteArray &bytes)
    {
        // The default view has to be set before the window opens for the window to start with it.
        // At 16 pixels a line takes two bytes, which the offsets and net positions in the tests
        // rely on.
        DefaultGraphicsView(16, 8);
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("memory.raw"), bytes);
        // QVERIFY returns without a value, so it cannot be used in a function with a result. Null
        // is handed back for the caller to check.
        if (!w)
            return nullptr;
        // Lets the events queued by opening the window be handled before a test reads its widgets.
        QCoreApplication::processEvents();
        return w;
    }
    static void trigger(Command command) { TestFrame()->Action(command)->trigger(); }
    static QString status() { return TestFrame()->statusPanel(1)->text(); }
    // Reads the box and not the document, so it checks what the user sees. toInt gives 0 for text
    // that is no number.
    static int offset(frmSnapshot *w) { return w->txtValue(0)->text().toInt(); }

private slots:
    void init()
    {
        // Runs before each test function and each of its data rows, so no pattern, option or
        // offset carries over from one to the next.
        m_env = new TestEnv;
        m_env->startProgram();
        TestFrame()->show();
    }
    void cleanup()
    {
        // QTest calls this after a failed test too, so the next init starts without an old
        // environment.
        delete m_env;
        m_env = nullptr;
    }

    void hexNextPreviousAndWrap()
    {
        // The zeros between the three copies cannot match the pattern, so 100, 4000 and 5990 are
        // the only hits.
        QByteArray bytes(6000, '\0');
        for (int at : {100, 4000, 5990})
            bytes.replace(at, 4, QByteArray::fromHex("3c42ff81"));
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        trigger(Command::Find);
        frmFind &find = frmFind::Instance(TestFrame());
        QVERIFY(find.isVisible());
        QVERIFY(!find.isModal());
        QTest::keyClicks(find.txtPattern(), QStringLiteral("3C 42 ?? 81"));
        QTest::mouseClick(find.cmdFind(0), Qt::LeftButton);
        QCOMPARE(offset(w), 100);
        QCOMPARE(status(), QStringLiteral("Found at 100"));
        // The document's offset must have moved along with the text in the box.
        QCOMPARE(w->GetOffset(), 100);
        trigger(Command::FindNext);
        QCOMPARE(offset(w), 4000);
        trigger(Command::FindNext);
        QCOMPARE(offset(w), 5990);
        // The view stands on the last copy at 5990, so the search starts over and the status bar
        // has to say so.
        trigger(Command::FindNext);
        QCOMPARE(offset(w), 100);
        QCOMPARE(status(), QStringLiteral("Found at 100 (wrapped around to the start)"));
        // From the first copy, going back wraps the other way, to the end.
        trigger(Command::FindPrevious);
        QCOMPARE(offset(w), 5990);
        QCOMPARE(status(), QStringLiteral("Found at 5990 (wrapped around to the end)"));
        QTest::mouseClick(find.cmdFind(1), Qt::LeftButton);
        QCOMPARE(offset(w), 4000);
        QCOMPARE(status(), QStringLiteral("Found at 4000"));
        // Hits and wraps are told in the status bar alone, without a message box to click away.
        QVERIFY(m_env->prompts.asked.isEmpty());

        // The menu command must take up the changed text without a press of a button in the find
        // window. A search without a hit leaves the view at 4000.
        find.txtPattern()->setText(QStringLiteral("DE AD"));
        trigger(Command::FindNext);
        QCOMPARE(status(), QStringLiteral("Not found"));
        QCOMPARE(offset(w), 4000);
        QTest::mouseClick(find.cmdFind(2), Qt::LeftButton);
        QVERIFY(!find.isVisible());
    }

    void textWithBit7Ending()
    {
        QByteArray bytes(300, '\0');
        // The first copy has bit 7 set on its last letter, T being 54 hex and so D4 here. The
        // second, at 200, is plain.
        bytes.replace(50, 5, QByteArray("PRIN") + char('T' | 0x80));
        bytes.replace(200, 5, QByteArray("PRINT"));
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        frmFind &find = frmFind::Instance(TestFrame());
        find.ShowFind();
        QTest::mouseClick(find.optKind(1), Qt::LeftButton);
        QVERIFY(find.chkBit7()->isEnabled());
        find.txtPattern()->setText(QStringLiteral("PRINT"));
        // The box for bit 7 has not been touched yet, so the hit at 50 also shows that it starts
        // out checked.
        trigger(Command::FindNext);
        QCOMPARE(offset(w), 50);
        find.chkBit7()->setChecked(false);
        // Nothing lies before 50, so going back wraps to the plain copy at 200.
        trigger(Command::FindPrevious);
        QCOMPARE(offset(w), 200);
        QCOMPARE(status(), QStringLiteral("Found at 200 (wrapped around to the end)"));
    }

    void badPatterns_data()
    {
        // The kind is the index of the option button: 0 for hex bytes, 1 for text, 2 for the
        // selection.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        QTest::newRow("odd digits") << 0 << "3C 4" << "Odd number of hex digits: each byte takes two";
        // The letter is a Latin-1 character, so it is refused for not being a hex digit and not
        // for its encoding.
        QTest::newRow("not hex") << 0 << "3C \u00e9" << "Hex bytes are the digits 0 to 9 and A to F, with ?? for any byte";
        // The test's file is 16 bytes long, so 17 characters are the shortest pattern that cannot
        // fit.
        QTest::newRow("longer than the file") << 1 << QString(17, QLatin1Char('x'))
                                              << "The pattern is longer than the file: 17 bytes, the file 16";
        QTest::newRow("not Latin-1") << 1 << "\u20ac" << "The text takes Latin-1 characters only, not \"\u20ac\"";
        // A newly opened window has no net, so no setup is needed for this row.
        QTest::newRow("no net") << 2 << "" << "There is no selection to search for";
    }
    void badPatterns()
    {
        QFETCH(int, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        frmSnapshot *w = open(QByteArray(16, '\x11'));
        QVERIFY(w);
        // With an offset other than 0, a view that was wrongly sent back to the start would show
        // up in the check below.
        w->txtValue(0)->setText(QStringLiteral("3"));
        frmFind &find = frmFind::Instance(TestFrame());
        find.ShowFind();
        find.optKind(kind)->setChecked(true);
        find.txtPattern()->setText(pattern);
        // Bad input is reported in a prompt only, so the text of the status bar must outlast it.
        const QString before = status();
        QTest::mouseClick(find.cmdFind(0), Qt::LeftButton);
        QCOMPARE(m_env->prompts.lastTitle(), QStringLiteral("Find"));
        QCOMPARE(m_env->prompts.lastText(), message);
        QCOMPARE(offset(w), 3);
        QCOMPARE(status(), before);
    }

    void emptyBoxShowsTheWindow()
    {
        frmSnapshot *w = open(QByteArray(64, '\0'));
        QVERIFY(w);
        QVERIFY(!frmFind::Instance(TestFrame()).isVisible());
        // With nothing to search for, the command opens the find window for the user to fill in.
        // It neither prompts nor moves the view.
        trigger(Command::FindNext);
        QVERIFY(frmFind::Instance(TestFrame()).isVisible());
        QVERIFY(m_env->prompts.asked.isEmpty());
        QCOMPARE(offset(w), 0);
    }

    void selectionFoundAgain_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::newRow("1:1") << 1 << false;
        QTest::newRow("4:1") << 3 << false;
        QTest::newRow("upside down, 2:1") << 2 << true;
    }
    void selectionFoundAgain()
    {
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        // A 16-pixel-wide shape of 3 lines at byte 4 (lines 2 to 4) and again at byte 301.
        const QByteArray shape = QByteArray::fromHex("3c0081427e18");
        // The second copy is at an odd offset, which is not a line start of the view from 0. The
        // search therefore has to go byte by byte and not line by line.
        QByteArray bytes(600, '\0');
        bytes.replace(4, 6, shape);
        bytes.replace(301, 6, shape);
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        w->SetZoom(int16_t(zoomIndex));
        if (upsideDown)
            w->SetFlip(1);
        // The net is measured in zoomed pixels, so rows and widths of the image are multiplied by
        // this factor.
        const int z = w->Document().GetZoomFactor();
        const int top = upsideDown ? 8 - 5 : 2; // image row of the net's top line
        w->Document().GetSelection().SetNet(NetShape{0, top * z, 16 * z, 3 * z, true});
        frmFind &find = frmFind::Instance(TestFrame());
        find.ShowFind();
        find.optKind(2)->setChecked(true);
        // The bytes come from the net, so the pattern box has no use here.
        QVERIFY(!find.txtPattern()->isEnabled());
        trigger(Command::FindNext);
        // The view starts at 0, yet the copy at 4 is passed over, because that is the selection
        // itself.
        QCOMPARE(status(), QStringLiteral("Found at 301"));
        QCOMPARE(offset(w), 301);
        // The net stands on the hit at the top left of the unflipped view.
        QVERIFY(w->Document().GetSelection().Net().Visible);
        // The hit fills the view's first three lines. Upside down these are the bottom rows 5 to
        // 7, so at 2:1 the net is placed 10 pixels down.
        const int placedTop = upsideDown ? 8 - 3 : 0;
        QCOMPARE(w->Document().GetSelection().Net().Rect(),
                 QRect(0, placedTop * z, 16 * z, 3 * z));
        // The placed net is a real selection, so the commands that need one must be enabled.
        QVERIFY(TestFrame()->Action(Command::Copy)->isEnabled());
        // From there the next is the first copy again, as a wrap.
        trigger(Command::FindNext);
        QCOMPARE(status(), QStringLiteral("Found at 4 (wrapped around to the start)"));
        QCOMPARE(offset(w), 4);
    }

    void guessWidth()
    {
        // A 24-pixel sprite whose rows change a pixel at a time, at 1000 among random bytes.
        QRandomGenerator rng(9);
        QByteArray bytes(4000, '\0');
        for (char &c : bytes)
            c = char(rng.bounded(256));
        QByteArray row = QByteArray::fromHex("5aa53c");
        // A row is stored first and then has one bit flipped, so neighbouring rows differ in
        // exactly one of 24 pixels. The 40 rows of 3 bytes cover 1000 to 1119.
        for (int r = 0; r < 40; ++r) {
            bytes.replace(1000 + 3 * r, 3, row);
            const int k = int(rng.bounded(3));
            row[k] = char(row[k] ^ (1 << rng.bounded(8)));
        }
        frmSnapshot *w = open(bytes);
        QVERIFY(w);
        // The guess is made from the offset in the box, so it has to stand on the sprite and not
        // in the noise before it.
        w->txtValue(0)->setText(QStringLiteral("1000"));
        trigger(Command::GuessWidth);
        QCOMPARE(w->GetWidth(), 24);
        QCOMPARE(w->txtValue(1)->text(), QStringLiteral("24"));
        // Only the winning width is fixed. The runners-up depend on the noise, so just their form
        // is checked, and their scores may be negative.
        QVERIFY2(QRegularExpression(QStringLiteral("^Width 24 \\(score 0\\.\\d{3}\\); runners-up \\d+ \\(-?\\d\\.\\d{3}\\), "
                                                   "\\d+ \\(-?\\d\\.\\d{3}\\)$"))
                     .match(status())
                     .hasMatch(),
                 qPrintable(status()));

        // Only the file's last byte is left from here. The guess must be refused and the width
        // from before kept.
        w->txtValue(0)->setText(QStringLiteral("3999"));
        trigger(Command::GuessWidth);
        QCOMPARE(status(), QStringLiteral("Too few bytes after the offset to guess a width"));
        QCOMPARE(w->GetWidth(), 24);
    }

    void commandsNeedASnapshot()
    {
        const Command commands[] = {Command::Find, Command::FindNext, Command::FindPrevious, Command::GuessWidth};
        // No window has been opened yet, so each command must be disabled. The same list is
        // checked again once a window is there.
        for (Command c : commands)
            QVERIFY2(!TestFrame()->Action(c)->isEnabled(), qPrintable(TestFrame()->Action(c)->objectName()));
        QVERIFY(open(QByteArray(64, '\0')));
        for (Command c : commands)
            QVERIFY2(TestFrame()->Action(c)->isEnabled(), qPrintable(TestFrame()->Action(c)->objectName()));
    }

    void noShortcutTakenTwice()
    {
        QHash<QString, QAction *> owner;
        const QList<QAction *> actions = TestFrame()->findChildren<QAction *>();
        for (QAction *a : actions) {
            // The portable form names the keys alike on every platform and in every language, so
            // the texts can be compared and looked up.
            const QString key = a->shortcut().toString(QKeySequence::PortableText);
            // Actions without a shortcut all give an empty text and would otherwise clash with
            // each other.
            if (key.isEmpty())
                continue;
            // value() gives null for a key not seen before, so contains() is asked first to keep
            // objectName() from being called on null.
            const QString before = owner.contains(key) ? owner.value(key)->objectName() : QString();
            QVERIFY2(!owner.contains(key), qPrintable(key + QStringLiteral(": ") + before + QStringLiteral(" and ") + a->objectName()));
            owner.insert(key, a);
        }
        // Two known keys show that the loop did collect the actions, as an empty list would pass
        // it too.
        QCOMPARE(owner.value(QStringLiteral("Ctrl+F")), TestFrame()->Action(Command::Find));
        QCOMPARE(owner.value(QStringLiteral("Ctrl+Shift+W")), TestFrame()->Action(Command::GuessWidth));
    }

    void everyControlReportsItsHelpId()
    {
        QList<int> ids;
        // The observer holds a reference to the local list, so it must be taken off before this
        // function ends, as the last line does.
        SetHelpIdObserver([&ids](int32_t id) { ids << id; });
        QVERIFY(open(QByteArray(64, '\0')));
        frmFind &find = frmFind::Instance(TestFrame());
        find.ShowFind();
        // Pointer and focus events reach the controls only when the window is on the screen and
        // active.
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        find.activateWindow();
        // The order matters: the ids are counted up from 231 along this list, to 238 for the last
        // button.
        QWidget *controls[] = {find.optKind(0), find.optKind(1), find.optKind(2), find.txtPattern(),
                               find.chkBit7(), find.cmdFind(0), find.cmdFind(1), find.cmdFind(2)};
        find.optKind(1)->setChecked(true); // every control enabled
        int expected = 231;
        QWindow *window = find.windowHandle();
        QVERIFY(window);
        for (QWidget *c : controls) {
            // A real move of the pointer, from one pixel away.
            const QPoint at = c->mapTo(&find, c->rect().center());
            QTest::mouseMove(window, at + QPoint(1, 1));
            QCoreApplication::processEvents();
            // Drops the ids reported while the pointer was on its way, so that only the one-pixel
            // move is judged.
            ids.clear();
            QTest::mouseMove(window, at);
            QCoreApplication::processEvents();
            // The last id reported must be the control's own.
            QVERIFY2(!ids.isEmpty() && ids.last() == expected, qPrintable(c->objectName()));
            // And on taking the focus.
            ids.clear();
            c->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QVERIFY2(ids.contains(expected), qPrintable(c->objectName()));
            // Every id has its prompt in the help file.
            QVERIFY2(LookUpHelpText(expected, QStringLiteral(VYR_SOURCE_DIR "/resources")) != HelpNotFound,
                     qPrintable(c->objectName()));
            ++expected;
        }
        SetHelpIdObserver({});
    }
};

// The tests use real widgets, so this main function creates a QApplication first.
QTEST_MAIN(TestFrmFind)
#include "tst_frmfind.moc"
