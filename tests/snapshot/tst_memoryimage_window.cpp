// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryFixtures.h"
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "app/RecentFiles.h"
#include "mainframe/Startup.h"
#include "app/Program.h"
#include "editing/ImageTools.h"
#include "editing/ui/frmClip.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

using namespace MemoryFixtures;

namespace {

// A left-button drag on the picture from one view pixel to another along a line (zoom 1),
// through every pixel between, as a real stroke reports them.
void drag(frmSnapshot *w, QPoint from, QPoint to)
{
    QWidget *pic = w->picImage();
    // Half a pixel is added so that each event lands in the middle of its pixel and not on the
    // edge between two.
    SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(from) + QPointF(0.5, 0.5));
    // The longer axis sets the number of moves, so a stroke skips no pixel along it: (0, 0) to
    // (63, 0) sends 63 moves and (0, 0) to (0, 3) sends 3. Equal ends give no steps, leaving a
    // press and a release with no division by zero.
    const int steps = qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y()));
    for (int i = 1; i <= steps; ++i)
        SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
                  QPointF(from) + QPointF(to - from) * (double(i) / steps) + QPointF(0.5, 0.5));
    SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(to) + QPointF(0.5, 0.5));
}

// Press and release on one pixel with no move between, which is how a floating paste is put down.
void click(frmSnapshot *w, QPoint at)
{
    QWidget *pic = w->picImage();
    SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(at) + QPointF(0.5, 0.5));
    SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(at) + QPointF(0.5, 0.5));
}

// Marks r with the Net tool, then puts back whichever tool was current, so that a drag after it
// draws again. The stroke ends one pixel beyond the last on both axes: QRect(0, 0, 64, 4) is
// dragged to (64, 4), where QRect's own bottomRight() would give (63, 3).
void net(frmSnapshot *w, QRect r)
{
    const ToolId tool = CurrentToolId();
    UseTool(ToolId::Net);
    drag(w, r.topLeft(), r.topLeft() + QPoint(r.width(), r.height()));
    UseTool(tool);
}

} // namespace

