// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard: Copy and Cut put the block there as a picture in the view's colours
// and as a hex dump; Paste image brings a picture back through the same placement and drop
// as a paste; Copy as source lists the selection's bytes in the raw export's order.
#include "SnapshotWindows.h"
#include "TestEnv.h"

#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ImageTools.h"
#include "editing/PictureBlock.h"
#include "editing/ui/frmClip.h"
#include "mainframe/Commands.h"
#include "mainframe/frmMain.h"
#include "snapshot/RawExportOrder.h"
#include "snapshot/SourceListing.h"
#include "snapshot/ui/frmSnapshot.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QtTest>

namespace {
// Sends a press and then a release at one point of the widget. The release reports no buttons
// held, because Qt describes the state after the event, while the press already counts its own
// button as held.
void click(QWidget *w, QPointF at)
{
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
}
// Draws a net with the mouse, given in view pixels: left, top, wide and high are multiplied by the
// zoom factor. At factor 4 a net of 10 x 3 from (0, 0) is pressed at (0.5, 0.5) and dragged to
// (40.5, 12.5), which makes it 40 x 12 picture pixels. The drag ends on the first pixel after the
// net, because the extent is the distance from the anchor, not an inclusive end.
void dragNet(frmSnapshot *w, int left, int top, int wide, int high)
{
    const int z = w->Document().GetZoomFactor();
    // The tool in use is remembered here and put back at the end, so drawing a net leaves the
    // caller's tool as it was.
    const ToolId tool = CurrentToolId();
    UseTool(ToolId::Net);
    QWidget *pic = w->picImage();
    SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(left * z + 0.5, top * z + 0.5));
    SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF((left + wide) * z + 0.5, (top + high) * z + 0.5));
    SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
              QPointF((left + wide) * z + 0.5, (top + high) * z + 0.5));
    UseTool(tool);
}
// Plots the rows with their top left corner at (left, top) in view pixels, then has the window
// show the changed memory, so a picture copied afterwards has the new pixels.
void paint(frmSnapshot *w, const QStringList &rows, int left = 0, int top = 0)
{
    PlotRows(w, rows, left, top);
    w->ShowMem();
}
// Builds the picture a copy is expected to give, '#' in ink and anything else in paper. The first
// row sets the width, so there must be at least one row and all must be equally long. The format
// matters: QImage's comparison also looks at the format, so pictures compared with this one must
// be RGB32 too.
QImage pictureOf(const QStringList &rows, QRgb ink, QRgb paper)
{
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[y][x] == QLatin1Char('#') ? ink : paper);
    return img;
}
// The expected colours go through the same attribute and palette lookups as the program, so the
// tests hold no RGB values of their own for the view.
QRgb ink(int attribute) { return PaletteColour(AttributeColour(attribute, QStringLiteral("FORE"))).rgb(); }
QRgb paper(int attribute) { return PaletteColour(AttributeColour(attribute, QStringLiteral("BACK"))).rgb(); }
} // namespace

// Qt Test runs init and cleanup around each data row, so every row gets a fresh environment. Most
// tests open a window, paint rows, drag a net, run a command and compare what the clipboards and
// the document then hold.
class tst_systemclipboard : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;

    // A window on a blank file showing a width x 8 Graphics view.
    frmSnapshot *open(int zoomIndex = 1, int width = 16, int attribute = 56)
    {
        // The defaults have to be set before the window opens, as they give the new view its size,
        // mode and colours.
        g_Config.DefaultWidth = int16_t(width);
        g_Config.DefaultLines = 8;
        g_Config.DefaultMode = 0;
        g_Config.DefaultAttribute = int16_t(attribute);
        frmSnapshot *w = OpenSnapshotWindow(*m_env, QStringLiteral("Jet Pac.raw"), QByteArray(128, '\0'),
                                            QStringLiteral("jet pac.raw"));
        // QVERIFY cannot be used in a function that returns a pointer, so a failed opening is
        // handed back as null and each caller checks it.
        if (!w)
            return nullptr;
        // The argument is an index, not a factor: index 3 shows the view at 4. Index 1 leaves the
        // window at the zoom it opened with.
        if (zoomIndex != 1)
            w->SetZoom(int16_t(zoomIndex));
        return w;
    }

