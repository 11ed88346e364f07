// SPDX-License-Identifier: GPL-3.0-or-later
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "app/MemoryCheck.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ImageTools.h"
#include "editing/PanTool.h"
#include "editing/ToolManager.h"
#include "editing/ToolCursors.h"
#include "editing/ui/frmClip.h"
#include "help/HelpPrompt.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
Qt::MouseButtons buttonsOf(int mask)
{
    Qt::MouseButtons b;
    if (mask & 1)
        b |= Qt::LeftButton;
    if (mask & 2)
        b |= Qt::RightButton;
    if (mask & 4)
        b |= Qt::MiddleButton;
    return b;
}

Qt::MouseButton buttonOf(int mask)
{
    return mask & 1 ? Qt::LeftButton : mask & 2 ? Qt::RightButton : mask & 4 ? Qt::MiddleButton : Qt::NoButton;
}

// Real mouse events on the picture: the button that changes, and the mask held after it.
void press(QWidget *w, int button, int held, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), buttonOf(button), buttonsOf(held),
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void move(QWidget *w, int held, QPointF at)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, buttonsOf(held), Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void release(QWidget *w, int button, int held, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), buttonOf(button), buttonsOf(held),
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click(QWidget *w, int button, QPointF at)
{
    press(w, button, button, at);
    release(w, button, 0, at);
}

// The view as a text grid, '#' ink and '.' paper, read through the window's own addressing.
QString grid(frmSnapshot *w, int columns, int rows, int left = 0, int top = 0)
{
    return ViewGrid(w, columns, rows, left, top);
}

// Sets view pixels from rows of '#' and '.' at (left, top), without marking anything else.
void paint(frmSnapshot *w, const QStringList &rows, int left = 0, int top = 0)
{
    PlotRows(w, rows, left, top);
    w->Document().SetChanged(false);
    w->ShowMem();
}

QString blank16x8()
{
    return QString(QString(16, QLatin1Char('.')) + QLatin1Char('\n')).repeated(8);
}

QString coords(int index)
{
    return TestFrame()->lblCoords(index)->text();
}
} // namespace

class tst_tools : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    // A 512 x 384 view, larger than the picture's area at every zoom, so the picture can move.
    frmSnapshot *openLarge(int zoomIndex)
    {
        g_Config.DefaultWidth = 512;
        g_Config.DefaultLines = 384;
        g_Config.DefaultMode = 0;
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("large.raw"), QByteArray(512 * 384 / 8, '\0'));
        if (w && zoomIndex != 1)
            w->SetZoom(int16_t(zoomIndex));
        return w;
    }

    // A window on a blank file showing a 16 x 8 Graphics view (2 bytes a line) at zoom index.
    frmSnapshot *open(int zoomIndex = 1, int length = 64)
    {
        g_Config.DefaultWidth = 16;
        g_Config.DefaultLines = 8;
        g_Config.DefaultMode = 0;
        g_Config.DefaultAttribute = 56;
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("blank.raw"), QByteArray(length, '\0'));
        if (!w)
            return nullptr;
        if (zoomIndex != 1)
            w->SetZoom(int16_t(zoomIndex));
        return w;
    }

