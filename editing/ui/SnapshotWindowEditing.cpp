// The image tools, the net, the selection commands and the attribute swatches of a
// snapshot window. The rules themselves are the plain classes of this folder; here they
// meet the window's picture, its addressing and the main frame.

#include "snapshot/ui/frmSnapshot.h"

#include "app/Prompter.h"
#include "app/Program.h"
#include "editing/AttributeColour.h"
#include "editing/ImageTools.h"
#include "editing/SelectionBlock.h"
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
void invertOutline(QPainter &p, const QRect &r, bool dotted, const QRect &exposed)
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
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor all(255, 255, 255);
    for (const QRect &edge : edges) {
        const QRect part = edge.intersected(exposed);
        if (part.isEmpty())
            continue;
        if (!dotted) {
            p.fillRect(part, all);
            continue;
        }
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                if (((x + y) & 1) == 0)
                    p.fillRect(x, y, 1, 1, all);
    }
    p.restore();
}
} // namespace

// ---- Set-up ------------------------------------------------------------------------------

void frmSnapshot::SetUpEditing()
{
    m_picImage->paintOverlay = [this](QPainter &p, const QRect &exposed) { PaintEditingOverlay(p, exposed); };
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
    if (shpNet.Visible)
        invertOutline(p, QRect(shpNet.Left, shpNet.Top, shpNet.Width, shpNet.Height), m_tools.NetDotted, exposed);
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
    case Tool::Net:
        m_tools.NetDotted = false;
        m_tools.NetWidth = 1;
        m_tools.NetHeight = 1;
        m_tools.NetStartX = NetAnchor(X, zoom);
        m_tools.NetStartY = NetAnchor(Y, zoom);
        SetNetPosition();
        shpNet.Visible = true;
        m_picImage->update();
        break;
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
                // A zoom change while the block floats: it takes the new size of its view pixels.
                if (m_tools.ClipWidth != zoom * m_tools.ClipColumns || m_tools.ClipHeight != zoom * m_tools.ClipRows) {
                    m_tools.ClipWidth = zoom * m_tools.ClipColumns;
                    m_tools.ClipHeight = zoom * m_tools.ClipRows;
                    shpNet.Width = m_tools.ClipWidth + 2;
                    shpNet.Height = m_tools.ClipHeight + 2;
                }
                m_tools.ClipLeft = PlacementOrigin(X, m_tools.ClipWidth, zoom);
                m_tools.ClipTop = PlacementOrigin(Y, m_tools.ClipHeight, zoom);
                shpNet.Left = m_tools.ClipLeft - 1;
                shpNet.Top = m_tools.ClipTop - 1;
                m_picImage->update();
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
        m_tools.NetDotted = true;
        m_picImage->update();
        showCoords(m_frame, 1, 0, 0);
        // Only the width counts: a wide net of no height still enables the commands.
        enableSelectionCommands(m_frame, shpNet.Width > 1);
    } else if (CurrentTool == Tool::Pan) {
        m_tools.Panning = false;
    }
}

void frmSnapshot::SetNetPosition()
{
    const QRect r = NetRectangle(m_tools.NetStartX, m_tools.NetStartY, m_tools.NetWidth, m_tools.NetHeight);
    shpNet.Left = r.left();
    shpNet.Top = r.top();
    shpNet.Width = r.width();
    shpNet.Height = r.height();
    m_picImage->update();
}

void frmSnapshot::ClearNet()
{
    shpNet.Visible = false;
    m_picImage->update();
}

// ---- Selection commands -----------------------------------------------------------------------

void frmSnapshot::Copy(bool iCut)
{
    const SelectionBlock block(QRect(shpNet.Left, shpNet.Top, shpNet.Width, shpNet.Height), m_doc.GetZoomFactor());
    // Refused before anything is read or cleared, so a cut loses nothing.
    if (!block.FitsInMemory()) {
        MsgBox(QStringLiteral("The selection does not fit in memory."), iCut ? QStringLiteral("Cut") : QStringLiteral("Copy"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    frmClip &clip = frmClip::Instance();
    // The picture first: a cut must put the block on the clipboard as it was.
    clip.SetPicture(block.Capture(PictureForExport(), 1, PaletteColour(AttributeColour(m_doc.GetAttribute(), QStringLiteral("BACK"))).rgb()));
    ShowProgress(true);
    if (iCut)
        m_doc.BeginEdit(QStringLiteral("Cut"));
    const QString text = block.Copy([this](double x, double y) { return PixelIsSet(float(x), float(y)); }, iCut,
                                    [this](double x, double y, int ink) { PlotPixel(float(x), float(y), int16_t(ink), 0); },
                                    [this](int percent) { ShowRowProgress(percent); });
    clip.SetData(text);
    if (iCut)
        m_doc.EndEdit(); // one step, one redraw
    ShowProgress(false);
    PublishToSystemClipboard(clip.picClip(), text);
    if (FrameServices *main = m_frame)
        main->EnableEditCommand(3, true);
}

void frmSnapshot::ShowRowProgress(int percent)
{
    // No events run between rows: the walk reads and clears the block in one go.
    if (QProgressBar *bar = barProgress())
        bar->setValue(percent);
}

void frmSnapshot::Delete()
{
    const SelectionBlock block(QRect(shpNet.Left, shpNet.Top, shpNet.Width, shpNet.Height), m_doc.GetZoomFactor());
    ShowProgress(true);
    m_doc.BeginEdit(QStringLiteral("Delete"));
    block.Delete([this](double x, double y, int ink) { PlotPixel(float(x), float(y), int16_t(ink), 0); },
                 [this](int percent) { ShowRowProgress(percent); });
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
    shpNet.Left = m_tools.ClipLeft - 1;
    shpNet.Top = m_tools.ClipTop - 1;
    shpNet.Width = m_tools.ClipWidth + 2;
    shpNet.Height = m_tools.ClipHeight + 2;
    shpNet.Visible = true;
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
    shpNet.Visible = false;
    m_tools.ClipVisible = false;
    m_doc.BeginEdit(QStringLiteral("Paste"));
    DropBlock(m_tools.ClipText, m_tools.ClipColumns, m_tools.ClipRows, m_tools.ClipLeft, m_tools.ClipTop,
              m_doc.GetZoomFactor(), [this](double x, double y, int v) { PlotPixel(float(x), float(y), int16_t(v), 0); });
    CurrentTool = m_tools.ToolBeforePaste;
    m_doc.EndEdit(); // one step, one redraw
}

void frmSnapshot::ExportSelectionToBMP()
{
    // A surface of its own: the clipboard keeps the block a later Paste shows and writes.
    const SelectionBlock block(QRect(shpNet.Left, shpNet.Top, shpNet.Width, shpNet.Height), m_doc.GetZoomFactor());
    frmClip::SaveToBMP(
        block.Capture(PictureForExport(), 1, PaletteColour(AttributeColour(m_doc.GetAttribute(), QStringLiteral("BACK"))).rgb()));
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
