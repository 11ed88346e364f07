// SPDX-License-Identifier: GPL-3.0-or-later
// The image tools, the net, the selection commands and the attribute swatches of a
// snapshot window. The rules themselves are the plain classes of this folder; here they
// meet the window's picture, its addressing and the main frame.

#include "snapshot/ui/frmSnapshot.h"

#include "app/Prompter.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ImageTools.h"
#include "editing/ToolManager.h"
#include "editing/BlockPicture.h"
#include "snapshot/SelectionWalk.h"
#include "editing/ui/frmClip.h"
#include "help/HelpPrompt.h"
#include "app/ui/FrameServices.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace {
void enableSelectionCommands(FrameServices *main, bool enabled)
{
    if (main)
        for (int item : {1, 2, 4, 5})
            main->EnableEditCommand(item, enabled);
}

void showCoords(FrameServices *main, int index, double x, double y)
{
    if (main)
        main->ShowCoords(index, x, y);
}

// Inverts the outline of r, each pixel once (a corner inverted twice would vanish);
// dotted leaves every other pixel alone.
// The net's four one-pixel edges.
QList<QRect> OutlineEdges(const QRect &r)
{
    const int w = std::max(r.width(), 1);
    const int h = std::max(r.height(), 1);
    const int left = r.left();
    const int top = r.top();
    const int right = left + w - 1;
    const int bottom = top + h - 1;
    QList<QRect> edges{QRect(left, top, w, 1)};
    if (h > 1)
        edges << QRect(left, bottom, w, 1);
    if (h > 2) {
        edges << QRect(left, top + 1, 1, h - 2);
        if (w > 1)
            edges << QRect(right, top + 1, 1, h - 2);
    }
    return edges;
}

// Every other pixel ((x + y) even) of a dotted edge is inverted: a 2 x 2 tile whose black
// pixels leave the picture as it is under the XOR, laid from the widget's origin.
const QBrush &DotBrush()
{
    static const QBrush brush = [] {
        QImage tile(2, 2, QImage::Format_RGB32);
        tile.setPixel(0, 0, 0xFFFFFFFFu);
        tile.setPixel(1, 1, 0xFFFFFFFFu);
        tile.setPixel(1, 0, 0xFF000000u);
        tile.setPixel(0, 1, 0xFF000000u);
        return QBrush(tile);
    }();
    return brush;
}

void invertOutline(QPainter &p, const QRect &r, bool dotted, const QRect &exposed)
{
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setBrushOrigin(0, 0);
    const QColor all(255, 255, 255);
    for (const QRect &edge : OutlineEdges(r)) {
        const QRect part = edge.intersected(exposed);
        if (!part.isEmpty())
            p.fillRect(part, dotted ? DotBrush() : QBrush(all));
    }
    p.restore();
}

QRegion OutlineRegion(const NetShape &net)
{
    QRegion region;
    if (net.Visible)
        for (const QRect &edge : OutlineEdges(net.Rect()))
            region += edge;
    return region;
}
} // namespace

// ---- Set-up ------------------------------------------------------------------------------

void frmSnapshot::SetUpEditing()
{
    m_picImage->paintOverlay = [this](QPainter &p, const QRect &exposed) { PaintEditingOverlay(p, exposed); };
    // Only the net's old and new edges change.
    connect(&m_doc.GetSelection(), &Selection::changed, this, [this](const NetShape &now, const NetShape &before) {
        m_picImage->update(OutlineRegion(before) + OutlineRegion(now));
    });
    for (int i = 0; i < 2; ++i) {
        m_cmdColour[i]->setProperty("Tag", QStringLiteral("0"));
        connect(m_cmdColour[i], &QPushButton::clicked, this, [this, i] { cmdColour_Click(i); });
    }
}

void frmSnapshot::PaintEditingOverlay(QPainter &p, const QRect &exposed)
{
    // Neither the floating block nor the net touches the rendered image: they are painted
    // over it, so copies and exports never pick them up.
    if (m_floating.Visible && !m_floating.Picture.isNull()) {
        const QRect target = imgClipRect();
        if (target.intersects(exposed)) {
            p.save();
            p.setClipRect(exposed);
            p.drawImage(target, m_floating.Picture);
            p.restore();
        }
    }
    const NetShape &net = m_doc.GetSelection().Net();
    if (net.Visible)
        invertOutline(p, net.Rect(), !net.Drawing, exposed);
}

QRect frmSnapshot::imgClipRect() const
{
    return m_floating.Rect();
}

// ---- Mouse events: each goes to the current tool ------------------------------------------------

void frmSnapshot::picImage_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    m_toolManager->mousePressed(*this, ToolEvent{Button, X, Y});
}

void frmSnapshot::picImage_MouseMove(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    MoveOver(ToolEvent{Button, X, Y});
}

void frmSnapshot::picImage_MouseUp(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    m_toolManager->mouseReleased(*this, ToolEvent{Button, X, Y});
}

void frmSnapshot::MoveOver(const ToolEvent &event)
{
    const int zoom = m_doc.GetZoomFactor();
    showCoords(m_frame, 0, double(ViewCell(event.x, zoom)), double(ViewCell(event.y, zoom)));
    m_toolManager->mouseMoved(*this, event);
    // The pointer follows the tool lazily, on the first move without a button.
    if (event.buttons == 0 && m_pictureTag != int(m_toolManager->currentId())) {
        m_pictureTag = int(m_toolManager->currentId());
        m_picImage->setCursor(m_toolManager->current()->cursor());
        m_picImage->update();
    }
    m_lastMouse = QPointF(float(event.x), float(event.y));
    HelpPrompt(1);
}

