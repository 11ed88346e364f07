// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selection of a snapshot document: the net, one rectangle over the picture. The NET tool
// draws it, a paste frames its floating block with it and Find lays it over a hit. It is held
// as the picture shows it, in image pixels, so it follows the zoom; in view pixels it is the
// block that Copy, Cut, Delete, Copy as source, Export selection and Find take, with the lines
// of an upside-down view counted as the view holds them.

#include "search/SelectionSearch.h"
#include "snapshot/SelectionBlock.h"
#include "snapshot/ViewAddressing.h"

#include <QObject>
#include <QRect>
#include <optional>

// The net as the picture shows it, in image pixels.
struct NetShape {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
    bool Drawing = false; // a NET drag is under way: the line is solid, dotted otherwise
    QRect Rect() const { return QRect(Left, Top, Width, Height); }
    bool operator==(const NetShape &) const = default;
};

class Selection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // ---- The net on the picture -----------------------------------------------------
    const NetShape &Net() const { return m_net; }
    bool IsVisible() const { return m_net.Visible; }
    // One change, told once, when anything differs.
    void SetNet(const NetShape &net);
    // Hides the net; where it was is kept.
    void Hide();
    void SetDrawing(bool drawing);
    // The zoom went from oldFactor to newFactor: the net grows or shrinks with the picture.
    void Rescale(int oldFactor, int newFactor);

    // ---- In view pixels ---------------------------------------------------------------
    // The block the selection commands walk, at the view's zoom.
    SelectionBlock Block(const ViewState &view) const;
    // The shown net as the view's pixels for Find: x across the picture, lines from the top of
    // the view as it is held (not as shown). None when the net is hidden, one image pixel wide
    // or less, empty, or reaching left of or above the picture.
    std::optional<ViewPixelRect> ViewRect(const ViewState &view) const;
    // Shows the net over r, given as ViewRect gives it; the line stays as it was.
    void ShowViewRect(const ViewPixelRect &r, const ViewState &view);

signals:
    void changed(const NetShape &now, const NetShape &before);

private:
    NetShape m_net;
};
