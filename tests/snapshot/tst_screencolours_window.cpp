// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshot > Screen colours in a window: enabled in Screen mode, per window, FLASH on a timer
// while shown, exports unflashed, vyrograph-export --screen-colours the same picture.
#include "TestEnv.h"
#include "PngOptionsAnswer.h"

#include "app/ExtraSettings.h"
#include "app/Program.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ViewAddressing.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QProcess>
#include <QtTest>

namespace {
// A screen whose cell 0 is red ink on white paper and cell 1 flashes green on blue.
QByteArray FlashingScreen()
{
    QByteArray bytes(6912, '\0');
    bytes[0] = char(0xF0);
    bytes[1] = char(0x0F);
    bytes[6144] = char(0x38 | 0x02);
    bytes[6145] = char(0x80 | 0x08 | 0x04);
    return bytes;
}

QRgb PaletteRgb(int entry)
{
    const uint32_t c = g_Config.Palette[size_t(entry)];
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_screencolours_window : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;
    frmMain *m_frame = nullptr;

    frmSnapshot *open(const QString &name, const QByteArray &bytes)
    {
        m_env->prompts.files.enqueue(m_env->writeFile(name, bytes));
        m_frame->Action(Command::OpenSnapshot)->trigger();
        return qobject_cast<frmSnapshot *>(m_frame->ActiveDocument());
    }

    QAction *item() const { return m_frame->Action(Command::ScreenColours); }

private slots:
    void init()
    {
        m_env = new TestEnv;
        m_frame = m_env->startProgram();
        m_frame->show();
    }
    void cleanup()
    {
        m_frame->CloseAllChildren();
        delete m_env;
        m_env = nullptr;
    }

    void enabledInScreenModeOnly()
    {
        QVERIFY(!item()->isEnabled());
        frmSnapshot *w = open("screen.scr", FlashingScreen());
        QVERIFY(w);
        QVERIFY(!item()->isEnabled());
        m_frame->Action(Command::ModeScreen)->trigger();
        QVERIFY(item()->isEnabled());
        QVERIFY(!item()->isChecked());
        item()->trigger();
        QVERIFY(w->GetScreenColours());
        QCOMPARE(w->picImage()->image().pixel(0, 0), PaletteRgb(2));
        QCOMPARE(w->picImage()->image().pixel(4, 0), PaletteRgb(7));
        // What the window paints on screen, not only its image.
        const QImage painted = w->picImage()->grab().toImage();
        QCOMPARE(painted.pixel(0, 0), PaletteRgb(2));
        QCOMPARE(painted.pixel(4, 0), PaletteRgb(7));
        // Another mode keeps the choice but shows the window's attribute.
        m_frame->Action(Command::ModeGraphics)->trigger();
        QVERIFY(!item()->isEnabled());
        QVERIFY(w->GetScreenColours());
        const int attribute = w->GetAttribute();
        QCOMPARE(w->picImage()->image().pixel(0, 0), PaletteRgb((attribute & 7) + (attribute & 64 ? 8 : 0)));
        m_frame->Action(Command::ModeScreen)->trigger();
        QVERIFY(item()->isChecked());
        QCOMPARE(w->picImage()->image().pixel(0, 0), PaletteRgb(2));
        QVERIFY(m_env->prompts.asked.isEmpty());
    }

    void choiceIsPerWindow()
    {
        frmSnapshot *a = open("a.scr", FlashingScreen());
        m_frame->Action(Command::ModeScreen)->trigger();
        item()->trigger();
        QVERIFY(a->GetScreenColours());
        frmSnapshot *b = open("b.scr", FlashingScreen());
        b->SetMode(1, 1);
        m_frame->mdiArea()->setActiveSubWindow(b->subWindow());
        // The mode changed without the menu: the item is right once the menu opens.
        emit m_frame->SnapshotMenu()->aboutToShow();
        QVERIFY(item()->isEnabled());
        QVERIFY(!item()->isChecked());
        QVERIFY(!b->GetScreenColours());
        m_frame->mdiArea()->setActiveSubWindow(a->subWindow());
        QVERIFY(item()->isChecked());
        QVERIFY(a->GetScreenColours());
    }

    // FLASH swaps a cell's ink and paper on the window's timer while it is shown; the
    // exports and the copied block are always the unflashed picture.
    void flashShownButNeverExported()
    {
        frmSnapshot *w = open("screen.scr", FlashingScreen());
        w->SetMode(1, 1);
        QVERIFY(!w->FlashTimerRunning());
        w->SetScreenColours(true);
        QVERIFY(w->FlashTimerRunning());
        QCOMPARE(w->picImage()->image().pixel(8, 0), PaletteRgb(1));
        QCOMPARE(w->picImage()->image().pixel(12, 0), PaletteRgb(4));
        const QString unflashed = m_env->path("unflashed.bmp");
        m_env->prompts.files.enqueue(unflashed);
        w->ExportViewToBMP();

        // The timer's own step, waited for once.
        QTRY_VERIFY_WITH_TIMEOUT(w->FlashShownSwapped(), 5 * frmSnapshot::FlashPeriodMs);
        QCOMPARE(w->picImage()->image().pixel(8, 0), PaletteRgb(4));
        QCOMPARE(w->picImage()->image().pixel(12, 0), PaletteRgb(1));
        QCOMPARE(w->picImage()->grab().toImage().pixel(8, 0), PaletteRgb(4));
        QCOMPARE(w->picImage()->image().pixel(0, 0), PaletteRgb(2)); // cell 0 does not flash
        const QString whileSwapped = m_env->path("swapped.bmp");
        m_env->prompts.files.enqueue(whileSwapped);
        w->ExportViewToBMP();
        QVERIFY(m_env->prompts.asked.isEmpty());
        QCOMPARE(ReadAll(whileSwapped), ReadAll(unflashed));
        QCOMPARE(w->PictureForExport().pixel(8, 0), PaletteRgb(1));

        // Hidden, the timer stops and the picture goes back to the unflashed half.
        w->subWindow()->hide();
        QVERIFY(!w->FlashTimerRunning());
        QVERIFY(!w->FlashShownSwapped());
        w->subWindow()->show();
        QVERIFY(w->FlashTimerRunning());
        // No flashing cell, no timer.
        w->SetScreenColours(false);
        QVERIFY(!w->FlashTimerRunning());
    }

    // The command line writes the window's picture, byte for byte.
    void commandLineWritesTheSamePicture_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offset");
        QTest::newRow("whole screen") << 6912 << 0;
        QTest::newRow("after a header") << 6939 << 27;
        QTest::newRow("attributes cut short") << 6300 << 0;
    }
    // With the grid on at 4:1 a flash repaints only the cells that flash; a FLASH cell whose
    // ink and paper are alike repaints nothing.
    void flashRepaintsOnlyTheFlashingCells_data()
    {
        QTest::addColumn<int>("attribute"); // of cell 1; cell 0 stays plain
        QTest::addColumn<QRect>("repainted");
        QTest::newRow("cell 1 flashes") << (0x80 | 0x08 | 0x04) << QRect(32, 0, 32, 32);
        QTest::newRow("ink and paper alike") << (0x80 | 0x08 | 0x01) << QRect();
    }
    void flashRepaintsOnlyTheFlashingCells()
    {
        QFETCH(int, attribute);
        QFETCH(QRect, repainted);
        QByteArray bytes = FlashingScreen();
        bytes[6145] = char(attribute);
        frmSnapshot *w = open("flash.sna", bytes);
        QVERIFY(w);
        w->SetMode(1, 1);
        w->SetScreenColours(true);
        g_Settings.grid = true;
        w->ShowGrid();
        QVERIFY(w->SetZoom(3));
        QVERIFY(QTest::qWaitForWindowExposed(w->picImage()));
        // Every paint of the picture from now on, by region.
        struct PaintWatch : QObject {
            QRegion painted;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } watch;
        QCoreApplication::processEvents();
        w->picImage()->installEventFilter(&watch);
        const int redraws = w->RedrawCount();
        w->FlashTick();
        QCoreApplication::processEvents();
        QCOMPARE(w->RedrawCount(), redraws + 1);
        QCOMPARE(watch.painted.boundingRect(), repainted);
        w->picImage()->removeEventFilter(&watch);
        g_Settings.grid = false;
    }

