// SPDX-License-Identifier: GPL-3.0-or-later
// The image tools, the net, the selection commands and the attribute swatches of a
// snapshot window. The rules themselves are the plain classes of this folder; here they
// meet the window's picture, its addressing and the main frame.

#include "snapshot/ui/frmSnapshot.h"

#include "app/Prompter.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ImageTools.h"
#include "editing/BlockPicture.h"
#include "snapshot/SelectionWalk.h"
#include "editing/ToolCursors.h"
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
    if (m_tools.ClipVisible && !m_tools.ClipPicture.isNull()) {
        const QRect target = imgClipRect();
        if (target.intersects(exposed)) {
            p.save();
            p.setClipRect(exposed);
            p.drawImage(target, m_tools.ClipPicture);
            p.restore();
        }
    }
    const NetShape &net = m_doc.GetSelection().Net();
    if (net.Visible)
        invertOutline(p, net.Rect(), !net.Drawing, exposed);
}

QRect frmSnapshot::imgClipRect() const
{
    return QRect(m_tools.ClipLeft, m_tools.ClipTop, m_tools.ClipWidth, m_tools.ClipHeight);
}

// ---- Mouse events ---------------------------------------------------------------------------

bool frmSnapshot::OverFloatingBlock(const QPointF &at) const
{
    // Centring takes half the block's size from the mouse, so a block one image pixel high
    // or wide ends just before the pixel under the pointer: that pixel counts as on it.
    return CurrentTool == Tool::PastePlacement && m_tools.ClipVisible &&
           imgClipRect().adjusted(0, 0, 1, 1).contains(int(std::floor(at.x())), int(std::floor(at.y())));
}

void frmSnapshot::picImage_MouseDown(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (OverFloatingBlock(at))
        imgClip_MouseDown(ButtonMask(event), 0, at.x() - m_tools.ClipLeft, at.y() - m_tools.ClipTop);
    else
        picImage_MouseDown(ButtonMask(event), 0, at.x(), at.y());
}

void frmSnapshot::picImage_MouseMove(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (OverFloatingBlock(at))
        imgClip_MouseMove(ButtonMask(event), 0, at.x() - m_tools.ClipLeft, at.y() - m_tools.ClipTop);
    else
        picImage_MouseMove(ButtonMask(event), 0, at.x(), at.y());
}

void frmSnapshot::picImage_MouseUp(QMouseEvent *event)
{
    const QPointF at = event->position();
    picImage_MouseUp(ButtonMask(event), 0, at.x(), at.y());
}

// ---- The tools ---------------------------------------------------------------------------------

void frmSnapshot::picImage_MouseDown(int Button, int Shift, double X, double Y)
{
    const int zoom = m_doc.GetZoomFactor();
    switch (CurrentTool) {
    case Tool::Draw:
        // One stroke, from press to release, is one step of the history.
        m_doc.BeginEdit(QStringLiteral("Draw"));
        m_tools.StrokeDrawn = false;
        picImage_MouseMove(Button, Shift, X, Y);
        break;
    case Tool::Magnify: {
        const QPoint before = m_picImage->pos();
        const MagnifyStep step = MagnifyClick(Button, m_doc.GetZoom(), before.x(), before.y(), X, Y);
        if (step.newZoomIndex > 0) {
            m_picImage->move(step.left, step.top);
            SetZoom(int16_t(step.newZoomIndex));
            // A zoom the window refused leaves the picture where it was.
            if (m_doc.GetZoom() != step.newZoomIndex)
                m_picImage->move(before);
        }
        break;
    }
    case Tool::Net: {
        m_tools.NetWidth = 1;
        m_tools.NetHeight = 1;
        m_tools.NetStartX = NetAnchor(X, zoom);
        m_tools.NetStartY = NetAnchor(Y, zoom);
        const QRect r = NetRectangle(m_tools.NetStartX, m_tools.NetStartY, 1, 1);
        m_doc.GetSelection().SetNet(NetShape{r.left(), r.top(), r.width(), r.height(), true, true});
        break;
    }
    case Tool::Pan:
        if (!m_tools.Panning) {
            m_tools.PanGrabX = float(X);
            m_tools.PanGrabY = float(Y);
            m_tools.Panning = true;
        }
        break;
    default: // paste placement: the floating block takes the clicks
        break;
    }
}

