// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// picImage: holds the view rendered at 1:1 (for copying and capturing) and paints the exposed
// part drawn afresh at the zoom, so its size is the full zoomed picture while memory stays that
// of 1:1 and of what is on screen.

#include <QImage>
#include <QWidget>
#include <functional>

class SnapshotPicture : public QWidget {
    Q_OBJECT
public:
    explicit SnapshotPicture(QWidget *parent = nullptr);

    // The 1:1 image of the view, rewritten by each redraw.
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    int zoomFactor() const { return m_zoom; }
    void setZoomFactor(int zoom) { m_zoom = zoom < 1 ? 1 : zoom; }

    // Drawn over the picture after it is painted (the selection net, a paste preview).
    std::function<void(QPainter &, const QRect &exposed)> paintOverlay;
    // Draws the zoomed picture pixels of part into pixels (stride pixels a row), so the exposed
    // part is painted as drawn, not magnified from the 1:1 image.
    std::function<void(uint32_t *pixels, qsizetype stride, const QRect &part)> renderPart;

    // The keyboard focus came or went: the frame that marks it is drawn around the picture's
    // container, outside the picture, by whoever holds it.
    std::function<void()> focusChanged;

    // The on-screen grid (never in exports): lines between pixels from zoom 4 up.
    void setGrid(bool shown, bool upsideDown);
    bool gridShown() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void PaintGrid(QPainter &p, const QRect &exposed) const;

    QImage m_image;
    QImage m_part; // what renderPart draws, grown as needed
    int m_zoom = 1;
    bool m_grid = false;
    bool m_upsideDown = false;
};