private slots:
    void init()
    {
        m_env = StartWindowTest();
    }
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    // ---- MAGNIFY ---------------------------------------------------------------------

    void magnify_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QPoint>("picture");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("newIndex");
        QTest::addColumn<QPoint>("newPicture");
        QTest::newRow("in at (40, 24)") << 2 << QPoint(0, 0) << 1 << 3 << QPoint(-40, -24);
        QTest::newRow("out, limited at 0") << 2 << QPoint(-10, -4) << 2 << 1 << QPoint(0, 0);
        QTest::newRow("left at the top zoom") << 5 << QPoint(-7, -3) << 1 << 5 << QPoint(-7, -3);
        QTest::newRow("right at the bottom zoom") << 1 << QPoint(-7, -3) << 2 << 1 << QPoint(-7, -3);
        QTest::newRow("both buttons") << 2 << QPoint(-7, -3) << 3 << 2 << QPoint(-7, -3);
    }
    void magnify()
    {
        QFETCH(int, zoomIndex);
        QFETCH(QPoint, picture);
        QFETCH(int, button);
        QFETCH(int, newIndex);
        QFETCH(QPoint, newPicture);
        frmSnapshot *w = openLarge(zoomIndex);
        QVERIFY(w);
        UseTool(ToolId::Magnify);
        w->SetPosition(int16_t(picture.x()), int16_t(picture.y()));
        press(w->picImage(), button, button, QPointF(40, 24));
        release(w->picImage(), button, 0, QPointF(40, 24));
        QCOMPARE(int(w->GetZoom()), newIndex);
        QCOMPARE(w->picImage()->pos(), newPicture);
        QCOMPARE(int(w->Document().GetZoomFactor()), int(MagnificationOf(newIndex)));
    }

    void magnifyRefusedByTheWindow()
    {
        // 16 columns of 256 pixels at 8:1 would be 32768 pixels wide: the window refuses it.
        g_Config.DefaultColumns = 16;
        g_Config.DefaultWidth = 256;
        g_Config.DefaultLines = 128;
        g_Config.DefaultMode = 0;
        auto *w = new frmSnapshot(TestFrame());
        QVERIFY(w->Launch(m_env->writeFile(QStringLiteral("wide.raw"), QByteArray(4096, '\0')),
                          QStringLiteral("wide.raw")));
        w->SetZoom(3);
        w->SetPosition(-5, -3);
        UseTool(ToolId::Magnify);
        click(w->picImage(), 1, QPointF(40, 24));
        QCOMPARE(int(w->GetZoom()), 3);
        QCOMPARE(w->picImage()->pos(), QPoint(-5, -3));
        QCOMPARE(m_env->prompts.lastTitle(), QStringLiteral("Snapshot"));
    }

    // ---- NET ---------------------------------------------------------------------------

    void net_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("commands");
        QTest::newRow("click only") << 1 << QPointF(3.5, 2.5) << QPointF(3.5, 2.5) << QRect(3, 2, 0, 0) << "0,0"
                                    << false;
        QTest::newRow("one right at 1") << 1 << QPointF(3.5, 2.5) << QPointF(4.5, 2.5) << QRect(3, 2, 1, 0) << "1,0"
                                        << false;
        QTest::newRow("one right at 2") << 2 << QPointF(7, 5) << QPointF(9, 5) << QRect(6, 4, 2, 0) << "1,0" << true;
        QTest::newRow("(10,6) to (5,8)") << 1 << QPointF(10, 6) << QPointF(5, 8) << QRect(5, 6, 5, 2) << "-5,2"
                                         << true;
        QTest::newRow("at 4 up and left") << 3 << QPointF(21, 13) << QPointF(2, 3) << QRect(0, 0, 20, 12) << "-5,-3"
                                          << true;
    }
    void net()
    {
        QFETCH(int, zoomIndex);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRect, rect);
        QFETCH(QString, size);
        QFETCH(bool, commands);
        frmSnapshot *w = open(zoomIndex);
        QVERIFY(w);
        UseTool(ToolId::Net);
        QWidget *pic = w->picImage();
        press(pic, 1, 1, from);
        QVERIFY(NetOf(w).Visible);
        QCOMPARE(QSize(NetOf(w).Width, NetOf(w).Height), QSize(1, 1));
        QVERIFY(NetOf(w).Drawing);
        if (to != from) {
            move(pic, 1, to);
            QCOMPARE(coords(1), size);
        }
        if (rect.width() == 0 && rect.height() == 0)
            rect.setSize(QSize(1, 1)); // no drag: the one-pixel net of the press
        QCOMPARE(NetOf(w).Rect(), rect);
        release(pic, 1, 0, to);
        QVERIFY(!NetOf(w).Drawing);
        // The readout keeps showing the net; a click's net is one image pixel.
        QCOMPARE(coords(1), to != from ? size : QStringLiteral("%1,%1").arg(1 / w->Document().GetZoomFactor()));
        for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
            QCOMPARE(TestFrame()->Action(c)->isEnabled(), commands);
        w->ClearNet();
        QVERIFY(!NetOf(w).Visible);
        QCOMPARE(NetOf(w).Rect(), rect);
    }

    // Dragged past the picture's edges the net stops at them, and what the commands take is
    // the net as shown.
    void netClippedToThePicture_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRect>("view"); // the net in view pixels
        QTest::addColumn<QString>("size");
        QTest::newRow("past the bottom right") << 1 << QPointF(0.5, 0.5) << QPointF(70.5, 71.5) << QRect(0, 0, 32, 32)
                                              << "32,32";
        QTest::newRow("past the bottom right at 2") << 2 << QPointF(20.5, 10.5) << QPointF(150, 140)
                                                   << QRect(10, 5, 22, 27) << "22,27";
        QTest::newRow("past the top left") << 1 << QPointF(20.5, 12.5) << QPointF(-30, -40) << QRect(0, 0, 20, 12)
                                          << "-20,-12";
    }
    void netClippedToThePicture()
    {
        QFETCH(int, zoomIndex);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRect, view);
        QFETCH(QString, size);
        g_Config.DefaultWidth = 32;
        g_Config.DefaultLines = 32;
        g_Config.DefaultMode = 0;
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("inked.raw"), QByteArray(128, char(0xFF)));
        QVERIFY(w);
        if (zoomIndex != 1)
            QVERIFY(w->SetZoom(int16_t(zoomIndex)));
        const int z = w->Document().GetZoomFactor();
        UseTool(ToolId::Net);
        QWidget *pic = w->picImage();
        press(pic, 1, 1, from);
        move(pic, 1, to);
        QCOMPARE(coords(1), size);
        release(pic, 1, 0, to);
        QCOMPARE(NetOf(w).Rect(), QRect(view.topLeft() * z, view.size() * z));
        QCOMPARE(coords(1), size);
        w->Copy(false);
        QCOMPARE(frmClip::Instance().picClip().size(), view.size());
        QCOMPARE(frmClip::Instance().GetData().size(), view.width() * view.height());
        w->CopyAsSource(true);
        const QString listing = QGuiApplication::clipboard()->text();
        QCOMPARE(listing.count(QStringLiteral("0x")), (view.width() + 7) / 8 * view.height());
    }

    // After a paste is dropped the selection commands are enabled exactly while a net is shown,
    // and Delete never clears a rectangle that is not shown.
    void commandsAgreeWithTheNetAfterADrop_data()
    {
        QTest::addColumn<int>("toolBefore");
        QTest::newRow("select") << int(ToolId::Net);
        QTest::newRow("draw") << int(ToolId::Draw);
        QTest::newRow("pan") << int(ToolId::Pan);
    }
    void commandsAgreeWithTheNetAfterADrop()
    {
        QFETCH(int, toolBefore);
        frmSnapshot *w = open();
        QVERIFY(w);
        copyPattern(w, {"##", "##"});
        paint(w, {"################"}, 0, 7);
        UseTool(ToolId(toolBefore));
        dragNet(w, 0, 0, 4, 4);
        UseTool(ToolId(toolBefore));
        w->Paste();
        for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
            QVERIFY(!TestFrame()->Action(c)->isEnabled());
        move(w->picImage(), 0, QPointF(9, 5));
        click(w->picImage(), 1, QPointF(9, 5));
        QVERIFY(!w->Floating().Visible);
        for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
            QCOMPARE(TestFrame()->Action(c)->isEnabled(), NetOf(w).Visible);
        const QString before = grid(w, 16, 8);
        if (!NetOf(w).Visible)
            w->Delete();
        QCOMPARE(grid(w, 16, 8), before);
        // A net drawn afterwards enables them again.
        dragNet(w, 0, 6, 16, 2);
        for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::ExportSelection})
            QVERIFY(TestFrame()->Action(c)->isEnabled());
    }

    void netIsInvertedOutline()
    {
        frmSnapshot *w = open(2);
        QVERIFY(w);
        paint(w, {"################"}, 0, 0);
        const QImage before = w->picImage()->image();
        UseTool(ToolId::Net);
        QWidget *pic = w->picImage();
        press(pic, 1, 1, QPointF(0, 0));
        move(pic, 1, QPointF(9, 9));
        release(pic, 1, 0, QPointF(9, 9));
        QCOMPARE(w->picImage()->image(), before);
        const QImage shown = pic->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ink = PaletteColour(AttributeColour(56, QStringLiteral("FORE"))).rgb();
        const QRgb paper = PaletteColour(AttributeColour(56, QStringLiteral("BACK"))).rgb();
        auto inverted = [](QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); };
        // Dotted after the drag: (0,0) is a dot on the ink row, (1,0) is left alone.
        QCOMPARE(shown.pixel(0, 0), inverted(ink));
        QCOMPARE(shown.pixel(1, 0), ink);
        QCOMPARE(shown.pixel(0, 4), inverted(paper));
        QCOMPARE(shown.pixel(3, 3), paper); // inside the net: untouched
        // Along every edge the dots alternate with the picture as it is.
        const QRect net = NetOf(w).Rect();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const bool edge = net.contains(x, y) && (x == net.left() || x == net.right() || y == net.top()
                                                         || y == net.bottom());
                const QRgb under = before.pixel(x / 2, y / 2);
                QCOMPARE(shown.pixel(x, y), edge && (x + y) % 2 == 0 ? inverted(under) : under);
            }
        w->ClearNet();
        QCOMPARE(pic->grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(0, 0), ink);
    }

    // ---- DRAW ----------------------------------------------------------------------------

    void draw_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("row");
        // The drag leaves the picture at the left and comes back along the whole row, so the
        // joined stroke covers the row; no byte of another line changes.
        QTest::newRow("left at 1") << 1 << 1 << "################";
        QTest::newRow("left at 4") << 3 << 1 << "################";
        QTest::newRow("right at 2") << 2 << 2 << "................";
        QTest::newRow("both at 1") << 1 << 3 << "................";
        QTest::newRow("middle at 16") << 5 << 4 << "................";
    }
    void draw()
    {
        QFETCH(int, zoomIndex);
        QFETCH(int, held);
        QFETCH(QString, row);
        frmSnapshot *w = open(zoomIndex);
        QVERIFY(w);
        paint(w, {"..####"}, 0, 3);
        UseTool(ToolId::Draw);
        const int z = w->Document().GetZoomFactor();
        QWidget *pic = w->picImage();
        // Both buttons: the left goes down first, the right joins it.
        const int first = held == 3 ? 1 : held;
        press(pic, first, first, QPointF(1 * z + 0.5, 3 * z + 0.5));
        if (held == 3)
            press(pic, 2, 3, QPointF(1 * z + 0.5, 3 * z + 0.5));
        move(pic, held, QPointF(2 * z + z - 1, 3 * z));
        move(pic, held, QPointF(-3, 3 * z)); // off the picture: nothing there
        move(pic, held, QPointF(16 * z, 3 * z));
        release(pic, 1, 0, QPointF(2 * z, 3 * z));
        QVERIFY(w->GetChanged());
        QCOMPARE(grid(w, 16, 1, 0, 3), row + QLatin1Char('\n'));
        QCOMPARE(coords(0), QStringLiteral("%1,3").arg(16));
        // No byte outside the view's two bytes of line 3 changed.
        for (int a = 0; a < w->GetFileLength(); ++a)
            if (a != 6 && a != 7)
                QCOMPARE(int(w->Document().ByteAt(a)), 0);
    }

    // A drag through the given view cells ("x,y", one mouse event each, pressed at the first)
    // on the 16 x 8 picture, against the pixels expected; cells off the picture change nothing.
    void drawJoinsFastDrag_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QStringList>("expected");
        const QStringList blank(8, QString(16, '.'));
        QTest::newRow("click") << 1 << QStringList{"3,2"}
                               << QStringList{"................", "................", "...#............",
                                              "................", "................", "................",
                                              "................", "................"};
        QTest::newRow("adjacent moves, as before")
            << 1 << QStringList{"1,1", "2,2", "3,2", "3,3"}
            << QStringList{"................", ".#..............", "..##............", "...#............",
                           "................", "................", "................", "................"};
        QTest::newRow("same cell twice") << 2 << QStringList{"5,5", "5,5"}
                                         << QStringList{"................", "................",
                                                        "................", "................",
                                                        "................", ".....#..........",
                                                        "................", "................"};
        QTest::newRow("fast across a row") << 1 << QStringList{"0,0", "15,0"}
                                           << QStringList{"################", "................",
                                                          "................", "................",
                                                          "................", "................",
                                                          "................", "................"};
        QTest::newRow("fast down a column, zoom 4") << 3 << QStringList{"2,7", "2,0"}
                                                    << QStringList{"..#.............", "..#.............",
                                                                   "..#.............", "..#.............",
                                                                   "..#.............", "..#.............",
                                                                   "..#.............", "..#............."};
        QTest::newRow("diagonal") << 1 << QStringList{"0,0", "7,7"}
                                  << QStringList{"#...............", ".#..............", "..#.............",
                                                 "...#............", "....#...........", ".....#..........",
                                                 "......#.........", ".......#........"};
        QTest::newRow("shallow slope") << 1 << QStringList{"0,0", "8,2"}
                                       << QStringList{"##..............", "..####..........", "......###.......",
                                                      "................", "................", "................",
                                                      "................", "................"};
        QTest::newRow("two fast segments") << 2 << QStringList{"1,6", "6,6", "6,1"}
                                           << QStringList{"................", "......#.........",
                                                          "......#.........", "......#.........",
                                                          "......#.........", "......#.........",
                                                          ".######.........", "................"};
        QTest::newRow("out at the right and back in") << 1 << QStringList{"12,1", "20,1", "20,3", "13,3"}
                                                      << QStringList{"................", "............####",
                                                                     "................", ".............###",
                                                                     "................", "................",
                                                                     "................", "................"};
        QTest::newRow("out at the top and back in") << 1 << QStringList{"2,2", "2,-5", "6,-5", "6,1"}
                                                    << QStringList{"..#...#.........", "..#...#.........",
                                                                   "..#.............", "................",
                                                                   "................", "................",
                                                                   "................", "................"};
        QTest::newRow("wholly outside") << 1 << QStringList{"-4,-1", "20,-1", "20,9", "-4,9"} << blank;
        QTest::newRow("from outside into the picture")
            << 1 << QStringList{"-6,4", "3,4"}
            << QStringList{"................", "................", "................", "................",
                           "####............", "................", "................", "................"};
    }
    void drawJoinsFastDrag()
    {
        QFETCH(int, zoomIndex);
        QFETCH(QStringList, points);
        QFETCH(QStringList, expected);
        frmSnapshot *w = open(zoomIndex);
        QVERIFY(w);
        UseTool(ToolId::Draw);
        const int z = w->Document().GetZoomFactor();
        QWidget *pic = w->picImage();
        QPointF at;
        for (int i = 0; i < points.size(); ++i) {
            // Somewhere inside the cell, not at its corner.
            at = QPointF(points[i].section(',', 0, 0).toInt() * z + z / 2 + 0.25,
                         points[i].section(',', 1, 1).toInt() * z + z / 2 + 0.25);
            if (i == 0)
                press(pic, 1, 1, at);
            else
                move(pic, 1, at);
        }
        release(pic, 1, 0, at);
        QCOMPARE(grid(w, 16, 8), expected.join('\n') + '\n');
        // No byte outside the picture's 16 changed, and the stroke is one step.
        for (int a = 16; a < w->GetFileLength(); ++a)
            QCOMPARE(int(w->Document().ByteAt(a)), 0);
        w->Undo();
        QCOMPARE(grid(w, 16, 8), blank16x8());
        QVERIFY(!w->GetChanged());
    }

    void drawUpsideDownHitsThePixelShown()
    {
        frmSnapshot *w = open(2);
        QVERIFY(w);
        w->SetFlip(1);
        UseTool(ToolId::Draw);
        click(w->picImage(), 1, QPointF(2 * 3 + 1, 0.5)); // top row of the picture
        // The top row shown is the view's last line: bytes 14 and 15.
        QCOMPARE(int(w->Document().ByteAt(14)), 0x10);
        QCOMPARE(w->picImage()->image().pixel(3, 0), PaletteColour(AttributeColour(56, QStringLiteral("FORE"))).rgb());
    }

    void cursorChangesLazily()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        QWidget *pic = w->picImage();
        UseTool(ToolId::Draw);
        move(pic, 0, QPointF(2, 2));
        QCOMPARE(w->PictureTag(), int(ToolId::Draw));
        QCOMPARE(pic->cursor().shape(), Qt::BitmapCursor);
        press(pic, 1, 1, QPointF(2, 2));
        UseTool(ToolId::Net);
        move(pic, 1, QPointF(3, 2));
        QCOMPARE(w->PictureTag(), int(ToolId::Draw)); // a button is held: no change
        release(pic, 1, 0, QPointF(3, 2));
        move(pic, 0, QPointF(3, 3));
        QCOMPARE(w->PictureTag(), int(ToolId::Net));
        QCOMPARE(pic->cursor().pixmap().toImage(), ToolCursor(int(ToolId::Net)).pixmap().toImage());
        QCOMPARE(pic->cursor().hotSpot(), ToolCursorHotSpot(int(ToolId::Net)));
    }

    // ---- PAN -------------------------------------------------------------------------------

    void pan()
    {
        frmSnapshot *w = openLarge(3);
        QVERIFY(w);
        UseTool(ToolId::Pan);
        QWidget *pic = w->picImage();
        const QSize box = w->picContainer()->size();
        press(pic, 1, 1, QPointF(30, 20));
        QVERIFY(TestFrame()->Tools().pan().isPanning());
        // The grabbed point follows the mouse up to the picture's edges.
        move(pic, 1, QPointF(10, 15));
        QCOMPARE(pic->pos(), QPoint(-20, -5));
        move(pic, 1, QPointF(130, 20)); // in the picture's moved coordinates
        QCOMPARE(pic->pos(), QPoint(0, -5));
        move(pic, 1, QPointF(-9000, -9000));
        QCOMPARE(pic->pos(), QPoint(box.width() - pic->width(), box.height() - pic->height()));
        // A picture that fits its area does not move at all.
        frmSnapshot *small = open(1);
        QVERIFY(small);
        press(small->picImage(), 1, 1, QPointF(3, 3));
        move(small->picImage(), 1, QPointF(10, 7));
        QCOMPARE(small->picImage()->pos(), QPoint(0, 0));
        release(small->picImage(), 1, 0, QPointF(10, 7));
        release(pic, 1, 0, QPointF(30, 20));
        QVERIFY(!TestFrame()->Tools().pan().isPanning());
    }

    // ---- Copy, cut, delete ---------------------------------------------------------------------

    // Drags a net over view pixels (left, top) to (left + w, top + h) exclusive.
    static void dragNet(frmSnapshot *w, int left, int top, int wide, int high)
    {
        const int z = w->Document().GetZoomFactor();
        const ToolId tool = CurrentToolId();
        UseTool(ToolId::Net);
        QWidget *pic = w->picImage();
        press(pic, 1, 1, QPointF(left * z + 0.5, top * z + 0.5));
        move(pic, 1, QPointF((left + wide) * z + 0.5, (top + high) * z + 0.5));
        release(pic, 1, 0, QPointF((left + wide) * z + 0.5, (top + high) * z + 0.5));
        UseTool(tool);
    }

    // Paints rows at the top left corner, nets them and copies them.
    static void copyPattern(frmSnapshot *w, const QStringList &rows)
    {
        paint(w, rows, 0, 0);
        dragNet(w, 0, 0, int(rows[0].size()), int(rows.size()));
        w->Copy(false);
    }

    void copyAndCut_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("cut");
        QTest::newRow("copy at 1") << 1 << false;
        QTest::newRow("cut at 1") << 1 << true;
        QTest::newRow("copy at 8") << 4 << false;
        QTest::newRow("cut at 4") << 3 << true;
    }
    void copyAndCut()
    {
        QFETCH(int, zoomIndex);
        QFETCH(bool, cut);
        frmSnapshot *w = open(zoomIndex);
        QVERIFY(w);
        paint(w, {"#.#", "..."}, 4, 2);
        paint(w, {"#"}, 7, 2); // beside the net
        dragNet(w, 4, 2, 3, 2);
        w->Copy(cut);
        const frmClip &clip = frmClip::Instance();
        QCOMPARE(clip.GetData(), QStringLiteral("101000"));
        QCOMPARE(clip.picClip().size(), QSize(3, 2));
        const QRgb ink = PaletteColour(AttributeColour(56, QStringLiteral("FORE"))).rgb();
        const QRgb paper = PaletteColour(AttributeColour(56, QStringLiteral("BACK"))).rgb();
        QCOMPARE(clip.picClip().pixel(0, 0), ink);
        QCOMPARE(clip.picClip().pixel(1, 0), paper);
        QCOMPARE(clip.picClip().pixel(2, 1), paper);
        QCOMPARE(grid(w, 5, 2, 3, 2), cut ? QStringLiteral("....#\n.....\n") : QStringLiteral(".#.##\n.....\n"));
        QCOMPARE(w->GetChanged(), cut);
        // The redraw at the end shows the cut.
        QCOMPARE(w->picImage()->image().pixel(4, 2), cut ? paper : ink);
        // A walk this short never brings the progress bar up.
        QVERIFY(!w->barProgress() || !w->barProgress()->isVisible());
        QVERIFY(NetOf(w).Visible);
        QVERIFY(TestFrame()->Action(Command::Paste)->isEnabled());
    }

    // A walk that runs long shows its progress, at most every 30 ms, and takes the bar down at
    // the end; the bytes come out as a quick walk leaves them.
    void longWalkShowsItsProgress_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("copy") << "copy";
        QTest::newRow("cut") << "cut";
        QTest::newRow("delete") << "delete";
    }
    void longWalkShowsItsProgress()
    {
        QFETCH(QString, command);
        frmSnapshot *w = open(1);
        QVERIFY(w);
        paint(w, QStringList(8, QStringLiteral("#.#.#.#.#.#.#.#.")), 0, 0);
        dragNet(w, 0, 0, 16, 8);
        QVERIFY(!w->barProgress());
        // 10 ms a reading of the clock: the bar comes up at the third row and moves at the sixth.
        qint64 now = 0;
        SetMonotonicClock([&now] {
            const qint64 t = now;
            now += 10;
            return t;
        });
        if (command == "delete")
            w->Delete();
        else
            w->Copy(command == "cut");
        SetMonotonicClock({});
        QVERIFY(w->barProgress());
        QVERIFY(!w->barProgress()->isVisible());
        QCOMPARE(w->barProgress()->value(), 62); // row 5 of 8
        if (command != "delete")
            QCOMPARE(frmClip::Instance().GetData(), QStringLiteral("1010101010101010").repeated(8));
        QCOMPARE(grid(w, 16, 1), command == "copy" ? QStringLiteral("#.#.#.#.#.#.#.#.\n") : QString(16, '.') + '\n');
    }

    // A block that cannot be held is refused before anything is read or cleared.
    void copyThatDoesNotFit_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("copy") << false;
        QTest::newRow("cut") << true;
    }
    void copyThatDoesNotFit()
    {
        QFETCH(bool, cut);
        frmSnapshot *w = open(1);
        QVERIFY(w);
        copyPattern(w, {"##"});
        paint(w, {"#.#", "..."}, 4, 2);
        dragNet(w, 4, 2, 3, 2);
        const bool changed = w->GetChanged();
        MemoryCheck::SetCeilingForTests(10);
        w->Copy(cut);
        MemoryCheck::SetCeilingForTests(-1);
        QCOMPARE(m_env->prompts.lastText(), QString("The selection does not fit in memory."));
        QCOMPARE(m_env->prompts.lastTitle(), QString(cut ? "Cut" : "Copy"));
        QCOMPARE(frmClip::Instance().GetData(), QString("11")); // the clipboard as it was
        QCOMPARE(grid(w, 3, 2, 4, 2), QStringLiteral("#.#\n...\n"));
        QCOMPARE(w->GetChanged(), changed);
    }

    void deleteClears()
    {
        frmSnapshot *w = open(2);
        QVERIFY(w);
        paint(w, {"#####", "#####", "#####"}, 0, 0);
        const QString before = frmClip::Instance().GetData();
        dragNet(w, 1, 1, 3, 1);
        w->Delete();
        QCOMPARE(grid(w, 5, 3), QStringLiteral("#####\n#...#\n#####\n"));
        QVERIFY(w->GetChanged());
        QCOMPARE(frmClip::Instance().GetData(), before);
        QCOMPARE(w->picImage()->image().pixel(2, 1), PaletteColour(AttributeColour(56, QStringLiteral("BACK"))).rgb());
    }

    // ---- Paste ------------------------------------------------------------------------------

    void pasteAcrossZooms()
    {
        frmSnapshot *w = open(3);
        QVERIFY(w);
        paint(w, {"#.", ".#"}, 1, 1);
        dragNet(w, 1, 1, 2, 2);
        QCOMPARE(QSize(NetOf(w).Width, NetOf(w).Height), QSize(8, 8));
        w->Copy(false);
        QCOMPARE(frmClip::Instance().GetData(), QStringLiteral("1001"));
        QCOMPARE(frmClip::Instance().picClip().size(), QSize(2, 2));

        w->SetZoom(1);
        UseTool(ToolId::Draw);
        w->Paste();
        QCOMPARE(int(CurrentToolId()), int(ToolId::PastePlacement));
        QVERIFY(w->Floating().Visible);
        QCOMPARE(w->imgClipRect().size(), QSize(2, 2));
        QWidget *pic = w->picImage();
        // The block follows the mouse, centred on it and on the grid.
        move(pic, 0, QPointF(10.7, 5.2));
        QCOMPARE(w->imgClipRect().topLeft(), QPoint(9, 4));
        QCOMPARE(NetOf(w).Rect(), QRect(8, 3, 4, 4));
        // A click on the bare picture does nothing; a right click on the block does not drop it.
        click(pic, 1, QPointF(1, 7));
        click(pic, 2, QPointF(10, 5));
        QVERIFY(w->Floating().Visible);
        QCOMPARE(grid(w, 4, 4), QStringLiteral("....\n.#..\n..#.\n....\n"));
        click(pic, 1, QPointF(10, 5));
        QVERIFY(!w->Floating().Visible);
        QVERIFY(!NetOf(w).Visible);
        QCOMPARE(int(CurrentToolId()), int(ToolId::Draw));
        QCOMPARE(grid(w, 2, 2, 9, 4), QStringLiteral("#.\n.#\n"));
        QVERIFY(w->GetChanged());
        // The clipboard keeps the block for another paste.
        QCOMPARE(frmClip::Instance().GetData(), QStringLiteral("1001"));
    }

    void zoomWhileFloating()
    {
        frmSnapshot *w = open(1);
        QVERIFY(w);
        copyPattern(w, {"#.", "##"});
        w->Paste();
        w->SetZoom(3);
        move(w->picImage(), 0, QPointF(21, 13));
        QCOMPARE(w->imgClipRect(), QRect(16, 8, 8, 8));
        QCOMPARE(QSize(NetOf(w).Width, NetOf(w).Height), QSize(10, 10));
        click(w->picImage(), 1, QPointF(21, 13));
        QCOMPARE(grid(w, 2, 2, 4, 2), QStringLiteral("#.\n##\n"));
    }

    void helpId()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        QList<int> ids;
        SetHelpIdObserver([&ids](int32_t id) { ids << id; });
        move(w->picImage(), 0, QPointF(3, 3));
        SetHelpIdObserver({});
        QVERIFY(!ids.isEmpty());
        QCOMPARE(ids.last(), 1);
    }

    void pasteThroughLineMasks()
    {
        frmSnapshot *w = open(1, 128);
        QVERIFY(w);
        copyPattern(w, {"#..#", ".##."});
        w->SetMode(3, 1);
        UseTool(ToolId::Net);
        w->Paste();
        move(w->picImage(), 0, QPointF(10, 5)); // block at (8, 4)
        click(w->picImage(), 1, QPointF(10, 5));
        QCOMPARE(int(CurrentToolId()), int(ToolId::Net));
        QCOMPARE(grid(w, 4, 2, 8, 4), QStringLiteral("#..#\n.##.\n"));
        // Line masks: line l's graphic bytes are at 4 l, its mask bytes after them.
        QCOMPARE(int(w->Document().ByteAt(4 * 4 + 1)), 0x90);
        QCOMPARE(int(w->Document().ByteAt(5 * 4 + 1)), 0x60);
        QCOMPARE(int(w->Document().ByteAt(4 * 4 + 2)), 0);
    }

    // Draw, cut and paste in the new layouts go through the one write path: the bytes are
    // where the layout's rule puts them, and undo takes every step back.
    void drawCutPasteInNewLayouts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("drawnAt");  // the byte of view (8..15, 1) of the 16 x 8 view
        QTest::addColumn<int>("pastedAt"); // the byte of view (0..7, 3)
        // Columns: byte k of line l at 8 k + l. Zigzag: line 1 runs right to left.
        QTest::newRow("columns") << 5 << 9 << 3;
        QTest::newRow("zigzag") << 6 << 2 << 7;
    }
    void drawCutPasteInNewLayouts()
    {
        QFETCH(int, mode);
        QFETCH(int, drawnAt);
        QFETCH(int, pastedAt);
        frmSnapshot *w = open(2);
        QVERIFY(w);
        w->SetMode(int16_t(mode), 1);
        QCOMPARE(int(w->Document().GetMode()), mode);
        UseTool(ToolId::Draw);
        QWidget *pic = w->picImage();
        const int z = w->Document().GetZoomFactor();
        press(pic, 1, 1, QPointF(8 * z + 0.5, 1 * z + 0.5));
        for (int x = 9; x <= 11; ++x)
            move(pic, 1, QPointF(x * z + 0.5, 1 * z + 0.5));
        release(pic, 1, 0, QPointF(11 * z + 0.5, 1 * z + 0.5));
        QCOMPARE(grid(w, 16, 2), QStringLiteral("................\n........####....\n"));
        QCOMPARE(int(w->Document().ByteAt(drawnAt)), 0xF0);

        dragNet(w, 8, 1, 4, 1);
        w->Copy(true); // cut
        QCOMPARE(int(w->Document().ByteAt(drawnAt)), 0);
        UseTool(ToolId::Net);
        w->Paste();
        w->SetZoom(1);
        move(pic, 0, QPointF(2, 4)); // block at (0, 3)
        click(pic, 1, QPointF(2, 4));
        QCOMPARE(grid(w, 16, 1, 0, 3), QStringLiteral("####............\n"));
        QCOMPARE(int(w->Document().ByteAt(pastedAt)), 0xF0);
        for (int a = 0; a < w->GetFileLength(); ++a)
            if (a != pastedAt)
                QCOMPARE(int(w->Document().ByteAt(a)), 0);

        w->Undo(); // the paste
        w->Undo(); // the cut
        QCOMPARE(int(w->Document().ByteAt(pastedAt)), 0);
        QCOMPARE(int(w->Document().ByteAt(drawnAt)), 0xF0);
        w->Undo(); // the stroke
        QVERIFY(!w->GetChanged());
    }

    void pasteWithEmptyClipboard()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        UseTool(ToolId::Magnify);
        w->Paste();
        QCOMPARE(int(CurrentToolId()), int(ToolId::Magnify));
        QVERIFY(!w->Floating().Visible);
        QVERIFY(!NetOf(w).Visible);
        // A net without height copies nothing and leaves the clipboard empty.
        UseTool(ToolId::Net);
        press(w->picImage(), 1, 1, QPointF(1, 1));
        move(w->picImage(), 1, QPointF(6, 1));
        release(w->picImage(), 1, 0, QPointF(6, 1));
        w->Copy(false);
        QVERIFY(frmClip::Instance().IsEmpty());
        w->Paste();
        QVERIFY(!w->Floating().Visible);
    }

    void pasteTwiceKeepsTheTool()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        copyPattern(w, {"##"});
        UseTool(ToolId::Pan);
        w->Paste();
        w->Paste();
        QCOMPARE(int(w->Floating().ToolBefore), int(ToolId::Pan));
        move(w->picImage(), 0, QPointF(5, 5));
        click(w->picImage(), 1, QPointF(5, 5));
        QCOMPARE(int(CurrentToolId()), int(ToolId::Pan));
        // A one-pixel-high block sits just above the pointer, which still drops it.
        QCOMPARE(grid(w, 2, 1, 4, 4), QStringLiteral("##\n"));
    }

    void toolChangeEndsPlacement()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        copyPattern(w, {"##"});
        w->Paste();
        UseTool(ToolId::Draw);
        move(w->picImage(), 0, QPointF(8, 4));
        QVERIFY(!w->Floating().Visible);
        QCOMPARE(grid(w, 16, 8).count(QLatin1Char('#')), 2);
    }

    void overhangingDrop()
    {
        frmSnapshot *w = open(2);
        QVERIFY(w);
        paint(w, {"###", "###", "###"}, 0, 0);
        dragNet(w, 0, 0, 3, 3);
        w->Copy(true);
        w->Paste();
        // Centred on the last pixel of the picture: two thirds hang over the right and bottom.
        move(w->picImage(), 0, QPointF(31, 15));
        QCOMPARE(w->imgClipRect(), QRect(28, 12, 6, 6));
        click(w->picImage(), 1, QPointF(31, 15));
        QCOMPARE(grid(w, 16, 8), QString(QStringLiteral("................\n")).repeated(6)
                                     + QStringLiteral("..............##\n..............##\n"));
        // Nothing reached the bytes beyond the view's last line.
        for (int a = 16; a < w->GetFileLength(); ++a)
            QCOMPARE(int(w->Document().ByteAt(a)), 0);
    }

    void exportSelection()
    {
        frmSnapshot *w = open(2);
        QVERIFY(w);
        copyPattern(w, {"#.", "##"});
        paint(w, {"...", "#.#"}, 3, 3);
        dragNet(w, 3, 3, 3, 2);
        // Answered No: the file stays as it was.
        const QString target = m_env->writeFile(QStringLiteral("sel.bmp"), QByteArray("old"));
        m_env->prompts.files.enqueue(target);
        m_env->prompts.answers.enqueue(Prompter::Answer::No);
        w->ExportSelectionToBMP();
        QCOMPARE(m_env->prompts.lastText(), target.toLower() + QStringLiteral(" already exists, overwrite?"));
        QCOMPARE(m_env->readFile(QStringLiteral("sel.bmp")), QByteArray("old"));
        // Answered Yes: one pixel per view pixel, the net not in it.
        m_env->prompts.files.enqueue(target);
        m_env->prompts.answers.enqueue(Prompter::Answer::Yes);
        w->ExportSelectionToBMP();
        QImage saved;
        QVERIFY(saved.load(target, "BMP"));
        const QRgb ink = PaletteColour(AttributeColour(56, QStringLiteral("FORE"))).rgb();
        const QRgb paper = PaletteColour(AttributeColour(56, QStringLiteral("BACK"))).rgb();
        QCOMPARE(saved.size(), QSize(3, 2));
        QCOMPARE(saved.pixel(0, 0), paper);
        QCOMPARE(saved.pixel(0, 1), ink);
        QCOMPARE(saved.pixel(1, 1), paper);
        // The clipboard still holds the copied block, picture and values alike.
        QCOMPARE(frmClip::Instance().GetData(), QStringLiteral("1011"));
        QCOMPARE(frmClip::Instance().picClip().size(), QSize(2, 2));
        QVERIFY(!w->GetChanged());
    }

    void pasteIntoAnotherWindow()
    {
        frmSnapshot *a = open(1);
        QVERIFY(a);
        copyPattern(a, {"#.#"});
        frmSnapshot *b = open(2);
        QVERIFY(b);
        b->Paste();
        move(b->picImage(), 0, QPointF(9, 9));
        QCOMPARE(b->imgClipRect(), QRect(6, 8, 6, 2));
        click(b->picImage(), 1, QPointF(9, 9));
        QCOMPARE(grid(b, 3, 1, 3, 4), QStringLiteral("#.#\n"));
        QVERIFY(!a->GetChanged());
    }

    // ---- Attribute swatches ----------------------------------------------------------------------

    void swatches_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("result");
        QTest::newRow("56 ink") << 56 << 0 << 1 << 57;
        QTest::newRow("56 ink eight times") << 56 << 0 << 8 << 56;
        QTest::newRow("199 paper") << 199 << 1 << 1 << 79;
    }
    void swatches()
    {
        QFETCH(int, attribute);
        QFETCH(int, index);
        QFETCH(int, clicks);
        QFETCH(int, result);
        frmSnapshot *w = open();
        QVERIFY(w);
        w->SetAttribute(int16_t(attribute), 1);
        QCOMPARE(int(w->GetAttribute()), attribute); // stored as given, flash and all
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(w->cmdColour(index), Qt::LeftButton);
        QCOMPARE(int(w->GetAttribute()), result);
        QCOMPARE(w->cmdColour(0)->property("Tag").toString(), QString::number(result & 7));
        QCOMPARE(w->cmdColour(1)->property("Tag").toString(), QString::number((result & 56) / 8));
        QVERIFY(w->cmdColour(0)->styleSheet().contains(
            PaletteColour(AttributeColour(result, QStringLiteral("FORE"))).name()));
        QVERIFY(w->cmdColour(1)->styleSheet().contains(
            PaletteColour(AttributeColour(result, QStringLiteral("BACK"))).name()));
        QVERIFY(w->scrAddr()->hasFocus() || QApplication::focusWidget() == nullptr);
        // The picture is drawn in the new colours.
        QCOMPARE(w->picImage()->image().pixel(0, 0), PaletteColour(AttributeColour(result, QStringLiteral("BACK"))).rgb());
    }

    // ---- Through the main window ------------------------------------------------------------------

    void commandsFromTheMainWindow()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        QCOMPARE(TestFrame()->ActiveDocument(), static_cast<QWidget *>(w));
        paint(w, {"#.#"}, 0, 0);
        dragNet(w, 0, 0, 3, 1);
        TestFrame()->Action(Command::Cut)->trigger(); // Cut
        QCOMPARE(frmClip::Instance().GetData(), QStringLiteral("101"));
        QCOMPARE(grid(w, 3, 1), QStringLiteral("...\n"));
        TestFrame()->Action(Command::Paste)->trigger(); // Paste
        QCOMPARE(int(CurrentToolId()), int(ToolId::PastePlacement));
        QVERIFY(!TestFrame()->Action(Command::Cut)->isEnabled());
        // Picking DRAW ends the placement and clears the net.
        TestFrame()->Action(Command::Draw)->trigger();
        QVERIFY(!NetOf(w).Visible);
        move(w->picImage(), 0, QPointF(4, 4));
        QVERIFY(!w->Floating().Visible);
        QCOMPARE(grid(w, 16, 8).count(QLatin1Char('#')), 0);
    }
};

QTEST_MAIN(tst_tools)
#include "tst_tools.moc"