    void commandLineWritesTheSamePicture()
    {
        QFETCH(int, length);
        QFETCH(int, offset);
        QByteArray bytes = CountingBytes(length);
        if (offset + 6145 < length)
            bytes[offset + 6145] = char(0xC5);
        frmSnapshot *w = open("game.sna", bytes);
        QVERIFY(w);
        w->SetMode(1, 1);
        w->Document().SetOffset(offset);
        w->SetAttribute(0x51, 1);
        w->SetScreenColours(true);
        w->FlashTick(); // swapped on screen; the export is not
        QVERIFY(w->FlashShownSwapped());
        const QString windowPng = m_env->path("window.png");
        m_env->prompts.files.enqueue(windowPng);
        AcceptPngOptions(); // None, as it comes
        w->ExportViewToBMP();
        QVERIFY(m_env->prompts.asked.isEmpty());

        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("VYR_EXPORT_EXE")),
                {"view", m_env->path("game.sna"), "-o", m_env->path("cli.png"), "--mode", "screen", "--offset",
                 QString::number(offset), "--attribute", QString::number(0x51), "--screen-colours"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(ReadAll(m_env->path("cli.png")), ReadAll(windowPng));

        p.start(QString::fromLocal8Bit(qgetenv("VYR_EXPORT_EXE")),
                {"view", m_env->path("game.sna"), "-o", m_env->path("bad.png"), "--screen-colours"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains("--screen-colours needs --mode screen"));
        QVERIFY(!QFileInfo::exists(m_env->path("bad.png")));
    }
};

QTEST_MAIN(tst_screencolours_window)
#include "tst_screencolours_window.moc"
