// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/PictureView.h"

#include "app/ExtraSettings.h"
#include "app/Program.h"
#include "app/Prompter.h"
#include "app/ui/FrameServices.h"
#include "editing/ImageTools.h"
#include "editing/ToolManager.h"
#include "help/ui/HelpFilter.h"
#include "renderer/vyrLayout.h"
#include "snapshot/Comparison.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ui/SnapshotPicture.h"

#include <QKeyEvent>
#include <algorithm>
#include <cstring>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

using namespace Navigation;

namespace {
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

// Inverts the outline of r, each pixel once (a corner inverted twice would vanish); dotted
// leaves every other pixel alone.
void InvertOutline(QPainter &p, const QRect &r, bool dotted, const QRect &exposed)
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

// Where the picture may sit along one side of its container: as far as it can it covers the
// container, so no empty space shows while picture remains beyond the other edge; a picture
// smaller than the container stays at its start.
int CoveringStart(int wanted, int picture, int container)
{
    if (picture <= container)
        return 0;
    return std::clamp(wanted, container - picture, 0);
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

PictureView::PictureView(SnapshotDocument &doc, QWidget *host, FrameServices *frame, ToolManager &tools)
    : QObject(host), m_doc(doc), m_host(host), m_frame(frame), m_tools(tools)
{
    m_picContainer = new QWidget(host);
    m_picContainer->setObjectName(QStringLiteral("picContainer"));
    m_picContainer->setAutoFillBackground(true);
    QPalette pal = m_picContainer->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 128));
    m_picContainer->setPalette(pal);
    m_picContainer->move(8, 8);
    m_picContainer->setMouseTracking(true);
    m_picContainer->installEventFilter(this);

    m_picImage = new SnapshotPicture(m_picContainer);
    m_picImage->renderPart = [this](uint32_t *pixels, qsizetype stride, const QRect &part) {
        DrawPart(pixels, stride, part);
    };
    m_picImage->paintOverlay = [this](QPainter &p, const QRect &exposed) { PaintOverlay(p, exposed); };
    m_picImage->setObjectName(QStringLiteral("picImage"));
    m_picImage->move(0, 0);
    m_picImage->setMouseTracking(true);
    m_picImage->setFocusPolicy(Qt::ClickFocus); // so the edit keys leave the value boxes
    m_picImage->installEventFilter(this);
    SetHelpId(m_picImage, HelpId::SnapshotPicture); // the container around it says what the window says
    m_picImage->focusChanged = [this] { m_host->update(FocusFrame()); };

    connect(&m_doc, &SnapshotDocument::changed, this, &PictureView::OnDocumentChanged);
    connect(&m_doc.GetSelection(), &Selection::changed, this, &PictureView::OnNetChanged);
}

// ---- Drawing ---------------------------------------------------------------------------------

void PictureView::DrawPart(uint32_t *pixels, qsizetype stride, const QRect &part)
{
    ViewState view = m_doc.View();
    view.flashSwapped = m_flashSwapped;
    DrawViewPart(view, m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, pixels, part.width(), part.height(),
                 stride, part.left(), part.top());
}

void PictureView::ShowMem()
{
    const SnapshotDocument &d = m_doc;
    if (d.GetMode() == vyr::Screen && (d.GetWidth() < vyr::ScreenWidth || d.GetLines() < vyr::ScreenLines)) {
        MsgBox(QStringLiteral("Oops!  I should never appear."), AppName, Prompter::Buttons::Ok, Prompter::Icon::None);
        return;
    }
    // The setters refuse views this large; never draw one that got past them.
    ViewState view = d.View();
    view.flashSwapped = m_flashSwapped;
    if (!PictureFits(view))
        return;

    const QSize size = PictureSize(view);
    QImage &img = m_picImage->image();
    if (img.size() != size)
        img = AlignedImage(size);
    m_picImage->setZoomFactor(d.GetZoomFactor());
    m_picImage->setGrid(g_Settings.grid, d.GetUpsideDown() == 1);
    m_picImage->resize(ZoomedPictureSize(view));
    FitPicture();
    // Rendered at 1:1 into the picture's own image: it magnifies what is exposed when it paints.
    if (!img.isNull())
        DrawView(view, d.Bytes(), d.GetAttribute(), g_Config.Palette, false, reinterpret_cast<uint32_t *>(img.bits()),
                 img.width(), img.height(), img.bytesPerLine() / 4);
    ++m_redraws;
    m_picImage->update();
    emit redrawn();
    FollowFlash();
}

