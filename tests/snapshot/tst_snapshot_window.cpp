// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnv.h"

#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "help/HelpPrompt.h"
#include "snapshot/ui/frmSnapshot.h"
#include "snapshot/ViewAddressing.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

// Opens a file in a snapshot window of the test's frame; null when Launch refused it.
static frmSnapshot *Open(TestEnv &env, const QString &path, const QString &title = QString())
{
    // Boxes must take focus and key events, and the layout must be real, so the frame is shown
    // before a window opens in it. It is shown once and left visible for later calls.
    if (TestFrame() && !TestFrame()->isVisible())
        TestFrame()->show();
    // The window is created on the heap with the frame as parent. After a successful Launch it
    // lives on in the frame, while a refused one deletes itself, so nothing here calls delete.
    auto *w = new frmSnapshot(TestFrame());
    const bool ok = w->Launch(path, title.isEmpty() ? FileTitleOf(path) : title);
    // A refused window goes through a deferred delete, which would otherwise wait for an event
    // loop. Sending those events now means w may already dangle here, so the result is kept in ok
    // and w is not touched when it is false.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Q_UNUSED(env);
    return ok ? w : nullptr;
}

// Replaces a box's content with real key events, so the window handles each key as it would a
// user's. The first key overwrites the selection and the rest append. Intermediate values
// therefore take effect too: "600" is seen as 6, then 60, then 600.
static void Type(QLineEdit *box, const QString &keys)
{
    box->setFocus();
    box->selectAll();
    // keyClicks sends nothing for an empty string, so clearing the box needs a key that deletes
    // the selection.
    if (keys.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, keys);
}