void frmSnapshot::picImage_MouseMove(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    const int zoom = m_doc.GetZoomFactor();
    showCoords(m_frame, 0, double(ViewCell(X, zoom)), double(ViewCell(Y, zoom)));
    if (Button > 0) {
        switch (CurrentTool) {
        case Tool::Pan: {
            const QPoint at = m_picImage->pos();
            m_tools.PanTop = float(Y - m_tools.PanGrabY + at.y());
            m_tools.PanLeft = float(X - m_tools.PanGrabX + at.x());
            m_picImage->move(Clamp16(double(m_tools.PanLeft)), Clamp16(double(m_tools.PanTop)));
            m_picImage->update();
            break;
        }
        case Tool::Net:
            m_tools.NetWidth = NetExtent(X, m_tools.NetStartX, zoom);
            m_tools.NetHeight = NetExtent(Y, m_tools.NetStartY, zoom);
            SetNetPosition();
            showCoords(m_frame, 1, double(m_tools.NetWidth / zoom), double(m_tools.NetHeight / zoom));
            break;
        case Tool::Draw:
            drawStrokeTo(int16_t(2 - Button), X, Y);
            break;
        default:
            break;
        }
    } else {
        if (CurrentTool == Tool::PastePlacement) {
            if (m_tools.ClipVisible) {
                NetShape net = m_doc.GetSelection().Net();
                // A zoom change while the block floats: it takes the new size of its view pixels.
                if (m_tools.ClipWidth != zoom * m_tools.ClipColumns || m_tools.ClipHeight != zoom * m_tools.ClipRows) {
                    m_tools.ClipWidth = zoom * m_tools.ClipColumns;
                    m_tools.ClipHeight = zoom * m_tools.ClipRows;
                    net.Width = m_tools.ClipWidth + 2;
                    net.Height = m_tools.ClipHeight + 2;
                }
                const QRect before = imgClipRect();
                m_tools.ClipLeft = PlacementOrigin(X, m_tools.ClipWidth, zoom);
                m_tools.ClipTop = PlacementOrigin(Y, m_tools.ClipHeight, zoom);
                net.Left = m_tools.ClipLeft - 1;
                net.Top = m_tools.ClipTop - 1;
                m_doc.GetSelection().SetNet(net); // repaints the net's edges
                // The block where it was and where it is now.
                m_picImage->update(QRegion(before) + imgClipRect());
            }
        } else if (m_tools.ClipVisible) {
            m_tools.ClipVisible = false;
            m_picImage->update();
        }
        // The pointer follows the tool lazily, on the first move without a button.
        if (m_tools.PictureTag != CurrentTool) {
            m_tools.PictureTag = CurrentTool;
            m_picImage->setCursor(ToolCursor(CurrentTool));
            m_picImage->update();
        }
    }
    m_tools.LastMouseX = float(X);
    m_tools.LastMouseY = float(Y);
    HelpPrompt(1);
}

void frmSnapshot::drawStrokeTo(int16_t ink, double X, double Y)
{
    // Mouse events come farther apart than pixels on a fast drag: the cells between the last
    // point of the stroke and this one are drawn too, with one redraw at the end.
    const int zoom = m_doc.GetZoomFactor();
    const QPoint cell(Clamp16(ViewCell(X, zoom)), Clamp16(ViewCell(Y, zoom)));
    const QPoint step = cell - m_tools.StrokeCell;
    if (m_tools.StrokeDrawn && (std::abs(step.x()) > 1 || std::abs(step.y()) > 1)) {
        const std::vector<QPoint> cells = LineCells(m_tools.StrokeCell, cell);
        // The first cell is drawn already and the last is the point itself.
        for (size_t i = 1; i + 1 < cells.size(); ++i)
            PlotPixel(float(cells[i].x()) * float(zoom), float(cells[i].y()) * float(zoom), ink, 0);
    }
    PlotPixel(float(X), float(Y), ink, 1);
    m_tools.StrokeDrawn = true;
    m_tools.StrokeCell = cell;
}

void frmSnapshot::picImage_MouseUp(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    m_doc.EndEdit();
    m_tools.StrokeDrawn = false;
    if (CurrentTool == Tool::Net) {
        m_doc.GetSelection().SetDrawing(false);
        showCoords(m_frame, 1, 0, 0);
        // Only the width counts: a wide net of no height still enables the commands.
        enableSelectionCommands(m_frame, m_doc.GetSelection().Net().Width > 1);
    } else if (CurrentTool == Tool::Pan) {
        m_tools.Panning = false;
    }
}

void frmSnapshot::SetNetPosition()
{
    const QRect r = NetRectangle(m_tools.NetStartX, m_tools.NetStartY, m_tools.NetWidth, m_tools.NetHeight);
    NetShape net = m_doc.GetSelection().Net();
    net.Left = r.left();
    net.Top = r.top();
    net.Width = r.width();
    net.Height = r.height();
    m_doc.GetSelection().SetNet(net);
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
    StartPastePlacement(clip.picClip(), clip.GetData());
}

void frmSnapshot::StartPastePlacement(const QImage &picture, const QString &bits)
{
    const int zoom = m_doc.GetZoomFactor();
    // The floating block keeps the picture and the values together, so the drop writes
    // what is shown even if the clipboard changes meanwhile.
    m_tools.ClipPicture = picture;
    m_tools.ClipText = bits;
    m_tools.ClipColumns = picture.width();
    m_tools.ClipRows = picture.height();
    m_tools.ClipWidth = zoom * m_tools.ClipColumns;
    m_tools.ClipHeight = zoom * m_tools.ClipRows;
    m_tools.ClipVisible = true;
    // The net frames the block; its line stays as it was.
    m_doc.GetSelection().SetNet(NetShape{m_tools.ClipLeft - 1, m_tools.ClipTop - 1, m_tools.ClipWidth + 2,
                                         m_tools.ClipHeight + 2, true, m_doc.GetSelection().Net().Drawing});
    if (CurrentTool != Tool::PastePlacement)
        m_tools.ToolBeforePaste = CurrentTool;
    CurrentTool = Tool::PastePlacement;
    picImage_MouseMove(0, 0, m_tools.LastMouseX, m_tools.LastMouseY);
    enableSelectionCommands(m_frame, false);
}

void frmSnapshot::imgClip_MouseMove(int Button, int Shift, double X, double Y)
{
    picImage_MouseMove(Button, Shift, X + m_tools.ClipLeft, Y + m_tools.ClipTop);
}

void frmSnapshot::imgClip_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    if (Button != 1)
        return;
    m_doc.GetSelection().Hide();
    m_tools.ClipVisible = false;
    m_picImage->update(imgClipRect());
    m_doc.BeginEdit(QStringLiteral("Paste"));
    DropBlock(m_tools.ClipText, m_tools.ClipColumns, m_tools.ClipRows, m_tools.ClipLeft, m_tools.ClipTop,
              m_doc.GetZoomFactor(), [this](double x, double y, int v) { PlotPixel(float(x), float(y), int16_t(v), 0); });
    CurrentTool = m_tools.ToolBeforePaste;
    m_doc.EndEdit(); // one step, one redraw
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
