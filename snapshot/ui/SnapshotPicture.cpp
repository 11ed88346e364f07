// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/SnapshotPicture.h"

#include "snapshot/PictureGrid.h"
#include "snapshot/ViewAddressing.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

// Paints a picture at its zoom, handling only the exposed rectangle of each paint event. The
// pixels come from renderPart when it is set, otherwise from the 1:1 image magnified; grey then
// fills what lies beyond the picture, and the grid and the overlay go on top in that order.
// setGrid asks for a repaint itself, while focus changes are only passed on to a callback.
SnapshotPicture::SnapshotPicture(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background first, so paintEvent has to cover the exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SnapshotPicture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    const int z = m_zoom;
    const QRect picture(0, 0, m_image.width() * z, m_image.height() * z);
    const QRect part = exposed.intersected(picture);
    if (!part.isEmpty() && renderPart) {
        // The buffer grows in either direction and never shrinks: at 200x100, a part of 300x50
        // makes it 300x100.
        if (m_part.width() < part.width() || m_part.height() < part.height())
            m_part = AlignedImage(part.size().expandedTo(m_part.size()));
        if (!m_part.isNull()) {
            renderPart(reinterpret_cast<uint32_t *>(m_part.bits()), m_part.bytesPerLine() / 4, part);
            // The buffer may be larger than the part, so only its top left corner is copied; the
            // rest can hold pixels of an earlier paint.
            p.drawImage(part.topLeft(), m_part, QRect(QPoint(0, 0), part.size()));
        }
    } else if (!part.isEmpty()) {
        // The 1:1 pixels behind the exposed area, each drawn as a z x z square.
        const QRect source = QRect(QPoint(part.left() / z, part.top() / z), QPoint(part.right() / z, part.bottom() / z))
                                 .intersected(m_image.rect());
        // Whole squares keep the scale exact: at zoom 4, exposed columns 5 to 10 need source
        // columns 1 and 2, drawn over 4 to 11.
        p.drawImage(QRect(source.left() * z, source.top() * z, source.width() * z, source.height() * z), m_image,
                    source);
    }
    const QRegion uncovered = QRegion(exposed) - QRegion(picture);
    for (const QRect &r : uncovered)
        p.fillRect(r, QColor(224, 224, 224));
    PaintGrid(p, exposed);
    if (paintOverlay)
        paintOverlay(p, exposed);
}

void SnapshotPicture::setGrid(bool shown, bool upsideDown)
{
    if (shown == m_grid && upsideDown == m_upsideDown)
        return;
    m_grid = shown;
    m_upsideDown = upsideDown;
    update();
}

// Its own small step after the pixels, so however the picture is painted the grid is the same.
void SnapshotPicture::PaintGrid(QPainter &p, const QRect &exposed) const
{
    if (!m_grid)
        return;
    const PictureGrid::Lines lines = PictureGrid::LinesIn(exposed, m_image.size(), m_zoom, m_upsideDown);
    if (lines.across.empty() && lines.down.empty())
        return;
    const int height = m_image.height() * m_zoom, width = m_image.width() * m_zoom;
    const int top = exposed.top(), tall = std::min(exposed.height(), height - top);
    const int left = exposed.left(), wide = std::min(exposed.width(), width - left);
    // Pixel edges faintly; byte and 8-line edges inverted, so they show on every ink and paper.
    const QColor weak(128, 128, 128, 100);
    for (const PictureGrid::Line &l : lines.across)
        if (!l.strong)
            p.fillRect(QRect(l.at, top, 1, tall), weak);
    for (const PictureGrid::Line &l : lines.down)
        if (!l.strong)
            p.fillRect(QRect(left, l.at, wide, 1), weak);
    p.save();
    // Difference with white turns each channel into 255 minus itself, so a pixel filled twice
    // would return to its old colour.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    std::vector<int> columns; // inverted once: the rows skip where the columns cross them
    for (const PictureGrid::Line &l : lines.across)
        if (l.strong) {
            p.fillRect(QRect(l.at, top, 1, tall), Qt::white);
            columns.push_back(l.at);
        }
    // The right end acts as a last column and closes the final stretch. With left 0, width 100 and
    // columns 32 and 64, a row fills 0-31, 33-63 and 65-99; this relies on ascending columns.
    columns.push_back(left + wide);
    for (const PictureGrid::Line &l : lines.down) {
        if (!l.strong)
            continue;
        int from = left;
        for (int x : columns) {
            if (x > from)
                p.fillRect(QRect(from, l.at, std::min(x, left + wide) - from, 1), Qt::white);
            from = std::max(from, x + 1);
        }
    }
    // Ends the inverting mode before paintOverlay uses the same painter.
    p.restore();
}

void SnapshotPicture::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (focusChanged)
        focusChanged();
}

void SnapshotPicture::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (focusChanged)
        focusChanged();
}