class tst_memoryimage_window : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    // Opens path through File > Open memory image..., as the user does.
    frmSnapshot *openFromMenu(const QString &path)
    {
        // The answer is queued first because trigger() runs the command, dialog included, before
        // it returns.
        m_env->prompts.files.enqueue(path);
        TestFrame()->Action(Command::OpenMemoryImage)->trigger();
        // Windows handed to deleteLater() go only when their event is delivered. Sending those
        // events here lets a caller look at the window list straight after a refused open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Null when no document is active or the active one is of another kind; badFileIsRefused()
        // relies on that.
        return qobject_cast<frmSnapshot *>(TestFrame()->ActiveDocument());
    }

    // A 64-pixel-wide Graphics view (8 bytes a line), 4 lines, at offset.
    static void view(frmSnapshot *w, int offset)
    {
        // With 8 bytes a line, pixel (x, y) falls in byte offset + 8 * y + x / 8, the leftmost
        // pixel being bit 7. The addresses checked in the tests follow from this.
        w->SetMode(0, 0);
        SnapshotDocument &d = w->Document();
        SnapshotDocument::Batch batch(d);
        d.SetOffset(offset);
        d.SetWidth(64);
        d.SetLines(4);
        d.SetColumns(1);
    }

    // Builds a memory file of repeatable random RAM and returns its path, or an empty string when
    // the conversion fails. The extension of name picks the format; paged is the bank at 49152 and
    // counts only for a 128K machine.
    QString snapshot(const QString &name, bool is128, int paged = 0, quint32 seed = 1)
    {
        const QString sna = m_env->path(QStringLiteral("source.sna"));
        if (is128)
            WriteFile(sna, Sna128(RandomBanks(seed), paged));
        else
            WriteFile(sna, Sna48(RandomBytes(49152, seed)));
        // The source is already a .sna, so it only needs its new name; other formats go through
        // the converter.
        if (name.endsWith(QLatin1String(".sna"), Qt::CaseInsensitive)) {
            QFile::rename(sna, m_env->path(name));
            return m_env->path(name);
        }
        return Run(QStringLiteral("snapconv"), {sna, m_env->path(name)}) ? m_env->path(name) : QString();
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no window or setting of
    // m_env is carried over. Draw is chosen because drag() uses whatever tool is current.
    void init()
    {
        m_env = StartWindowTest();
        UseTool(ToolId::Draw);
    }
    // Runs after a failed check too, since QVERIFY and QCOMPARE only return from the test
    // function.
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    void opensTheMemory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("is128");
        QTest::addColumn<QString>("holds");
        QTest::addColumn<int>("length");
        // 65536 is 16384 bytes of ROM and 49152 of RAM. The 128K row adds eight banks of 16384
        // after that address space: 65536 + 131072 = 196608. The capitals in both names show that
        // titles are put in lower case.
        QTest::newRow("48K .z80") << "Game.z80" << false << "48K memory" << 65536;
        QTest::newRow("128K .szx") << "Big.szx" << true << "128K memory" << 196608;
    }
    void opensTheMemory()
    {
        QFETCH(QString, name);
        QFETCH(bool, is128);
        QFETCH(QString, holds);
        QFETCH(int, length);
        const QString path = snapshot(name, is128);
        QVERIFY(!path.isEmpty());
        frmSnapshot *w = openFromMenu(path);
        QVERIFY(w);
        const ScriptedPrompter::Dialog &d = m_env->prompts.dialogs.last();
        QCOMPARE(d.title, QStringLiteral("Open memory image..."));
        QCOMPARE(d.filter, QStringLiteral("Memory images (*.Z80,*.SZX,*.SNA,*.SP,*.SNP,*.TAP,*.TZX)|"
                                          "*.Z80;*.SZX;*.SNA;*.SP;*.SNP;*.TAP;*.TZX|All files (*.*)|*.*"));
        QCOMPARE(w->GetFileLength(), length);
        QCOMPARE(w->windowTitle(), name.toLower() + " (" + holds + ")");
        // [*] is Qt's placeholder for the modified mark, which a window title must hold for
        // setWindowModified() to show it.
        QCOMPARE(w->subWindow()->windowTitle(), w->windowTitle() + "[*]");
        QCOMPARE(w->statusPanel(1)->text(), path.toLower() + " (" + holds + ")");
        QCOMPARE(w->statusPanel(2)->text(), QString::number(length) + " bytes");
        QCOMPARE(w->GetFilename(), path.toLower());
        // The ROM area reads as zeros. A .szx taken as flat bytes would begin with the letter Z
        // here.
        QCOMPARE(w->Document().ByteAt(0), uint8_t(0));

        // The recent entry reopens as a memory image, not as the file's bytes.
        QVERIFY(RecentFileIsMemoryImage(1));
        // The first window is closed and deleted, so the one found after Recent1 must have come
        // from the recent entry.
        w->subWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestFrame()->Action(Command::Recent1)->trigger();
        auto *again = qobject_cast<frmSnapshot *>(TestFrame()->ActiveDocument());
        QVERIFY(again);
        QCOMPARE(again->GetFileLength(), length);
        QCOMPARE(again->windowTitle(), name.toLower() + " (" + holds + ")");
        // Open snapshot still opens the same file as flat bytes.
        m_env->prompts.files.enqueue(path);
        TestFrame()->Action(Command::OpenSnapshot)->trigger();
        auto *flat = qobject_cast<frmSnapshot *>(TestFrame()->ActiveDocument());
        QVERIFY(flat && flat != again);
        QCOMPARE(flat->GetFileLength(), int32_t(QFileInfo(path).size()));
        QCOMPARE(flat->windowTitle(), name.toLower());
        // The latest opening takes entry 1, and its mark tells how the file was opened, not which
        // file it is: the path here is the same as before.
        QVERIFY(!RecentFileIsMemoryImage(1));
    }

    // VYR.CFG holds names only; the mark of a memory image outlives a restart beside it.
    void recentMemoryImagesOutliveARestart()
    {
        const QString z80 = snapshot(QStringLiteral("game.z80"), false);
        m_env->prompts.files.enqueue(z80);
        TestFrame()->Action(Command::OpenSnapshot)->trigger(); // flat, now entry 2
        QVERIFY(openFromMenu(z80));                                // memory image, entry 1
        // Saving and loading again stands for the restart. LoadRecentFiles() matches the marks
        // against the names in g_Config, so LoadConfig() has to run before it.
        QVERIFY(SaveConfig());
        LoadConfig();
        LoadRecentFiles();
        QCOMPARE(RecentFileName(1), z80.toLower());
        QVERIFY(RecentFileIsMemoryImage(1));
        QVERIFY(!RecentFileIsMemoryImage(2));
        TestFrame()->Action(Command::Recent1)->trigger();
        auto *w = qobject_cast<frmSnapshot *>(TestFrame()->ActiveDocument());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("game.z80 (48K memory)"));

        // A record whose first entry another program has changed since keeps it a plain name.
        g_Config.RecentFiles[1] = FixedText(m_env->path(QStringLiteral("other.z80")).toLower(), 100);
        // LoadConfig() is left out this time, as it would bring back the saved name over the one
        // just changed.
        LoadRecentFiles();
        QVERIFY(!RecentFileIsMemoryImage(1));
    }

    void badFileIsRefused()
    {
        const QString path = m_env->writeFile(QStringLiteral("broken.z80"), QByteArray("junk\n"));
        // Counted beforehand so that a document left registered after the refusal would show, even
        // with its window gone.
        const int16_t before = OpenDocuments(DocumentKind::Snapshot);
        QVERIFY(!openFromMenu(path));
        QCOMPARE(OpenDocuments(DocumentKind::Snapshot), before);
        QCOMPARE(m_env->prompts.lastTitle(), QStringLiteral("Open file"));
        QVERIFY2(m_env->prompts.lastText().startsWith(path + " cannot be opened as a memory image: "),
                 qPrintable(m_env->prompts.lastText()));
        QVERIFY(TestFrame()->mdiArea()->subWindowList().isEmpty());
        // The refused file must keep its bytes.
        QCOMPARE(m_env->readFile(QStringLiteral("broken.z80")), QByteArray("junk\n"));
    }

    // Drawing, delete and paste all stop at the ROM; the RAM beside it takes them.
    void romIsReadOnlyForEveryTool()
    {
        frmSnapshot *w = openFromMenu(snapshot(QStringLiteral("game.sna"), false));
        QVERIFY(w);
        view(w, 16384 - 16); // lines 0 and 1 are ROM, lines 2 and 3 RAM
        const QByteArray before = w->Document().Buffer();
        // The ROM starts as zeros, so a single bit set in it by a stroke or a paste is enough to
        // make this false.
        auto romIsBlank = [w] {
            for (int a = 0; a < 16384; ++a)
                if (w->Document().ByteAt(a) != 0)
                    return false;
            return true;
        };

        // Drawing on the ROM alone changes nothing, not even the changed flag.
        drag(w, QPoint(0, 0), QPoint(63, 0));
        QVERIFY(romIsBlank());
        QCOMPARE(w->Document().Buffer(), before);
        QVERIFY(!w->GetChanged());

        // Delete over both clears the RAM only.
        net(w, QRect(0, 0, 64, 4));
        w->Delete();
        QVERIFY(romIsBlank());
        for (int a = 16384; a < 16384 + 16; ++a)
            QCOMPARE(w->Document().ByteAt(a), uint8_t(0));
        QVERIFY(w->GetChanged());

        // A stroke down across the boundary sets the RAM's bits only.
        drag(w, QPoint(0, 0), QPoint(0, 3));
        QVERIFY(romIsBlank());
        // Column 0 is bit 7, so a one-pixel-wide stroke leaves 0x80 in the first byte of each RAM
        // line.
        QCOMPARE(w->Document().ByteAt(16384), uint8_t(0x80));
        QCOMPARE(w->Document().ByteAt(16392), uint8_t(0x80));

        // A block pasted over the ROM and the RAM lands in the RAM only.
        net(w, QRect(0, 2, 8, 2));
        w->Copy(false);
        QCOMPARE(frmClip::Instance().GetData(), QStringLiteral("1000000010000000"));
        // Paste only floats the block and switches to the placement tool; nothing is written until
        // the click.
        w->Paste();
        QCOMPARE(int(CurrentToolId()), int(ToolId::PastePlacement));
        SendMouse(w->picImage(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(12.5, 2.5));
        // The pointer is at (12, 2) and the block's corner at (8, 1), back by 4 and 1, half the
        // block's size.
        QCOMPARE(w->imgClipRect().topLeft(), QPoint(8, 1)); // line 1 (ROM) and line 2 (RAM), byte 1
        click(w, QPoint(12, 2));
        QVERIFY(!w->Floating().Visible);
        QVERIFY(romIsBlank());
        QCOMPARE(w->Document().ByteAt(16385), uint8_t(0x80));
    }

    // Both views of a bank are one memory, whichever a tool goes through.
    void bothViewsOfABankTakeAnEdit()
    {
        // Bank 3 is paged, so it shows at 49152 as well as at its own place among the banks.
        frmSnapshot *w = openFromMenu(snapshot(QStringLiteral("big.szx"), true, 3));
        QVERIFY(w);
        const int64_t bank5 = MemoryImage::BanksStart + 5 * MemoryImage::BankSize;
        const int64_t bank3 = MemoryImage::BanksStart + 3 * MemoryImage::BankSize;

        view(w, 16384); // bank 5 as the processor sees it
        drag(w, QPoint(0, 0), QPoint(63, 0));
        // The stroke went in at 16384 and is read back at the bank's own place; 64 pixels set make
        // 8 bytes of 0xff.
        for (int k = 0; k < 8; ++k)
            QCOMPARE(w->Document().ByteAt(bank5 + k), uint8_t(0xff));

        view(w, int(bank3)); // the paged bank through the banks
        net(w, QRect(0, 1, 64, 1));
        w->Delete();
        for (int k = 8; k < 16; ++k)
            QCOMPARE(w->Document().ByteAt(49152 + k), uint8_t(0));
        // Comparing the whole 16384 bytes also catches a mirrored write that lands at a wrong
        // place in the bank.
        QCOMPARE(w->Document().Buffer().mid(49152, 16384), w->Document().Buffer().mid(int(bank3), 16384));
        QCOMPARE(w->Document().Buffer().mid(16384, 16384), w->Document().Buffer().mid(int(bank5), 16384));
    }

    // Undo and redo go through the same write path: both places of a bank follow them, and
    // a stroke on the ROM alone is no step to undo.
    void undoAndRedoReachBothViews()
    {
        frmSnapshot *w = openFromMenu(snapshot(QStringLiteral("big.z80"), true, 5));
        QVERIFY(w);
        const QByteArray opened = w->Document().Buffer();
        view(w, 0);
        drag(w, QPoint(0, 0), QPoint(63, 0));
        QVERIFY(!w->History().CanUndo());
        QVERIFY(!w->GetChanged());

        view(w, 49152); // bank 5 paged: three places
        drag(w, QPoint(0, 1), QPoint(63, 1));
        const QByteArray drawn = w->Document().Buffer();
        const int64_t bank5 = MemoryImage::BanksStart + 5 * MemoryImage::BankSize;
        for (int64_t place : {int64_t(16384), int64_t(49152), bank5})
            QCOMPARE(uint8_t(drawn[qsizetype(place + 8)]), uint8_t(0xff));
        QVERIFY(w->GetChanged());
        // One call takes back the whole 64-pixel stroke in all three places, and the changed flag
        // clears because the buffer is again as opened.
        w->Undo();
        QCOMPARE(w->Document().Buffer(), opened);
        QVERIFY(!w->GetChanged());
        w->Redo();
        QCOMPARE(w->Document().Buffer(), drawn);
    }

    void saveWritesTheSameFormatBack()
    {
        const QString path = snapshot(QStringLiteral("Big.szx"), true, 4);
        frmSnapshot *w = openFromMenu(path);
        QVERIFY(w);
        view(w, 32768);
        drag(w, QPoint(0, 0), QPoint(63, 0));
        const QByteArray edited = w->Document().Buffer();
        TestFrame()->Action(Command::Save)->trigger();
        QVERIFY(!w->GetChanged());
        // ZXST is the signature that opens a .szx file, so the save kept the format and did not
        // write the bare memory.
        QVERIFY(m_env->readFile(QStringLiteral("Big.szx")).startsWith("ZXST"));
        // A separate document reads the file from disk, so the comparison does not lean on what
        // the window holds in memory.
        SnapshotDocument again;
        QVERIFY(again.LoadMemoryImage(path, QStringLiteral("big.szx"), g_Config).ok);
        QCOMPARE(again.Buffer(), edited);

        // Save As offers the formats libspectrum writes and writes the one chosen.
        const QString copy = m_env->path(QStringLiteral("copy.z80"));
        m_env->prompts.files.enqueue(copy);
        TestFrame()->Action(Command::SaveAs)->trigger();
        QCOMPARE(m_env->prompts.dialogs.last().filter,
                 QStringLiteral("Memory images (*.Z80,*.SZX,*.SNA)|*.Z80;*.SZX;*.SNA|All files (*.*)|*.*"));
        QCOMPARE(w->windowTitle(), QStringLiteral("copy.z80 (128K memory)"));
        QVERIFY(RecentFileIsMemoryImage(1));
        SnapshotDocument z80;
        QVERIFY(z80.LoadMemoryImage(copy, QStringLiteral("copy.z80"), g_Config).ok);
        // The whole buffer must match after the change of format, the zeros of the ROM and both
        // views of each bank included.
        QCOMPARE(z80.Buffer(), edited);
    }

    void saveAsAFormatThatCannotHoldItIsRefused()
    {
        const QString path = snapshot(QStringLiteral("game.z80"), false);
        frmSnapshot *w = openFromMenu(path);
        QVERIFY(w);
        view(w, 20000);
        // The edit sets the changed flag, which has to outlast the failed save so that the work
        // still counts as unsaved.
        drag(w, QPoint(0, 0), QPoint(7, 0));
        const QString title = w->windowTitle();
        const QString tape = m_env->path(QStringLiteral("game.tap"));
        m_env->prompts.files.enqueue(tape);
        TestFrame()->Action(Command::SaveAs)->trigger();
        QCOMPARE(m_env->prompts.lastTitle(), QStringLiteral("Save"));
        QCOMPARE(m_env->prompts.lastText(),
                 "Could not write " + tape + ": a snapshot cannot be written as .tap; choose .z80, .szx, .sna.");
        // The refusal must come before anything is created under the chosen name.
        QVERIFY(!QFileInfo::exists(tape));
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(w->GetChanged());
    }

    void goToBlock_data()
    {
        QTest::addColumn<bool>("tape");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("offset");
        // A tape's blocks lie end to end with only their data counted: the header takes bytes 0 to
        // 16, so the program starts at 17. Its 10 bytes are 2 for the line number, 2 for the
        // length and 6 for PRINT, "HI" in quotes and the line end.
        QTest::newRow("tape, the program") << true << 1 << "hi (10 bytes at 17)" << 17;
        QTest::newRow("tape, the header") << true << 0 << "Header: hi (17 bytes at 0)" << 0;
        // The banks follow the 65536 bytes of address space: 65536 + 7 * 16384 = 180224.
        QTest::newRow("128K, bank 7") << false << 7 << "Bank 7 (16384 bytes at 180224)" << 180224;
    }
    void goToBlock()
    {
        QFETCH(bool, tape);
        QFETCH(int, choice);
        QFETCH(QString, caption);
        QFETCH(int, offset);
        QString path;
        if (tape) {
            const QString bas = m_env->writeFile(QStringLiteral("hi.bas"), "10 PRINT \"HI\"\n");
            path = m_env->path(QStringLiteral("hi.tap"));
            QVERIFY(Run(QStringLiteral("zmakebas"), {"-n", "hi", "-o", path, bas}));
        } else {
            path = snapshot(QStringLiteral("big.z80"), true);
        }
        frmSnapshot *w = openFromMenu(path);
        QVERIFY(w);
        auto *menu = TestFrame()->Submenu(Menu::GoToBlock);
        QVERIFY(menu);
        QVERIFY(TestFrame()->Submenu(Menu::GoToBlock)->menuAction()->isEnabled());
        // The entries are filled in when the menu is about to show. Raising the signal by hand
        // does that without a popup, which would wait for the user.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        // The tape gives a header and a program; a 128K machine gives its eight banks.
        QCOMPARE(menu->actions().size(), tape ? 2 : 8);
        QAction *a = menu->actions().at(choice);
        QCOMPARE(a->text(), caption);
        a->trigger();
        QCOMPARE(w->GetOffset(), offset);
        // The offset box has to follow the jump as well as the document.
        QCOMPARE(w->txtValue(0)->text(), QString::number(offset));
    }

    void goToBlockOfA48KSnapshotListsNothing()
    {
        frmSnapshot *w = openFromMenu(snapshot(QStringLiteral("game.szx"), false));
        QVERIFY(w);
        auto *menu = TestFrame()->Submenu(Menu::GoToBlock);
        QMetaObject::invokeMethod(menu, "aboutToShow");
        // A 48K image has no banks to list, so a single disabled entry stands in for them.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("(no blocks)"));
        QVERIFY(!menu->actions().at(0)->isEnabled());
    }
};

// The test class is declared in a .cpp, so the code moc makes for its Q_OBJECT has to be included
// after it for the program to link.
QTEST_MAIN(tst_memoryimage_window)
#include "tst_memoryimage_window.moc"