void PictureView::ShowBytes(int64_t first, int64_t last)
{
    const ViewState view = m_doc.View();
    QImage &img = m_picImage->image();
    // In the screen's own colours an attribute byte colours rows it is not shown in: all again.
    if (first < 0 || last < first || img.isNull() || img.size() != PictureSize(view)
        || m_picImage->zoomFactor() != view.ZoomFactor() || ShowsScreenColours(view)) {
        ShowMem();
        return;
    }
    // Only the rows that show a written byte are drawn again, and only they are repainted.
    const std::vector<std::pair<int, int>> rows = RowsShowing(view, first, last);
    ViewState at1 = view;
    at1.zoomIndex = 1;
    at1.flashSwapped = m_flashSwapped;
    const int z = view.ZoomFactor();
    uint32_t *pixels = reinterpret_cast<uint32_t *>(img.bits());
    const qsizetype stride = img.bytesPerLine() / 4;
    for (const auto &[from, to] : rows) {
        DrawViewPart(at1, m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, pixels + from * stride, img.width(),
                     to - from, stride, 0, from);
        // A comparison's outline edges lie in the rows about the written ones too.
        const int around = m_comparison ? z : 0;
        m_picImage->update(QRect(0, from * z - around, img.width() * z, (to - from) * z + 2 * around));
    }
    ++m_redraws;
}