private slots:
    void init()
    {
        m_env = new TestEnv;
        m_env->startProgram();
        // Both clipboards outlive a single test, so they are emptied here. Otherwise a block left
        // by the row before could satisfy a check that this row's copy should have met.
        frmClip::Instance().Clear();
        QGuiApplication::clipboard()->clear();
        UseTool(ToolId::Draw);
    }
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    // The block's bytes in the raw export's order, whatever its width and flip.
    void blockBytes_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<QByteArray>("bytes");
        // Bits are packed from the left, the first one into bit 7: 10000001 is 81 and 01111110 is
        // 7E.
        QTest::newRow("one byte a line") << "1000000101111110" << 8 << false << QByteArray::fromHex("817e");
        QTest::newRow("upside down: the last shown row first") << "1000000101111110" << 8 << true << QByteArray::fromHex("7e81");
        // Each row starts a new byte and is filled up with zeros on the right: 101 becomes
        // 10100000, A0, and 011 becomes 01100000, 60.
        QTest::newRow("3 wide, padded") << "101011" << 3 << false << QByteArray::fromHex("a060");
        // Ten columns need two bytes a row: 11111111 11 gives FF C0, and 00000000 01 gives 00 40.
        QTest::newRow("10 wide") << "11111111110000000001" << 10 << false << QByteArray::fromHex("ffc00040");
    }
    void blockBytes()
    {
        QFETCH(QString, bits);
        QFETCH(int, columns);
        QFETCH(bool, upsideDown);
        QFETCH(QByteArray, bytes);
        // The row count is derived from the text, so the bits of a data row must fill whole rows.
        QCOMPARE(BlockBytes(bits, columns, int(bits.size()) / columns, upsideDown), bytes);
    }

    // Each pixel of a picture of another program becomes ink or paper.
    void pictureToInkAndPaper_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<QRgb>("ink");
        QTest::addColumn<QRgb>("paper");
        QTest::addColumn<bool>("isInk");
        QTest::newRow("the ink itself") << qRgb(0, 0, 205) << qRgb(0, 0, 205) << qRgb(205, 205, 205) << true;
        QTest::newRow("the paper itself") << qRgb(205, 205, 205) << qRgb(0, 0, 205) << qRgb(205, 205, 205) << false;
        // The channels differ from the ink by 40, 30 and 45, but from the paper by 165, 175 and
        // 45.
        QTest::newRow("nearer the ink") << qRgb(40, 30, 160) << qRgb(0, 0, 205) << qRgb(205, 205, 205) << true;
        QTest::newRow("nearer the paper") << qRgb(255, 255, 255) << qRgb(0, 0, 205) << qRgb(205, 205, 205) << false;
        // With ink and paper the same colour the distances tie, so the pixel's own brightness
        // decides: 60 counts as ink, 200 in the next row as paper.
        QTest::newRow("ink alike paper, dark") << qRgb(60, 60, 60) << qRgb(0, 0, 0) << qRgb(0, 0, 0) << true;
        QTest::newRow("ink alike paper, light") << qRgb(200, 200, 200) << qRgb(0, 0, 0) << qRgb(0, 0, 0) << false;
        // The colour channels equal the ink exactly, yet the pixel is paper, so transparency has
        // to be looked at before the colour.
        QTest::newRow("transparent") << qRgba(0, 0, 0, 0) << qRgb(0, 0, 0) << qRgb(255, 255, 255) << false;
    }
    void pictureToInkAndPaper()
    {
        QFETCH(QRgb, pixel);
        QFETCH(QRgb, ink);
        QFETCH(QRgb, paper);
        QFETCH(bool, isInk);
        // The format must carry alpha, or the transparent row would turn into opaque black and
        // count as ink.
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, pixel);
        const PictureBlock block = BlockFromPicture(image, ink, paper);
        QCOMPARE(block.bits, QString(isInk ? "1" : "0"));
        // The block's picture is redrawn in exact ink or paper and does not keep the source
        // colour. Where the two are alike this check cannot tell them apart, and the bits above
        // decide the row.
        QCOMPARE(block.picture.pixel(0, 0), isInk ? ink : paper);
    }

    // Copy puts the picture and the hex dump out; Paste image brings the same block back and
    // drops it through the paste placement, writing the same bytes.
    void roundTrip_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<bool>("cut");
        QTest::newRow("copy at 1") << 1 << false << false;
        QTest::newRow("cut at 4, upside down") << 3 << true << true;
    }
    void roundTrip()
    {
        QFETCH(int, zoomIndex);
        QFETCH(bool, upsideDown);
        QFETCH(bool, cut);
        frmSnapshot *w = open(zoomIndex, 16, 0x0E); // yellow ink on blue paper
        QVERIFY(w);
        // The view is flipped before painting, so the rows are laid down as they are shown. The
        // copied picture is then the same in both data rows and the line order of the hex dump is
        // what differs.
        if (upsideDown)
            w->SetFlip(1);
        // Ten pixels take two bytes in the dump: the first row is 10010110 10, so 96 80, the
        // second 01101001 01, so 69 40, and the third 11111111 10, so FF 80.
        const QStringList rows{"#..#.##.#.", ".##.#..#.#", "#########."};
        paint(w, rows);
        dragNet(w, 0, 0, 10, 3);
        w->Copy(cut);

        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasImage());
        // The clipboard may hand the image over in another format, so it is converted before it is
        // compared with the RGB32 picture.
        const QImage copied = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, pictureOf(rows, ink(0x0E), paper(0x0E)));
        // Shown row 0 is memory line 2 when the view is upside down.
        QCOMPARE(data->text(), upsideDown ? QString("FF 80\n69 40\n96 80\n") : QString("96 80\n69 40\nFF 80\n"));

        frmClip::Instance().Clear(); // only the system clipboard holds the block now
        UseTool(ToolId::Draw);
        w->PasteImage();
        QVERIFY2(m_env->prompts.asked.isEmpty(), qPrintable(m_env->prompts.lastText()));
        QCOMPARE(int(CurrentToolId()), int(ToolId::PastePlacement));
        // The three rows follow each other with no separator, 10 characters each and 30 in all,
        // top shown row first.
        QCOMPARE(w->Floating().Bits, QString("100101101001101001011111111110"));
        QCOMPARE(w->Floating().Picture, copied);
        const int z = w->Document().GetZoomFactor();
        QWidget *pic = w->picImage();
        const QPointF at((5 + 3) * z + 0.5, (4 + 1) * z + 0.5); // centres the block on (5, 4)
        // The move comes first so that the floating block follows the pointer to the spot before
        // the click drops it there.
        SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
        click(pic, at);
        QVERIFY(!w->Floating().Visible);
        QCOMPARE(int(CurrentToolId()), int(ToolId::Draw));
        // Left and Top of the floating block are in zoomed pixels, so they are divided by the
        // factor to read the grid in view pixels at the place where the block was dropped.
        QCOMPARE(ViewGrid(w, 10, 3, w->Floating().Left / z, w->Floating().Top / z), rows.join('\n') + '\n');
        delete w;
    }

    // A net dragged past the picture's edge stops there: both clipboards get the picture's
    // pixels only, in the window's own colours (not palette values read as colours).
    void netPastThePictureStopsAtItsEdge()
    {
        frmSnapshot *w = open(1, 16, 0x0E);
        QVERIFY(w);
        paint(w, {"####"}, 12, 0);
        // The net asks for 8 columns from column 12, but the view is 16 wide, so 4 remain. They
        // give the bits 1111 and, padded to a byte, F0.
        dragNet(w, 12, 0, 8, 1);
        w->Copy(false);
        QCOMPARE(frmClip::Instance().GetData(), QString("1111"));
        const QImage expected = pictureOf({"####"}, ink(0x0E), paper(0x0E));
        // This picture is compared without a conversion, so the program's own clipboard has to
        // hold it as RGB32 already.
        QCOMPARE(frmClip::Instance().picClip(), expected);
        const QImage copied = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("F0\n"));
        delete w;
    }

    void pasteImageRefusals_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("text only") << "text" << "The clipboard holds no picture to paste.";
        QTest::newRow("empty") << "" << "The clipboard holds no picture to paste.";
        // The data is stored under the type Qt itself uses for images, so the clipboard claims to
        // hold a picture although none can be read from it.
        QTest::newRow("unreadable") << "junk" << "The picture on the clipboard cannot be read.";
        QTest::newRow("wider than the view")
            << "wide" << "The picture on the clipboard is 17 x 2 pixels, larger than this view (16 x 8).";
        QTest::newRow("taller than the view")
            << "tall" << "The picture on the clipboard is 3 x 9 pixels, larger than this view (16 x 8).";
    }
    void pasteImageRefusals()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        // The view is opened at zoom 2, yet the messages give 16 x 8: the limit is counted in view
        // pixels, not in pixels on the screen. The two oversized pictures exceed it by one column
        // and by one line.
        frmSnapshot *w = open(2);
        QVERIFY(w);
        auto *data = new QMimeData;
        if (content == "text")
            data->setText("3C 42");
        else if (content == "junk")
            data->setData("application/x-qt-image", "not a picture");
        else if (content == "wide")
            data->setImageData(QImage(17, 2, QImage::Format_RGB32));
        else if (content == "tall")
            data->setImageData(QImage(3, 9, QImage::Format_RGB32));
        // The clipboard takes ownership of the data here, so the test must not delete it. With
        // empty content it is handed over without any format.
        QGuiApplication::clipboard()->setMimeData(data);
        // A copy of the bytes from before the attempt, to show that a refusal writes nothing to
        // the document.
        const QByteArray before = w->Document().Buffer();
        w->PasteImage();
        QCOMPARE(m_env->prompts.asked.size(), 1);
        QCOMPARE(m_env->prompts.lastTitle(), QString("Paste image"));
        QCOMPARE(m_env->prompts.lastText(), message);
        QVERIFY(CurrentToolId() != ToolId::PastePlacement);
        QVERIFY(!w->Floating().Visible);
        QCOMPARE(w->Document().Buffer(), before);
        delete w;
    }

    // Copy as source lists exactly the bytes the raw export writes for the selected lines.
    void copyAsSource_data()
    {
        QTest::addColumn<bool>("cArray");
        QTest::addColumn<bool>("upsideDown");
        QTest::newRow("DEFB lines") << false << false;
        QTest::newRow("C array, upside down") << true << true;
    }
    void copyAsSource()
    {
        QFETCH(bool, cArray);
        QFETCH(bool, upsideDown);
        frmSnapshot *w = open(2, 24);
        QVERIFY(w);
        // A line of 24 pixels is three bytes. The first one reads 10101010 11001100 11101110,
        // which is the AA, CC, EE the DEFB listing must start with.
        paint(w, {"#.#.#.#.##..##..###.###.", "........########........", "#......##......##......#"});
        paint(w, {"##.", ".##"}, 5, 6);
        if (upsideDown)
            w->SetFlip(1);
        // The net covers the whole 24 x 8 view, so the selection's bytes can be compared with a
        // raw export of the view: 3 bytes by 8 lines, 24 in all.
        dragNet(w, 0, 0, 24, 8);
        // The net makes Copy as source one of the commands the user can choose.
        QVERIFY(TestFrame()->Submenu(Menu::CopyAsSource)->menuAction()->isEnabled());
        // The command is triggered through the frame's action, so its link to the window is tested
        // along with the listing.
        TestFrame()->Action(cArray ? Command::CopyAsCArray : Command::CopyAsDefb)->trigger();
        QVERIFY2(m_env->prompts.asked.isEmpty(), qPrintable(m_env->prompts.lastText()));
        const QByteArray raw = RawExportBytes(w->Document().View(), w->Document().Bytes());
        QCOMPARE(raw.size(), 24);
        QCOMPARE(QGuiApplication::clipboard()->text(), cArray ? CArrayListing(raw, "jet pac") : DefbListing(raw));
        // The comparison above uses the program's own listing functions on both sides, so this one
        // pins the text itself. The array is named after the window's title without its extension,
        // the space turned into an underscore.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(cArray ? "const unsigned char jet_pac[24]" : "\tDEFB #AA,#CC,#EE,"));
        // Nothing was cut or changed.
        QVERIFY(!w->GetChanged() || RawExportBytes(w->Document().View(), w->Document().Bytes()) == raw);
        delete w;
    }

    void copyAsSourceNeedsASelection()
    {
        frmSnapshot *w = open();
        QVERIFY(w);
        // The text is put there beforehand to show that a refused copy leaves the clipboard's
        // content alone.
        QGuiApplication::clipboard()->setText("kept");
        w->CopyAsSource(false);
        QCOMPARE(m_env->prompts.lastTitle(), QString("Copy as source"));
        QCOMPARE(m_env->prompts.lastText(), QString("There is no selection: draw a net around the bytes to copy first."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
        delete w;
    }
};

QTEST_MAIN(tst_systemclipboard)
#include "tst_systemclipboard.moc"