// The thumb sits where the offset puts it on the track.
static void CheckThumb(frmSnapshot *w)
{
    // The thumb's top can travel the bar's height less 48 pixels, starting 16 below the bar's top.
    // With a height of 348 the range is 300, and offset 24576 of 49152 puts the thumb at 16 + 150
    // = 166 below the bar's top. The division truncates, so the window must round the same way.
    // The product is taken in 64 bits because a large offset times the range can pass 32, and the
    // length is not zero because Launch refuses empty files.
    const int range = w->scrAddr()->height() - 48;
    const int expect = w->scrAddr()->y() + 16 + int(int64_t(w->GetOffset()) * range / w->GetFileLength());
    QCOMPARE(w->cmdScroll()->y(), expect);
    QCOMPARE(w->cmdScroll()->x(), w->scrAddr()->x());
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows that
// QFETCH reads by column name. Each test builds its own TestEnv and calls startProgram before
// opening windows. Settings in g_Config that a test needs are put in place between startProgram
// and Open, because Launch reads the defaults. Boxes, spinners and captions share one index: 0
// offset, 1 width, 2 lines, 3 columns.
class tst_snapshot_window : public QObject {
    Q_OBJECT
private slots:
    // The starting offset is held to the last byte of the file: 500 and 70000 both become 499 for
    // 500 bytes, and a file of one byte leaves only offset 0.
    void launchTakesTheDefaults_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("defaultOffset");
        QTest::addColumn<int>("offset");
        QTest::newRow("offset inside") << 49179 << 16384 << 16384;
        QTest::newRow("offset at the end") << 500 << 500 << 499;
        QTest::newRow("offset beyond") << 500 << 70000 << 499;
        QTest::newRow("one byte") << 1 << 0 << 0;
    }
    void launchTakesTheDefaults()
    {
        QFETCH(int, length);
        QFETCH(int, defaultOffset);
        QFETCH(int, offset);
        TestEnv env;
        env.startProgram();
        g_Config.DefaultOffset = defaultOffset;
        // These must be set before Open, since they are read at launch. The checks below expect
        // them both in the getters and in the boxes.
        g_Config.DefaultWidth = 128;
        g_Config.DefaultLines = 64;
        g_Config.DefaultColumns = 2;
        g_Config.DefaultAttribute = 71;
        frmSnapshot *w = Open(env, env.writeFile("Game.SNA", CountingBytes(length)));
        QVERIFY(w);
        QCOMPARE(w->GetOffset(), offset);
        QCOMPARE(w->GetWidth(), int16_t(128));
        QCOMPARE(w->GetLines(), int16_t(64));
        QCOMPARE(w->GetColumns(), int16_t(2));
        QCOMPARE(w->GetAttribute(), int16_t(71));
        QCOMPARE(w->GetMode(), int16_t(0));
        QCOMPARE(w->GetZoom(), int16_t(1));
        QCOMPARE(w->GetUpsideDown(), int16_t(0));
        QVERIFY(!w->GetFlip());
        QVERIFY(!w->GetChanged());
        // The upper bound for the offset depends on the file, so it is set per window: the index
        // of the last byte, not the length.
        QCOMPARE(w->Tables().ValueMax[0], length - 1);
        QCOMPARE(w->txtValue(0)->text(), QString::number(offset));
        QCOMPARE(w->txtValue(1)->text(), QString("128"));
        QCOMPARE(w->txtValue(2)->text(), QString("64"));
        QCOMPARE(w->txtValue(3)->text(), QString("2"));
        QCOMPARE(w->statusPanel(2)->text(), QString::number(length) + " bytes");
        QCOMPARE(w->statusPanel(3)->text(), QString("1x"));
        // Columns stand side by side, so the picture is 128 x 2 = 256 pixels wide and 64 lines
        // high at 1x.
        QCOMPARE(w->picImage()->size(), QSize(256, 64));
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 1);
        // The frame's panel shows the title in lower case, though the file was written as
        // Game.SNA.
        QCOMPARE(TestFrame()->statusPanel(1)->text(), QString("game.sna"));
        QCOMPARE(TestFrame()->mdiArea()->activeSubWindow(), w->subWindow());
    }

    // Display names are lower-cased and cut, to 100 characters for the path and 40 for the title,
    // while the real path keeps its case and full length. Mixing them up would make a save miss
    // the file on a case-sensitive file system.
    void namesAreLowerCasedAndCut()
    {
        TestEnv env;
        env.startProgram();
        // The folder name alone has 120 characters, so the path passes the limit of 100 whatever
        // directory the test runs in. The title has 1 + 50 + 4 = 55, past its limit of 40.
        const QString folder = QString("Deep/") + QString(120, QChar('D'));
        const QString title = QString("A") + QString(50, QChar('b')) + ".SNA";
        const QString path = env.writeFile(folder + "/" + title, CountingBytes(10));
        frmSnapshot *w = Open(env, path, title);
        QVERIFY(w);
        QCOMPARE(w->GetFilename(), path.toLower().left(100));
        QCOMPARE(w->statusPanel(1)->text(), path.toLower().left(100));
        QCOMPARE(w->GetFileTitle(), title.toLower().left(40));
        // windowTitle returns the raw text, with Qt's [*] placeholder still in it. Qt shows a mark
        // there while the window is flagged as modified.
        QCOMPARE(w->subWindow()->windowTitle(), title.toLower().left(40) + "[*]");
        QCOMPARE(w->GetRealPath(), path); // what save writes through
        // The panel's tip holds the whole path, uncut.
        QCOMPARE(w->statusPanel(1)->toolTip(), "Full path of snapshot file\n" + path);
    }

    // The path asked for differs from the file's only in case. Launch must find the existing name
    // and keep it as the real path, or a later save would create a second file where case matters.
    void launchFindsANameWhateverItsCase()
    {
        TestEnv env;
        env.startProgram();
        const QString real = env.writeFile("Games/Jet.SNA", CountingBytes(300));
        frmSnapshot *w = Open(env, env.path("games/jet.sna"));
        QVERIFY(w);
        QCOMPARE(w->GetRealPath(), real);
        QCOMPARE(w->GetFileLength(), 300);
    }

    // Each row gives the end of the expected message and its icon. Only the end is compared,
    // because the text in front of it can vary with the path.
    void launchRefusesWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("missing") << "missing" << "File not found!" << int(Prompter::Icon::Information);
        QTest::newRow("empty") << "empty" << " is empty: it has no bytes to show." << int(Prompter::Icon::Exclamation);
        QTest::newRow("folder") << "folder" << " is a folder, not a file." << int(Prompter::Icon::Exclamation);
    }
    void launchRefusesWhatItCannotShow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, icon);
        TestEnv env;
        env.startProgram();
        // For the "missing" row nothing is created at this path. The other rows put an empty file
        // or a folder there.
        QString path = env.path("x.sna");
        if (kind == "empty")
            path = env.writeFile("x.sna", QByteArray());
        else if (kind == "folder")
            QDir().mkpath(path);
        // Open would hand back only null here, so the test makes the window itself. The QPointer
        // turns null when the window is destroyed, which is how the self-deletion is observed.
        QPointer<frmSnapshot> w = new frmSnapshot(TestFrame());
        QVERIFY(!w->Launch(path, "x.sna"));
        // Without this the refused window would still exist, waiting for its deferred delete, and
        // the checks on the pointer and on the frame's window list would come too early.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Open file"));
        QVERIFY2(env.prompts.lastText().endsWith(text), qPrintable(env.prompts.lastText()));
        QCOMPARE(int(env.prompts.asked.last().icon), icon);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 0);
        QVERIFY(TestFrame()->mdiArea()->subWindowList().isEmpty());
        // Override cursors form a stack in Qt. A refusal that left one pushed would keep it
        // showing over the whole application.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // ---- Value boxes ---------------------------------------------------------------

    void typingIntoTheBoxes_data()
    {
        // An empty message means that no prompt may appear. The shown text and the value are
        // separate columns because they can differ, as when the lines box is cleared.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // The keys give 7, 70 and 700. Only 700 passes the last offset, 499, so there is one
        // prompt and the box is set to the nearest bound.
        QTest::newRow("offset beyond the file") << 0 << "700" << "499" << 499 << "Offset must be between 0 and 499!";
        QTest::newRow("offset inside") << 0 << "123" << "123" << 123 << "";
        // Characters other than digits are dropped without a prompt, so "1a-.2" leaves 1 and 2,
        // which is 12.
        QTest::newRow("offset letters") << 0 << "1a-.2" << "12" << 12 << "";
        // A cleared box stays empty so that a new number can be typed, while the value behind it
        // falls to 1.
        QTest::newRow("lines cleared") << 2 << "" << "" << 1 << "";
        // Unlike an empty box, a typed 0 is a fault: it prompts, and the box is rewritten to the
        // lower bound.
        QTest::newRow("lines 0") << 2 << "0" << "1" << 1 << "Lines must be between 1 and 512!";
        QTest::newRow("lines 600") << 2 << "600" << "512" << 512 << "Lines must be between 1 and 512!";
        QTest::newRow("columns 17") << 3 << "17" << "16" << 16 << "Columns must be between 1 and 16!";
        // Width is not held to a range when typed, so both 999 and 0 are taken as they stand and
        // no prompt appears.
        QTest::newRow("width no bounds") << 1 << "999" << "999" << 999 << "";
        QTest::newRow("width 0") << 1 << "0" << "0" << 0 << "";
    }
    void typingIntoTheBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, value);
        QFETCH(QString, message);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(500)));
        QVERIFY(w);
        // Drops anything asked so far, so that the count below covers the typing alone.
        env.prompts.clear();
        Type(w->txtValue(box), keys);
        QCOMPARE(w->txtValue(box)->text(), shown);
        // The order follows the box index, so got[box] is the value behind the box that was typed
        // into.
        const int got[4] = {w->GetOffset(), w->GetWidth(), w->GetLines(), w->GetColumns()};
        QCOMPARE(got[box], value);
        if (message.isEmpty()) {
            QVERIFY2(env.prompts.asked.isEmpty(), qPrintable(env.prompts.lastText()));
        } else {
            // Typing "600" passes through "60", which is in range: the fault is the last key's.
            QCOMPARE(env.prompts.asked.size(), 1);
            QCOMPARE(env.prompts.lastText(), message);
            QCOMPARE(env.prompts.lastTitle(), QString("Snapshot"));
            QCOMPARE(int(env.prompts.asked.last().icon), int(Prompter::Icon::Exclamation));
            // The corrected text leaves the cursor at its end, so the user can go on typing or
            // deleting from there.
            QCOMPARE(w->txtValue(box)->cursorPosition(), shown.length());
        }
        // The picture must follow the value that was finally accepted, in the rejected rows as
        // well and for a width of 0.
        QCOMPARE(w->picImage()->size(), ZoomedPictureSize(w->Document().View()));
    }

    // Typing is limited to six digits for the offset, three for the width and two for the columns,
    // and further keys are ignored. The file has 2000000 bytes, so six digits cannot be out of
    // range and seven are needed to show its last offset.
    void boxesTakeTheirNumberOfDigits()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", QByteArray(2000000, '\0')));
        QVERIFY(w);
        Type(w->txtValue(0), "12345678");
        QCOMPARE(w->txtValue(0)->text(), QString("123456"));
        Type(w->txtValue(1), "1234");
        QCOMPARE(w->txtValue(1)->text(), QString("123"));
        Type(w->txtValue(3), "123");
        QCOMPARE(w->txtValue(3)->text(), QString("12"));
        // The program itself writes longer numbers: the limit is for typing only.
        w->scrAddr()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // Enough page steps to run past the end of the file from 123456. Once at the last byte,
        // further steps must leave the offset there.
        for (int k = 0; k < 1000; ++k)
            w->scrAddr()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(w->GetOffset(), 1999999);
        QCOMPARE(w->txtValue(0)->text(), QString("1999999"));
    }

    // In text mode the boxes ignore both inserting and deleting keys, yet stepping through the
    // spinners stays possible. The keys are sent one kind at a time because each reaches the text
    // by a different route.
    void textModeRefusesAllTyping()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(5000)));
        QVERIFY(w);
        w->SetMode(2, 1);
        for (int i = 0; i < 4; ++i) {
            const QString before = w->txtValue(i)->text();
            QLineEdit *box = w->txtValue(i);
            box->setFocus();
            // With the cursor at the end and nothing selected, Backspace has a character to
            // remove. Home then moves to the start so that Delete has one as well; otherwise the
            // unchanged text would prove nothing.
            box->setCursorPosition(box->text().length());
            QTest::keyClicks(box, "12");
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Delete);
            QCOMPARE(box->text(), before);
        }
        // The spinners still work.
        w->scrValue(0)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(w->GetOffset(), 1);
    }

    void focusSelectsTheWholeBox()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(5000)));
        QVERIFY(w);
        // Keyboard focus is delivered only inside an active window, so the frame is activated
        // first.
        TestFrame()->activateWindow();
        w->txtValue(1)->setFocus(Qt::TabFocusReason);
        // Activation and focus may arrive through the event loop, so the check polls instead of
        // comparing once. 256 is the width the window launched with.
        QTRY_COMPARE(w->txtValue(1)->selectedText(), QString("256"));
    }

    // ---- Spinners ----------------------------------------------------------------------

    void spinners_data()
    {
        // Offset and columns step by 1, width and lines by 8. A step that would leave the
        // spinner's bounds ends on the bound.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("result");
        const int down = QAbstractSlider::SliderSingleStepSub, up = QAbstractSlider::SliderSingleStepAdd;
        QTest::newRow("offset 0 left") << 0 << "0" << down << "0";
        QTest::newRow("offset end right") << 0 << "499" << up << "499";
        QTest::newRow("offset right") << 0 << "10" << up << "11";
        // 3 - 8 is below the spinner's lower bound, so the result is 8, larger than the start. The
        // step right gives 3 + 8 = 11: values are not rounded to a multiple of 8. Typing may go as
        // low as 1, so the spinner's bounds are narrower than the box's.
        QTest::newRow("lines 3 left") << 2 << "3" << down << "8";
        QTest::newRow("lines 3 right") << 2 << "3" << up << "11";
        // 256 is the spinner's upper bound for the width, although typing accepts more.
        QTest::newRow("width 256 right") << 1 << "256" << up << "256";
        QTest::newRow("width 8 left") << 1 << "8" << down << "8";
        QTest::newRow("width 64 left") << 1 << "64" << down << "56";
        QTest::newRow("columns 16 right") << 3 << "16" << up << "16";
        QTest::newRow("columns 1 left") << 3 << "1" << down << "1";
        // A click in the bar's groove counts as one ordinary step, not a larger one.
        QTest::newRow("columns page up") << 3 << "2" << int(QAbstractSlider::SliderPageStepAdd) << "3";
    }
    void spinners()
    {
        QFETCH(int, box);
        QFETCH(QString, start);
        QFETCH(int, action);
        QFETCH(QString, result);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(500)));
        QVERIFY(w);
        Type(w->txtValue(box), start);
        w->scrValue(box)->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(w->txtValue(box)->text(), result);
        // The bar serves only as a pair of arrows. It goes back to its middle value, 5, after each
        // action; resting at an end, it would have no room left to report the next step that way.
        QCOMPARE(w->scrValue(box)->value(), 5);
        const int got[4] = {w->GetOffset(), w->GetWidth(), w->GetLines(), w->GetColumns()};
        QCOMPARE(QString::number(got[box]), result);
    }

    // Goes through real mouse clicks, where the test above triggers the actions directly. The
    // points lie 3 pixels from the right edge and 2 from the left, within the arrows. From the 192
    // lines at launch the count goes to 200 and back to 192.
    void spinnerArrowClicks()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(500)));
        QVERIFY(w);
        QScrollBar *bar = w->scrValue(2);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
        QCOMPARE(w->GetLines(), int16_t(200));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
        QCOMPARE(w->GetLines(), int16_t(192));
        QCOMPARE(bar->value(), 5);
    }

    // ---- Address scroll bar ---------------------------------------------------------------

    void scrollBarSteps_data()
    {
        // The view is 256 pixels wide with one column, so a line is 32 bytes. SmallChange is a
        // number of lines, whereas LargeChange divides the number of lines shown.
        QTest::addColumn<int>("smallChange");
        QTest::addColumn<int>("largeChange");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("offset");
        // 2 lines x 32 bytes = 64, so 1000 becomes 1064.
        QTest::newRow("arrow down, 2 lines of 32 bytes") << 2 << 1 << 1000 << int(QAbstractSlider::SliderSingleStepAdd) << 1064;
        QTest::newRow("arrow up") << 2 << 1 << 1000 << int(QAbstractSlider::SliderSingleStepSub) << 936;
        // 192 lines / 4 = 48 lines, and 48 x 32 = 1536 bytes, so 1000 becomes 2536. The same step
        // upwards would pass the start of the file and stops at 0.
        QTest::newRow("page down, quarter of 192 lines") << 1 << 4 << 1000 << int(QAbstractSlider::SliderPageStepAdd) << 2536;
        QTest::newRow("page up stops at 0") << 1 << 4 << 1000 << int(QAbstractSlider::SliderPageStepSub) << 0;
        // At offset 20 of 49152 the thumb's place on the track truncates to 0, so the bar's own
        // value is already at its minimum and cannot fall. The step must still bring the offset
        // from 20 to 0.
        QTest::newRow("up at the top of the track") << 1 << 1 << 20 << int(QAbstractSlider::SliderSingleStepSub) << 0;
        // A divisor of 1 makes a page the full 192 lines, 6144 bytes. 49000 + 6144 passes the end,
        // so the offset stops at the last byte, 49151.
        QTest::newRow("down stops at the end") << 8 << 1 << 49000 << int(QAbstractSlider::SliderPageStepAdd) << 49151;
    }
    void scrollBarSteps()
    {
        QFETCH(int, smallChange);
        QFETCH(int, largeChange);
        QFETCH(int, start);
        QFETCH(int, action);
        QFETCH(int, offset);
        TestEnv env;
        env.startProgram();
        g_Config.SmallChange = int16_t(smallChange);
        g_Config.LargeChange = int16_t(largeChange);
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        Type(w->txtValue(0), QString::number(start));
        w->scrAddr()->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(w->GetOffset(), offset);
        QCOMPARE(w->txtValue(0)->text(), QString::number(offset));
        CheckThumb(w);
        // The bar's value is the thumb's distance in pixels from the top of the track, not a file
        // offset. The two must agree after each step, or the next one would start from a wrong
        // place.
        QCOMPARE(w->scrAddr()->value(), w->cmdScroll()->y() - w->scrAddr()->y() - 16);
    }

    void scrollBarKeysAndArrows()
    {
        TestEnv env;
        env.startProgram();
        g_Config.SmallChange = 2;
        g_Config.LargeChange = 4;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        QScrollBar *bar = w->scrAddr();
        // A click 4 pixels above the bar's lower end hits its down arrow: one small step of 2
        // lines x 32 bytes = 64.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
        QCOMPARE(w->GetOffset(), 64);
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_PageDown);
        // A page is 192 / 4 = 48 lines of 32 bytes, so 1536 is added to the 64. The Up key then
        // takes back one small step of 64.
        QCOMPARE(w->GetOffset(), 64 + 1536);
        QTest::keyClick(bar, Qt::Key_Up);
        QCOMPARE(w->GetOffset(), 1536);
    }

    void thumbDrag_data()
    {
        // dy is how far the mouse moves from where it gripped the thumb. Both rows overshoot the
        // track by far, so the thumb must stop at its end and the offset at the first or last
        // byte.
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("offset");
        QTest::newRow("far above the top") << -500 << 0;
        QTest::newRow("far below the bottom") << 2000 << 49151;
    }
    void thumbDrag()
    {
        QFETCH(int, dy);
        QFETCH(int, offset);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        // Starts the thumb away from both ends, so that a drag in either direction really moves
        // it. The last check of the test relies on this.
        Type(w->txtValue(0), "20000");
        w->scrAddr()->triggerAction(QAbstractSlider::SliderSingleStepAdd); // places the thumb
        QPushButton *thumb = w->cmdScroll();
        const int startTop = thumb->y();
        QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(8, 5));
        // The event is built by hand so that it carries the left button as held during the move,
        // which is what makes it a drag. Its local and global positions name the same point.
        QMouseEvent move(QEvent::MouseMove, QPointF(8, 5 + dy), thumb->mapToGlobal(QPointF(8, 5 + dy)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &move);
        QCOMPARE(w->GetOffset(), offset);
        // The lowest top position is the bar's height less 32, which is the track's start at 16
        // plus the range of height less 48 used in CheckThumb.
        const int top = w->scrAddr()->y() + 16, bottom = w->scrAddr()->y() + w->scrAddr()->height() - 32;
        QCOMPARE(thumb->y(), dy < 0 ? top : bottom);
        QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(8, 5 + dy));
        // After the release the bar's value has to match the thumb's new place, or the next arrow
        // step would work from the old one.
        QCOMPARE(w->scrAddr()->value(), thumb->y() - top);
        QVERIFY(startTop != thumb->y());
    }

    // The offset follows the distance dragged, not the pointer's position within the thumb.
    // Gripped at y 4 and moved to y 14, the thumb has travelled 10 pixels from offset 0. On a
    // range of 200 pixels that is 10 x 100000 / 200 = 5000.
    void thumbDragFollowsTheTrack()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(100000)));
        QVERIFY(w);
        QPushButton *thumb = w->cmdScroll();
        const int range = w->scrAddr()->height() - 48;
        QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(8, 4));
        QMouseEvent move(QEvent::MouseMove, QPointF(8, 14), thumb->mapToGlobal(QPointF(8, 14)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &move);
        QCOMPARE(w->GetOffset(), int(10LL * 100000 / range));
        QCOMPARE(w->txtValue(0)->text(), QString::number(w->GetOffset()));
    }

    // ---- Modes, zoom, flip -------------------------------------------------------------

    void screenModeFixesTheSize()
    {
        TestEnv env;
        env.startProgram();
        // The defaults differ from the screen's fixed 256 x 192 in one column, so each of the
        // three values must be seen to change.
        g_Config.DefaultWidth = 64;
        g_Config.DefaultLines = 20;
        g_Config.DefaultColumns = 4;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        w->SetMode(1, 1);
        QCOMPARE(w->GetWidth(), int16_t(256));
        QCOMPARE(w->GetLines(), int16_t(192));
        QCOMPARE(w->GetColumns(), int16_t(1));
        // The size is fixed in this mode, so width, lines and columns are locked in both box and
        // spinner. Offset, at index 0, stays usable.
        for (int i = 1; i < 4; ++i) {
            QVERIFY(!w->txtValue(i)->isEnabled());
            QVERIFY(!w->scrValue(i)->isEnabled());
        }
        QVERIFY(w->txtValue(0)->isEnabled());
        QCOMPARE(w->txtValue(1)->text(), QString("256"));
        QCOMPARE(w->txtValue(2)->text(), QString("192"));
        QCOMPARE(w->txtValue(3)->text(), QString("1"));
        // The boxes are rewritten by the mode change itself, and that must not raise the range
        // messages meant for typing.
        QVERIFY(env.prompts.asked.isEmpty());

        // Text mode straight after keeps Width and Lines disabled.
        w->SetMode(2, 1);
        QVERIFY(!w->txtValue(1)->isEnabled());
        QVERIFY(!w->scrValue(2)->isEnabled());
        QVERIFY(!w->txtValue(3)->isEnabled());

        // Going back to graphics mode unlocks the controls but does not restore the earlier width
        // of 64 or 20 lines: the screen's 256 and 192 remain.
        w->SetMode(0, 1);
        for (int i = 1; i < 4; ++i) {
            QVERIFY(w->txtValue(i)->isEnabled());
            QVERIFY(w->scrValue(i)->isEnabled());
        }
        QCOMPARE(w->GetWidth(), int16_t(256));
        QCOMPARE(w->GetLines(), int16_t(192));
        QCOMPARE(w->picImage()->size(), QSize(256, 192));
    }

    void textModeLines_data()
    {
        // Text cells are 8 lines high, so the number of lines is cut to a multiple of 8: 20
        // becomes 16. The result is at least one cell, so 7 becomes 8 rather than 0.
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("result");
        QTest::newRow("20") << 20 << 16;
        QTest::newRow("7") << 7 << 8;
        QTest::newRow("192") << 192 << 192;
    }
    void textModeLines()
    {
        QFETCH(int, lines);
        QFETCH(int, result);
        TestEnv env;
        env.startProgram();
        g_Config.DefaultColumns = 3;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        // The lines are typed before the mode changes, because text mode refuses typing.
        Type(w->txtValue(2), QString::number(lines));
        w->SetMode(2, 1);
        QCOMPARE(w->GetLines(), int16_t(result));
        QCOMPARE(w->txtValue(2)->text(), QString::number(result));
        QCOMPARE(w->txtValue(3)->text(), QString("1"));
        QCOMPARE(w->GetColumns(), int16_t(1));
        QVERIFY(!w->txtValue(3)->isEnabled());
        // Entered from graphics mode, text mode locks the columns but leaves the width enabled.
        // Entered from screen mode, the width stays locked, as screenModeFixesTheSize checks.
        QVERIFY(w->txtValue(1)->isEnabled());
    }

    void zoomScalesPictureAndNet()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        // The net is kept in zoomed picture pixels, so a zoom change must scale it or it would
        // cover other bytes. Zoom step 3 is 4x: 8, 4, 16, -6 becomes 32, 16, 64, -24. The negative
        // height has to keep its sign.
        w->Document().GetSelection().SetNet(NetShape{8, 4, 16, -6, true});
        w->SetZoom(3);
        QCOMPARE(w->picImage()->size(), QSize(1024, 768));
        QCOMPARE(w->statusPanel(3)->text(), QString("4x"));
        QCOMPARE(w->Document().GetSelection().Net().Left, 32);
        QCOMPARE(w->Document().GetSelection().Net().Top, 16);
        QCOMPARE(w->Document().GetSelection().Net().Width, 64);
        QCOMPARE(w->Document().GetSelection().Net().Height, -24);
        // Returning to 1x divides by the same factor, and the values come back exactly.
        w->SetZoom(1);
        QCOMPARE(w->picImage()->size(), QSize(256, 192));
        QCOMPARE(w->Document().GetSelection().Net().Left, 8);
        QCOMPARE(w->Document().GetSelection().Net().Height, -6);
        const char *const panel[] = {"1x", "2x", "4x", "8x", "16x"};
        // The zoom number is a step, not a factor: step z magnifies by 2 to the power z - 1, so
        // step 5 is 16x.
        for (int z = 1; z <= 5; ++z) {
            w->SetZoom(int16_t(z));
            QCOMPARE(w->statusPanel(3)->text(), QString(panel[z - 1]));
            QCOMPARE(w->GetZoom(), int16_t(z));
        }
    }

    // A picture may be at most 32767 pixels on a side. A change that would pass this is refused
    // with one message, and the window keeps its previous state, whether the change comes from the
    // zoom or from a box.
    void tooLargeAPictureIsRefused()
    {
        TestEnv env;
        env.startProgram();
        g_Config.DefaultColumns = 8;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        w->SetZoom(4); // 256 x 8 x 8 = 16384
        env.prompts.clear();
        QVERIFY(!w->SetZoom(5)); // 32768 wide: refused
        // The refused zoom must leave the number, the panel and the picture agreeing on the old
        // step.
        QCOMPARE(w->GetZoom(), int16_t(4));
        QCOMPARE(w->statusPanel(3)->text(), QString("8x"));
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(env.prompts.lastTitle(), QString("Snapshot"));
        QVERIFY(env.prompts.lastText().contains("32767"));
        env.prompts.clear();
        Type(w->txtValue(3), "16"); // "1" then "16": 16 columns at 8:1 refused
        // The key "1" was accepted, giving one column. The next key makes 16, and 256 x 16 x 8 =
        // 32768 is one too wide, so the window falls back to the last accepted value, 1, and not
        // to the 8 it had before the typing.
        QCOMPARE(w->GetColumns(), int16_t(1));
        QCOMPARE(w->txtValue(3)->text(), QString("1"));
        QCOMPARE(env.prompts.asked.size(), 1);
        QCOMPARE(w->picImage()->size(), QSize(256 * 8, 192 * 8));
    }

    void flipTakesAnyNonZero()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(100)));
        QVERIFY(w);
        // A flip is stored as 0 or 1 whatever non-zero number is passed, so code that compares it
        // with 1 can rely on that.
        w->SetFlip(-1);
        QCOMPARE(w->GetUpsideDown(), int16_t(1));
        QVERIFY(w->GetFlip());
        w->SetFlip(7);
        QCOMPARE(w->GetUpsideDown(), int16_t(1));
        w->SetFlip(0);
        QCOMPARE(w->GetUpsideDown(), int16_t(0));
    }

    void screenGuardMessage()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(100)));
        QVERIFY(w);
        // Setting the mode and lines on the document directly bypasses the window's SetMode, which
        // would force 192 lines. This makes the inconsistent state that ShowMem guards against:
        // screen mode with 100 lines.
        w->Document().SetMode(1);
        w->Document().SetLines(100);
        w->ShowMem();
        QCOMPARE(env.prompts.lastText(), QString("Oops!  I should never appear."));
        QCOMPARE(env.prompts.lastTitle(), AppName);
        QCOMPARE(int(env.prompts.asked.last().icon), int(Prompter::Icon::None));
    }

    // ---- Layout and status bar --------------------------------------------------------

    void layoutFollowsTheWindow()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        QMdiSubWindow *sub = w->subWindow();
        QCOMPARE(sub->size(), QSize(390, 294));
        // Asks for less than the smallest size allowed. The sub-window must settle on its minimum
        // instead of letting the layout reach negative widths.
        sub->resize(100, 50);
        QCoreApplication::processEvents();
        QCOMPARE(sub->size(), QSize(Px(4000), Px(3900)));

        sub->resize(400, 300);
        QCoreApplication::processEvents();
        // The layout is derived from the form's inner size, not the sub-window's outer size with
        // its border and title.
        const int S = w->width(), H = w->height();
        // With S = 392 the container is 270 wide and ends at x 278. The address bar starts at 392
        // - 110 = 282, which leaves a gap of 4 pixels. Both have the same top and height.
        QCOMPARE(w->picContainer()->geometry(), QRect(8, 8, S - 122, H - 38));
        QCOMPARE(w->scrAddr()->geometry(), QRect(S - 110, 8, 17, H - 38));
        const QRect before[] = {w->txtValue(0)->geometry(), w->scrValue(2)->geometry(), w->lblCaption(3)->geometry(),
                                w->cmdOptions()->geometry(), w->scrAddr()->geometry()};
        sub->resize(500, 300);
        QCoreApplication::processEvents();
        const QRect after[] = {w->txtValue(0)->geometry(), w->scrValue(2)->geometry(), w->lblCaption(3)->geometry(),
                               w->cmdOptions()->geometry(), w->scrAddr()->geometry()};
        // Widening by 100 pixels goes wholly to the picture's container. The controls to its right
        // keep their sizes and shift by exactly 100.
        QCOMPARE(w->picContainer()->width(), S - 122 + 100);
        for (size_t k = 0; k < std::size(before); ++k)
            QCOMPARE(after[k], before[k].translated(100, 0));
        QCOMPARE(w->txtValue(0)->geometry(), QRect(w->picContainer()->width() + 39, 24, 49, 19));
        QCOMPARE(w->cmdOptions()->y() + w->cmdOptions()->height(), w->scrAddr()->y() + w->scrAddr()->height());
        // The thumb is a separate button laid over the bar, so it has to be moved along with the
        // bar whenever the layout changes.
        CheckThumb(w);

        // Minimising gives the form a size with no room for the layout. After restoring, the
        // positions must again follow from the real size.
        sub->showMinimized();
        QCoreApplication::processEvents();
        sub->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(w->picContainer()->width(), w->width() - 122);
        CheckThumb(w);
    }

    void statusBarPanels()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        QCOMPARE(w->sbrSnapshot()->height(), 18);
        QCOMPARE(w->statusPanel(2)->width(), Px(2117));
        QCOMPARE(w->statusPanel(3)->width(), Px(794));
        QCOMPARE(w->statusPanel(4)->width(), Px(1058));
        QCOMPARE(w->statusPanel(1)->toolTip(), "Full path of snapshot file\n" + env.path("a.sna"));
        QCOMPARE(w->statusPanel(3)->toolTip(), QString("Current zoom.  Click here to adjust."));
        // The two colour buttons lie over panel 4, at 2 and 20 pixels from its left edge, so they
        // have to be placed from the panel's position.
        QCOMPARE(w->cmdColour(0)->x(), w->statusPanel(4)->x() + 2);
        QCOMPARE(w->cmdColour(1)->x(), w->statusPanel(4)->x() + 20);
        QCOMPARE(w->cmdColour(0)->y(), w->height() - 15);
    }

    void zoomPanelClicks_data()
    {
        // A left click on panel 3 zooms in one step and a right click zooms out, stopping at steps
        // 5 and 1. Other buttons and other panels leave the zoom alone.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("zoom");
        QTest::newRow("left up") << 2 << int(Qt::LeftButton) << 3 << 3;
        QTest::newRow("left at 16 stays") << 5 << int(Qt::LeftButton) << 3 << 5;
        QTest::newRow("right down") << 3 << int(Qt::RightButton) << 3 << 2;
        QTest::newRow("right at 1 stays") << 1 << int(Qt::RightButton) << 3 << 1;
        QTest::newRow("middle stays") << 3 << int(Qt::MiddleButton) << 3 << 3;
        QTest::newRow("panel 1 nothing") << 2 << int(Qt::LeftButton) << 1 << 2;
        QTest::newRow("panel 2 nothing") << 2 << int(Qt::LeftButton) << 2 << 2;
        QTest::newRow("panel 4 nothing") << 2 << int(Qt::LeftButton) << 4 << 2;
    }
    void zoomPanelClicks()
    {
        QFETCH(int, start);
        QFETCH(int, button);
        QFETCH(int, panel);
        QFETCH(int, zoom);
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        QVERIFY(w);
        w->SetZoom(int16_t(start));
        // Mark the picture so a redraw shows.
        w->picImage()->image().fill(Qt::red);
        QLabel *p = w->statusPanel(panel);
        // The click goes to the status bar itself, at the centre of the chosen panel's rectangle,
        // so the bar must work out from the position which panel was hit.
        QTest::mouseClick(w->sbrSnapshot(), Qt::MouseButton(button), {}, p->geometry().center() + QPoint(0, 1));
        QCOMPARE(w->GetZoom(), int16_t(zoom));
        QCOMPARE(w->statusPanel(3)->text(), QString::number(MagnificationOf(zoom)) + "x");
        const bool redrawn = w->picImage()->image().pixel(0, 0) != QColor(Qt::red).rgb();
        // A click on panel 3 redraws the picture even where the zoom cannot change, as at either
        // limit or with the middle button. Clicks on the other panels must leave the red mark
        // untouched.
        QCOMPARE(redrawn, panel == 3);
    }

    // ---- Documents ----------------------------------------------------------------------

    void twoWindowsOnOneFileAreIndependent()
    {
        TestEnv env;
        env.startProgram();
        const QString path = env.writeFile("a.sna", CountingBytes(1000));
        frmSnapshot *a = Open(env, path);
        frmSnapshot *b = Open(env, path);
        QVERIFY(a && b);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 2);
        // Sets the top bit of byte 5, which holds 5, giving 5 + 128 = 133 in the first window
        // only.
        QVERIFY(a->Document().WriteBit(5, 7, true));
        QCOMPARE(a->Document().ByteAt(5), uint8_t(5 | 128));
        QCOMPARE(b->Document().ByteAt(5), uint8_t(5));
        QVERIFY(a->GetChanged());
        QVERIFY(!b->GetChanged());
        Type(a->txtValue(0), "42");
        QCOMPARE(b->GetOffset(), 0);
    }

    void closing_data()
    {
        // The rows that expect no question still queue Cancel. Had the window asked after all,
        // that answer would have kept it open and failed the row.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("prompt");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("closes");
        QTest::newRow("unchanged") << false << 1 << int(Prompter::Answer::Cancel) << false << true;
        QTest::newRow("changed, prompt off") << true << 0 << int(Prompter::Answer::Cancel) << false << true;
        QTest::newRow("changed, No") << true << 1 << int(Prompter::Answer::No) << true << true;
        QTest::newRow("changed, Cancel") << true << 1 << int(Prompter::Answer::Cancel) << true << false;
        QTest::newRow("changed, Yes") << true << 1 << int(Prompter::Answer::Yes) << true << true;
    }
    void closing()
    {
        QFETCH(bool, changed);
        QFETCH(int, prompt);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, closes);
        TestEnv env;
        env.startProgram();
        g_Config.PromptToSave = int16_t(prompt);
        const QString path = env.writeFile("Dir/Game.SNA", CountingBytes(100));
        // A second window stays open on the same file, so the counts at the end tell the closing
        // of one window from the loss of both.
        frmSnapshot *keep = Open(env, path);
        QPointer<frmSnapshot> w = Open(env, path);
        QVERIFY(keep && w);
        if (changed)
            w->Document().WriteBit(0, 0, true);
        env.prompts.clear();
        // The question is asked from within close(), so its answer has to be queued beforehand.
        env.prompts.answers.enqueue(Prompter::Answer(answer));
        const bool closed = w->subWindow()->close();
        // The closed window is destroyed by a deferred delete. Sending it now lets the QPointer
        // show whether the window is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (answer == int(Prompter::Answer::Yes)) {
            // Yes closes only once the buffer is safely in the file; a failed save keeps the window.
            const bool saved = env.readFile("Dir/Game.SNA") != CountingBytes(100);
            QCOMPARE(closed, saved);
            closes = saved;
        }
        QCOMPARE(closed, closes);
        QCOMPARE(w.isNull(), closes);
        // Only the question itself: a save may add its own messages.
        QCOMPARE(!env.prompts.asked.isEmpty(), asks);
        // Saving may add messages after the question. Keeping only the first entry makes lastText
        // and lastTitle below refer to the question.
        if (asks)
            env.prompts.asked = {env.prompts.asked.first()};
        if (asks) {
            QCOMPARE(env.prompts.lastText(), "Save changes to " + path.toLower() + "?");
            QCOMPARE(env.prompts.lastTitle(), QString("Snapshot"));
            QCOMPARE(env.prompts.asked.last().buttons, Prompter::Buttons::YesNoCancel);
            QCOMPARE(int(env.prompts.asked.last().icon), int(Prompter::Icon::Question));
        }
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), closes ? 1 : 2);
        QCOMPARE(TestFrame()->mdiArea()->subWindowList().size(), closes ? 1 : 2);
    }

    // ---- The picture ---------------------------------------------------------------------

    // What the picture paints, wholly or in part, is the renderer's zoomed picture pixel for pixel.
    void pictureIsTheZoomedRendering_data()
    {
        // The rows cover modes 0 to 4 and zoom steps 1 to 5, with flips, several columns and a
        // width that is no multiple of 8, since each of these changes how picture pixels map to
        // bytes.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("flip");
        QTest::addColumn<int>("width");
        QTest::newRow("graphics 1:1") << 0 << 1 << 1 << 0 << 256;
        QTest::newRow("graphics 2:1, 3 columns, flipped") << 0 << 2 << 3 << 1 << 64;
        QTest::newRow("screen 4:1") << 1 << 3 << 1 << 0 << 256;
        QTest::newRow("text 8:1") << 2 << 4 << 1 << 0 << 40;
        QTest::newRow("line masks 16:1, 2 columns") << 3 << 5 << 2 << 1 << 24;
        QTest::newRow("byte masks 4:1, odd width") << 4 << 3 << 2 << 0 << 21;
    }
    void pictureIsTheZoomedRendering()
    {
        QFETCH(int, mode);
        QFETCH(int, zoom);
        QFETCH(int, columns);
        QFETCH(int, flip);
        QFETCH(int, width);
        TestEnv env;
        env.startProgram();
        g_Config.DefaultAttribute = 0x4A; // bright, red ink on blue paper
        g_Config.DefaultLines = 40;
        QByteArray bytes(9000, 0);
        // Neighbouring bytes differ (bytes 1, 2 and 3 are 73, 146 and 219), so a picture drawn
        // from a wrong address or in a wrong order is unlikely to match by chance.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 73) ^ (i >> 3));
        frmSnapshot *w = Open(env, env.writeFile("a.sna", bytes));
        QVERIFY(w);
        // Width and columns must be typed before SetMode: screen mode disables their boxes and
        // text mode refuses typing.
        Type(w->txtValue(0), "333");
        Type(w->txtValue(1), QString::number(width));
        Type(w->txtValue(3), QString::number(columns));
        w->SetMode(int16_t(mode), 1);
        w->SetZoom(int16_t(zoom));
        w->SetFlip(int16_t(flip));
        // Taken after mode, zoom and flip are set, so it describes the final picture. It is used
        // again after the edits, which change bytes but not the view.
        const ViewState view = w->Document().View();
        const QImage expected = RenderView(view, w->Document().Bytes(), w->GetAttribute(), g_Config.Palette);
        QCOMPARE(w->picImage()->size(), expected.size());
        // grab runs the widget's own painting, so this tests the zooming done there. QImage's
        // comparison also looks at the format, hence the conversion to RGB32.
        const QImage whole = w->picImage()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(whole, expected);
        // An exposed part that starts and ends inside view pixels.
        const QRect part(QPoint(expected.width() / 3 + 1, expected.height() / 4 + 1),
                         QPoint(expected.width() * 2 / 3 + 3, expected.height() - 2));
        // In the 4:1 screen row the picture is 1024 wide, so the part runs from x 342 to 685. Both
        // lie within a 4-pixel square (340 to 343 and 684 to 687), so painting has to cope with
        // squares cut by the edge.
        const QImage piece = w->picImage()->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(piece, expected.copy(part));

        // Edits draw again only the rows they touch; the picture is still the whole rendering.
        for (int k = 0; k < 6; ++k)
            w->PlotPixel(float((k * 97 + 5) % expected.width()), float((k * 61 + 3) % expected.height()),
                         int16_t(k & 1 ? 2 : 1), 1);
        QVERIFY(w->Document().IsChanged());
        // Rendering everything afresh from the edited bytes gives the reference. A row that the
        // partial redraw missed would still show its old pixels and differ from it.
        const QImage edited = RenderView(view, w->Document().Bytes(), w->GetAttribute(), g_Config.Palette);
        QCOMPARE(w->picImage()->grab().toImage().convertToFormat(QImage::Format_RGB32), edited);
        // The stored image is kept unmagnified and zoomed only when painted, so it is compared
        // with a rendering made without the zoom.
        QCOMPARE(w->picImage()->image(),
                 RenderView(view, w->Document().Bytes(), w->GetAttribute(), g_Config.Palette, false));
    }

    void plotPixelWritesTheBitUnderThePoint_data()
    {
        // The three points name the same view pixel, (20, 3). At 2x the coordinates are halved and
        // the fraction dropped, so 41.5 and 7.9 give 20 and 3 as well.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::newRow("zoom 1") << 1 << 20.0f << 3.0f;
        QTest::newRow("zoom 2") << 2 << 40.0f << 6.0f;
        QTest::newRow("zoom 2, inside the square") << 2 << 41.5f << 7.9f;
    }
    void plotPixelWritesTheBitUnderThePoint()
    {
        QFETCH(int, zoom);
        QFETCH(float, x);
        QFETCH(float, y);
        TestEnv env;
        env.startProgram();
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 8;
        g_Config.DefaultColumns = 2;
        g_Config.DefaultOffset = 100;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", QByteArray(200, '\0')));
        QVERIFY(w);
        w->SetZoom(int16_t(zoom));
        QVERIFY(!w->PixelIsSet(x, y));
        w->PlotPixel(x, y, 1, 1);
        // Pixel 20 is pixel 4 of the second column. That column starts after the first one's 8
        // lines of 2 bytes, so the byte is 100 + 16 + 3 x 2 = 122. The leftmost pixel is bit 7, so
        // pixel 4 is bit 3.
        QCOMPARE(w->Document().ByteAt(122), uint8_t(1 << 3));
        QVERIFY(w->PixelIsSet(x, y));
        QVERIFY(w->GetChanged());
        // The redraw shows it: the picture's pixel there is ink.
        const QRgb ink = w->picImage()->image().pixel(20, 3);
        // Pixel 21 was not set and still shows paper, so a difference between the two proves that
        // the redraw happened.
        QVERIFY(ink != w->picImage()->image().pixel(21, 3));
        w->PlotPixel(x, y, 0, 1);
        QCOMPARE(w->Document().ByteAt(122), uint8_t(0));
        QVERIFY(!w->PixelIsSet(x, y));
    }

    void plotPixelAtTheEdges()
    {
        TestEnv env;
        env.startProgram();
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 8;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", QByteArray(10, '\0')));
        QVERIFY(w);
        // Outside the picture: nothing at all, not even the changed flag.
        for (const QPointF p : {QPointF(-1, 0), QPointF(16, 0), QPointF(0, 8), QPointF(3, -0.5)}) {
            w->PlotPixel(float(p.x()), float(p.y()), 1, 1);
            QVERIFY(!w->PixelIsSet(float(p.x()), float(p.y())));
        }
        QVERIFY(!w->GetChanged());
        QCOMPARE(w->Document().Buffer(), QByteArray(10, '\0'));
        // Inside the picture but past the file's end: no byte, yet the edit counts.
        w->PlotPixel(0, 7, 1, 1); // line 7 is byte 14
        // The 16 x 8 view covers 16 bytes but the file has only 10. Byte 14 does not exist, so the
        // buffer keeps its contents and length, although the changed flag is set.
        QVERIFY(w->GetChanged());
        QVERIFY(!w->PixelIsSet(0, 7));
        QCOMPARE(w->Document().Buffer(), QByteArray(10, '\0'));
    }

    void plotPixelInTextModeEditsTheCell()
    {
        TestEnv env;
        env.startProgram();
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 16;
        frmSnapshot *w = Open(env, env.writeFile("a.sna", QByteArray(64, '\0')));
        QVERIFY(w);
        w->SetMode(2, 1);
        w->PlotPixel(8, 9, 1, 1); // cell 1 of the second row, its line 1, leftmost pixel
        QByteArray expected(64, '\0');
        expected[16 + 8 + 1] = char(0x80);
        QCOMPARE(w->Document().Buffer(), expected);
    }

    // ---- Help ids --------------------------------------------------------------------------

    void controlsReportTheirHelpIds()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(1000)));
        QVERIFY(w);
        QList<int> ids;
        // The observer refers to the local list, so it is taken out again at the end of the test,
        // before the list goes out of scope.
        SetHelpIdObserver([&](int32_t id) { ids << id; });
        // Sends a move without buttons straight to a widget and returns the last id reported. The
        // list is emptied first, so -1 means that this move reported nothing, which differs from
        // 0, the id of parts without help of their own.
        auto moveOver = [&](QWidget *target, QPoint at = QPoint(2, 2)) {
            ids.clear();
            QMouseEvent e(QEvent::MouseMove, at, target->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(target, &e);
            return ids.isEmpty() ? -1 : ids.last();
        };
        QCOMPARE(moveOver(w->txtScroll()), 2);
        QCOMPARE(moveOver(w->cmdScroll()), 2);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(moveOver(w->txtValue(i)), 3 + i);
        QCOMPARE(moveOver(w->cmdOptions()), 7);
        // The panel under the pointer speaks, each with its own id.
        for (int p = 1; p <= 4; ++p)
            QCOMPARE(moveOver(w->statusPanel(p), w->statusPanel(p)->rect().center()), 7 + p);
        // The colour buttons cover part of panel 4, so they report that panel's id, 7 + 4 = 11.
        QCOMPARE(moveOver(w->cmdColour(0)), 11);
        QCOMPARE(moveOver(w->cmdColour(1)), 11);
        QCOMPARE(moveOver(w->picContainer(), QPoint(w->picContainer()->width() - 3, w->picContainer()->height() - 3)), 0);
        QCOMPARE(moveOver(w), 0);
        QCOMPARE(moveOver(w->lblCaption(2)), 0);
        SetHelpIdObserver({});
    }

    void controlsCarryTheirTextsAndOrder()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(1000)));
        QVERIFY(w);
        const char *const captions[] = {"Offset", "Width", "Lines", "Columns"};
        const char *const tips[] = {"Current file offset", "Current viewing width in pixels",
                                    "Current number of lines viewed in pixels", "Current number of columns"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w->lblCaption(i)->text(), QString(captions[i]));
            QCOMPARE(w->txtValue(i)->toolTip(), QString(tips[i]));
            // Captions are stacked 40 pixels apart from y 8, so the fourth is at 128, and they
            // share the left edge of the first box.
            QCOMPARE(w->lblCaption(i)->geometry(), QRect(w->txtValue(0)->x(), 8 + 40 * i, 73, 17));
        }
        QCOMPARE(w->cmdOptions()->text(), QString("&Options"));
        QCOMPARE(w->cmdColour(0)->toolTip(), QString("Current attribute setting.  Click here to adjust."));
        QCOMPARE(w->statusPanel(2)->toolTip(), QString("Size of snapshot file"));
        QCOMPARE(w->statusPanel(4)->toolTip(), QString("Current attribute settings.  Click here to adjust."));
        QCOMPARE(w->picContainer()->palette().color(QPalette::Window), QColor(0, 128, 128));
        // The expected Tab order takes each box followed by its spinner, and the options button
        // last.
        QWidget *expected[] = {w->txtValue(0), w->scrValue(0), w->txtValue(1), w->scrValue(1), w->txtValue(2),
                               w->scrValue(2), w->txtValue(3), w->scrValue(3), w->cmdOptions()};
        for (size_t k = 1; k < std::size(expected); ++k) {
            QWidget *next = expected[k - 1]->nextInFocusChain();
            // Qt's focus chain also holds widgets that take no focus, such as labels. They are
            // passed over, so the comparison is with the next widget that Tab could reach.
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next, expected[k]);
        }
    }

    // ---- The frame's menus ----------------------------------------------------------------

    void activationTicksTheFramesMenus()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        // The default mode is read when a window opens. Changing it between the two calls gives
        // the first window mode 3 and the second mode 1.
        g_Config.DefaultMode = 3;
        frmSnapshot *a = Open(env, env.writeFile("a.sna", CountingBytes(49152)));
        g_Config.DefaultMode = 1;
        frmSnapshot *b = Open(env, env.writeFile("b.sna", CountingBytes(49152)));
        QVERIFY(a && b);
        b->SetFlip(1);
        // Puts the menu state into one string: a digit for each of modes 0 to 4, then F if the
        // flip is ticked. "00010-" is mode 3 unflipped, and "01000F" is mode 1 flipped.
        auto ticks = [&] {
            QString t;
            for (int i = 0; i <= 4; ++i)
                t += frame->Action(ModeCommand(i))->isChecked() ? '1' : '0';
            return t + (frame->Action(Command::FlipUpsideDown)->isChecked() ? "F" : "-");
        };
        // The menus belong to the frame and are shared by the windows, so the ticks must be set
        // again from whichever window becomes active.
        frame->mdiArea()->setActiveSubWindow(a->subWindow());
        QCOMPARE(ticks(), QString("00010-"));
        QCOMPARE(frame->statusPanel(1)->text(), QString("a.sna"));
        QVERIFY(frame->Action(Command::ModeGraphics)->isEnabled());
        frame->mdiArea()->setActiveSubWindow(b->subWindow());
        QCOMPARE(ticks(), QString("01000F"));
        QCOMPARE(frame->statusPanel(1)->text(), QString("b.sna"));
        // The last window closing disables the snapshot commands.
        a->subWindow()->close();
        // One snapshot window is still open, so the commands must remain enabled.
        QVERIFY(frame->Action(Command::ModeGraphics)->isEnabled());
        b->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), 0);
        QVERIFY(!frame->Action(Command::ModeGraphics)->isEnabled());
    }

    void optionsPopsUpTheSnapshotMenu()
    {
        TestEnv env;
        frmMain *frame = env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(1000)));
        QVERIFY(w);
        QTest::mouseClick(w->cmdOptions(), Qt::LeftButton);
        // The click returns while the menu is open, and its appearance may take a turn of the
        // event loop, so the check polls.
        QTRY_VERIFY(frame->SnapshotMenu()->isVisible());
        // An open popup menu grabs mouse and keyboard input, which would disturb the tests that
        // follow.
        frame->SnapshotMenu()->hide();
    }

    void setPositionMovesThePictureInItsContainer()
    {
        TestEnv env;
        env.startProgram();
        frmSnapshot *w = Open(env, env.writeFile("a.sna", CountingBytes(1000)));
        QVERIFY(w);
        QVERIFY(w->SetZoom(2)); // larger than its area, so it can move
        w->SetPosition(-40, -12);
        QCOMPARE(w->picImage()->pos(), QPoint(-40, -12));
        QCOMPARE(w->picImage()->parentWidget(), w->picContainer());
        w->SetZoom(3); // zooming keeps the place
        QCOMPARE(w->picImage()->pos(), QPoint(-40, -12));
        // No empty space above the picture while picture remains below.
        w->SetPosition(-40, 12);
        // The asked top of 12 would leave a gap above the picture, so it is held to 0. The left
        // position is judged separately and stays at -40.
        QCOMPARE(w->picImage()->pos(), QPoint(-40, 0));
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the slots. The class is
// declared in a source file rather than a header, so its moc output has to be included after it.
QTEST_MAIN(tst_snapshot_window)
#include "tst_snapshot_window.moc"