bool PictureView::SetZoom(int16_t NewZoom)
{
    const int16_t factor = MagnificationOf(NewZoom);
    if (factor == 0)
        return false;
    ViewState wanted = m_doc.View();
    wanted.zoomIndex = NewZoom;
    if (!PictureFits(wanted)) {
        MsgBox(PictureTooLargeMessage(), QStringLiteral("Snapshot"), Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return false;
    }
    m_doc.GetSelection().Rescale(m_doc.GetZoomFactor(), factor);
    // The same zoom again still draws.
    if (!m_doc.SetZoom(NewZoom))
        ShowMem();
    return true;
}

void PictureView::SetPosition(int16_t iLeft, int16_t iTop)
{
    MovePicture(QPoint(iLeft, iTop));
}

void PictureView::FitPicture()
{
    MovePicture(m_picImage->pos());
}

void PictureView::ShowGrid()
{
    m_picImage->setGrid(g_Settings.grid, m_doc.GetUpsideDown() == 1);
}

bool PictureView::InView(int64_t first, int64_t last) const
{
    const ViewState v = m_doc.View();
    const QSize size = PictureSize(v);
    if (size.isEmpty())
        return false;
    // The view's bytes lie between those of its first and its last pixel.
    const auto low = AddressOfViewPixel(v, 0, 0);
    const auto high = AddressOfViewPixel(v, size.width() - 1, size.height() - 1);
    const int64_t from = low ? low->address : v.offset;
    const int64_t to = high ? high->address : v.fileLength - 1;
    return last >= from && first <= to;
}

void PictureView::OnDocumentChanged(const DocumentChange &change)
{
    if (change.Has(DocumentChange::View))
        ShowMem();
    else if (change.Has(DocumentChange::Bytes))
        ShowBytes(change.first, change.last);
}

// ---- Screen colours' FLASH ----------------------------------------------------------------------

bool PictureView::FlashTimerRunning() const
{
    return m_flashTimer && m_flashTimer->isActive();
}

void PictureView::FlashTick()
{
    m_flashSwapped = !m_flashSwapped;
    ViewState view = m_doc.View();
    view.flashSwapped = m_flashSwapped;
    QImage &img = m_picImage->image();
    if (img.isNull() || img.size() != PictureSize(view) || m_picImage->zoomFactor() != view.ZoomFactor()) {
        ShowMem();
        return;
    }
    // Drawn again whole at 1:1 (cheap), but only the 8 x 8 blocks that changed are repainted:
    // the zoomed picture and its grid stay as they are everywhere else.
    const QImage before = img.copy();
    DrawView(view, m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, false, reinterpret_cast<uint32_t *>(img.bits()),
             img.width(), img.height(), img.bytesPerLine() / 4);
    ++m_redraws;
    const int z = view.ZoomFactor();
    QRegion changed;
    for (int top = 0; top < img.height(); top += 8)
        for (int left = 0; left < img.width(); left += 8) {
            const int wide = std::min(8, img.width() - left), high = std::min(8, img.height() - top);
            for (int y = top; y < top + high; ++y)
                if (std::memcmp(before.constScanLine(y) + left * 4, img.constScanLine(y) + left * 4, size_t(wide) * 4)) {
                    changed += QRect(left * z, top * z, wide * z, high * z);
                    break;
                }
        }
    if (!changed.isEmpty())
        m_picImage->update(changed);
}

QImage PictureView::PictureForExport() const
{
    if (!m_flashSwapped)
        return m_picImage->image();
    return RenderView(m_doc.View(), m_doc.Bytes(), m_doc.GetAttribute(), g_Config.Palette, false);
}

void PictureView::FollowFlash()
{
    const bool flashing = m_host->isVisible() && ScreenHasFlash(m_doc.View(), m_doc.Bytes(), m_doc.GetAttribute());
    if (!flashing) {
        if (m_flashTimer)
            m_flashTimer->stop();
        if (m_flashSwapped) {
            // Back to the unflashed half, so a hidden or plain window never shows it swapped.
            m_flashSwapped = false;
            ShowMem();
        }
        return;
    }
    if (!m_flashTimer) {
        m_flashTimer = new QTimer(this);
        m_flashTimer->setInterval(FlashPeriodMs);
        connect(m_flashTimer, &QTimer::timeout, this, &PictureView::FlashTick);
    }
    if (!m_flashTimer->isActive())
        m_flashTimer->start();
}

// ---- The keyboard focus ------------------------------------------------------------------------------

QRegion PictureView::FocusFrame() const
{
    const QRect box = m_picContainer->geometry();
    return QRegion(box.adjusted(-3, -3, 3, 3)) - QRegion(box.adjusted(-1, -1, 1, 1));
}

void PictureView::PaintFocusFrame(QPainter &p) const
{
    if (!m_picImage->hasFocus())
        return;
    const QColor colour = m_picImage->palette().color(QPalette::Highlight);
    for (const QRect &r : FocusFrame())
        p.fillRect(r, colour);
}

// ---- Overlays -------------------------------------------------------------------------------------

void PictureView::PaintOverlay(QPainter &p, const QRect &exposed)
{
    // Neither the floating block nor the net touches the rendered image: they are painted
    // over it, so copies and exports never pick them up. Nor does a comparison's tint.
    if (m_comparison)
        PaintDifferences(p, exposed);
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
        InvertOutline(p, net.Rect(), !net.Drawing, exposed);
}

// ---- A comparison with another file ----------------------------------------------------------------

void PictureView::SetComparison(const Comparison *comparison)
{
    m_comparison = comparison;
    m_picImage->update();
}

void PictureView::PaintDifferences(QPainter &p, const QRect &exposed) const
{
    const ViewState view = m_doc.View();
    const int z = std::max(1, int(view.ZoomFactor()));
    const QRect shown = exposed.intersected(QRect(QPoint(0, 0), m_picImage->size()));
    if (shown.isEmpty())
        return;
    // Whole view pixels, with one more row and column about them for the outline's edges.
    const int left = shown.left() / z, right = shown.right() / z;
    const int top = shown.top() / z, bottom = shown.bottom() / z;
    const int count = right - left + 3;
    const uint8_t *bytes = m_doc.Bytes();
    const int64_t length = m_doc.GetFileLength();
    // A point with no byte here differs where the other file goes on past this one's end.
    const bool pastEndDiffers = m_comparison->OtherLength() > length;
    std::vector<qint64> addresses(static_cast<size_t>(count));
    std::vector<uint8_t> bits(static_cast<size_t>(count));
    auto rowFlags = [&](int y, std::vector<char> &flags) {
        flags.assign(size_t(count), 0);
        if (y < 0 || y * z >= m_picImage->height())
            return;
        RowAddresses(view, qint64(left - 1) * z, qint64(y) * z, count, addresses.data(), bits.data());
        for (int i = 0; i < count; ++i)
            flags[size_t(i)] = addresses[size_t(i)] >= 0 ? m_comparison->Differs(bytes, length, addresses[size_t(i)])
                                                         : addresses[size_t(i)] == -1 && pastEndDiffers;
    };
    // Translucent magenta over the pixels; from zoom 2 an inverted edge about each patch, so
    // that it reads on a magenta picture too.
    const QColor tint(255, 0, 255, 110);
    std::vector<char> above, row, below;
    rowFlags(top - 1, above);
    rowFlags(top, row);
    p.save();
    p.setClipRect(shown);
    for (int y = top; y <= bottom; ++y) {
        rowFlags(y + 1, below);
        for (int i = 1; i < count - 1;) {
            if (!row[size_t(i)]) {
                ++i;
                continue;
            }
            int j = i;
            while (j < count - 1 && row[size_t(j)])
                ++j;
            p.fillRect(QRect((left - 1 + i) * z, y * z, (j - i) * z, z), tint);
            i = j;
        }
        if (z >= 2) {
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            const QColor edge(255, 255, 255);
            for (int i = 1; i < count - 1; ++i) {
                if (!row[size_t(i)])
                    continue;
                // Each edge pixel inverted once: the sides leave out the corners the top and
                // bottom edges took.
                const int x = (left - 1 + i) * z, y0 = y * z;
                const int topEdge = above[size_t(i)] ? 0 : 1, bottomEdge = below[size_t(i)] ? 0 : 1;
                if (topEdge)
                    p.fillRect(QRect(x, y0, z, 1), edge);
                if (bottomEdge)
                    p.fillRect(QRect(x, y0 + z - 1, z, 1), edge);
                const QRect side(x, y0 + topEdge, 1, z - topEdge - bottomEdge);
                if (!row[size_t(i - 1)])
                    p.fillRect(side, edge);
                if (!row[size_t(i + 1)])
                    p.fillRect(side.translated(z - 1, 0), edge);
            }
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        above.swap(row);
        row.swap(below);
    }
    p.restore();
}

void PictureView::OnNetChanged(const NetShape &now, const NetShape &before)
{
    // Only the net's old and new edges change.
    m_picImage->update(OutlineRegion(before) + OutlineRegion(now));
    // The selection commands act exactly while a finished net is shown (a wide net of no
    // height included); a net framing a floating paste is not one.
    EnableSelectionCommands(now.Visible && !now.Drawing && now.Width > 1 && !m_floating.Visible);
    if (before.Visible && !now.Visible)
        ShowCoords(1, 0, 0);
}

// ---- The mouse: each event goes to the current tool --------------------------------------------------

void PictureView::picImage_MouseDown(int Button, double X, double Y)
{
    m_tools.mousePressed(*this, ToolEvent{Button, X, Y});
}

void PictureView::picImage_MouseMove(int Button, double X, double Y)
{
    MoveOver(ToolEvent{Button, X, Y});
}

void PictureView::picImage_MouseUp(int Button, double X, double Y)
{
    m_tools.mouseReleased(*this, ToolEvent{Button, X, Y});
}

void PictureView::MoveOver(const ToolEvent &event)
{
    const int zoom = m_doc.GetZoomFactor();
    ShowCoords(0, double(ViewCell(event.x, zoom)), double(ViewCell(event.y, zoom)));
    m_tools.mouseMoved(*this, event);
    // The pointer follows the tool lazily, on the first move without a button.
    if (event.buttons == 0 && m_pictureTag != int(m_tools.currentId())) {
        m_pictureTag = int(m_tools.currentId());
        m_picImage->setCursor(m_tools.current()->cursor());
        m_picImage->update();
    }
    m_lastMouse = QPointF(float(event.x), float(event.y));
}

bool PictureView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Some systems turn an Alt+wheel into a sideways turn.
        const QPoint angle = wheel->angleDelta();
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        if (!m_tools.wheelTurned(*this, delta, wheel->modifiers()) && wheelTurned)
            wheelTurned(delta, wheel->modifiers(),
                        static_cast<QWidget *>(watched)->mapTo(m_picContainer, wheel->position().toPoint()));
        return true;
    }
    if (watched == m_picImage && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (keyPressed && keyPressed(key->key(), key->modifiers()))
            return true;
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool move = type == QEvent::MouseMove;
    const bool release = type == QEvent::MouseButtonRelease;
    if (watched == m_picImage && (press || move || release)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = mouse->position();
        if (press) {
            m_picImage->setFocus(Qt::MouseFocusReason);
            picImage_MouseDown(ButtonMask(mouse), at.x(), at.y());
        } else if (move) {
            picImage_MouseMove(ButtonMask(mouse), at.x(), at.y());
        } else {
            picImage_MouseUp(ButtonMask(mouse), at.x(), at.y());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- What the tools work on --------------------------------------------------------------------------

QPoint PictureView::PicturePosition() const
{
    return m_picImage->pos();
}

void PictureView::MovePicture(QPoint topLeft)
{
    const QSize picture = m_picImage->size(), box = m_picContainer->size();
    m_picImage->move(CoveringStart(topLeft.x(), picture.width(), box.width()),
                     CoveringStart(topLeft.y(), picture.height(), box.height()));
}

void PictureView::RepaintPicture(const QRegion &region)
{
    if (region.isEmpty())
        m_picImage->update();
    else
        m_picImage->update(region);
}

void PictureView::ShowCoords(int index, double x, double y)
{
    if (m_frame)
        m_frame->ShowCoords(index, x, y);
}

void PictureView::EnableSelectionCommands(bool enabled)
{
    if (selectionCommandsEnabled)
        selectionCommandsEnabled(enabled);
}