// ---- What the tools work on ------------------------------------------------------------------------

QPoint frmSnapshot::PicturePosition() const
{
    return m_picImage->pos();
}

void frmSnapshot::MovePicture(QPoint topLeft)
{
    m_picImage->move(topLeft);
}

void frmSnapshot::RepaintPicture(const QRegion &region)
{
    if (region.isEmpty())
        m_picImage->update();
    else
        m_picImage->update(region);
}

void frmSnapshot::ShowCoords(int index, double x, double y)
{
    showCoords(m_frame, index, x, y);
}

void frmSnapshot::EnableSelectionCommands(bool enabled)
{
    enableSelectionCommands(m_frame, enabled);
}

void frmSnapshot::ClearNet()
{
    m_doc.GetSelection().Hide();
}

// ---- Selection commands -----------------------------------------------------------------------

void frmSnapshot::Copy(bool iCut)
{
    const SelectionBlock block = m_doc.GetSelection().Block(m_doc.View());
    // Refused before anything is read or cleared, so a cut loses nothing.
    if (!BlockFitsInMemory(block)) {
        MsgBox(QStringLiteral("The selection does not fit in memory."), iCut ? QStringLiteral("Cut") : QStringLiteral("Copy"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    frmClip &clip = frmClip::Instance();
    // The picture first: a cut must put the block on the clipboard as it was.
    clip.SetPicture(CaptureBlock(block, PictureForExport(), 1,
                                 PaletteColour(AttributeColour(m_doc.GetAttribute(), QStringLiteral("BACK"))).rgb()));
    ShowProgress(true);
    if (iCut)
        m_doc.BeginEdit(QStringLiteral("Cut"));
    const QString text = WalkSelection(true, iCut, true);
    clip.SetData(text);
    if (iCut)
        m_doc.EndEdit(); // one step, one redraw
    ShowProgress(false);
    PublishToSystemClipboard(clip.picClip(), text);
    if (FrameServices *main = m_frame)
        main->EnableEditCommand(3, true);
}

QString frmSnapshot::WalkSelection(bool read, bool clear, bool progress)
{
    // Each point is read before it is cleared, as a cut must; one write per byte.
    const ViewState view = m_doc.View();
    return WalkBlock(
        view, m_doc.GetSelection().Block(view), read, [this](qint64 at) { return m_doc.ByteAt(at); },
        clear ? ClearBitsFn([this](qint64 at, uint8_t mask) { m_doc.WriteBits(at, mask, false); }) : ClearBitsFn(),
        progress ? BlockRowFn([this, block = m_doc.GetSelection().Block(view)](int row) {
            ShowRowProgress(block.progressOf(row));
        })
                 : BlockRowFn());
}

void frmSnapshot::ShowRowProgress(int percent)
{
    // No events run between rows: the walk reads and clears the block in one go.
    if (QProgressBar *bar = barProgress())
        bar->setValue(percent);
}

void frmSnapshot::Delete()
{
    ShowProgress(true);
    m_doc.BeginEdit(QStringLiteral("Delete"));
    WalkSelection(false, true, true);
    m_doc.EndEdit(); // one step, one redraw
    ShowProgress(false);
}

void frmSnapshot::Paste()
{
    const frmClip &clip = frmClip::Instance();
    if (clip.IsEmpty())
        return;
    m_toolManager->startPaste(*this, clip.picClip(), clip.GetData());
}

void frmSnapshot::ExportSelectionToBMP()
{
    // A surface of its own: the clipboard keeps the block a later Paste shows and writes.
    const SelectionBlock block = m_doc.GetSelection().Block(m_doc.View());
    frmClip::SaveToBMP(CaptureBlock(block, PictureForExport(), 1,
                                    PaletteColour(AttributeColour(m_doc.GetAttribute(), QStringLiteral("BACK"))).rgb()));
}

// ---- Attribute swatches -----------------------------------------------------------------------

void frmSnapshot::SetAttribute(int16_t iNewAttribute, int16_t iRefresh)
{
    const bool changed = m_doc.SetAttribute(iNewAttribute);
    const char *which[2] = {"FORE", "BACK"};
    const int number[2] = {InkOf(iNewAttribute), PaperOf(iNewAttribute)};
    for (int i = 0; i < 2; ++i) {
        const QColor c = PaletteColour(AttributeColour(iNewAttribute, QString::fromLatin1(which[i])));
        m_cmdColour[i]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid black; }")
                                          .arg(c.name()));
        m_cmdColour[i]->setProperty("Tag", QString::number(number[i]));
    }
    // A change redraws through the document; an unchanged attribute only when asked.
    if (iRefresh && !changed)
        ShowMem();
}

void frmSnapshot::ReShow()
{
    if (!m_picImage)
        return;
    // The swatches show palette colours too, so they are painted again with the picture.
    SetAttribute(m_doc.GetAttribute(), 1);
}

void frmSnapshot::cmdColour_Click(int Index)
{
    // The swatches' tags hold the ink and paper numbers; the bright bit comes along.
    const int shown = m_cmdColour[0]->property("Tag").toString().toInt() +
                      m_cmdColour[1]->property("Tag").toString().toInt() * 8 + (m_doc.GetAttribute() & 64);
    SetAttribute(SwatchClick(shown, Index), 1);
    m_scrAddr->setFocus();
}
