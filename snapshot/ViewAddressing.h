#pragma once
// Which byte and bit of the buffer each point of a view's picture is. The same layout
// functions drive the renderer, so a point reads and writes exactly the bit it shows.

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

// The view fields of a snapshot window (or an animation frame) that decide the layout.
struct ViewState {
    qint64 offset = 0;
    int width = 256;      // pixels of one column
    int lines = 192;
    int columns = 1;
    int mode = 0;         // 0 Graphics, 1 Screen, 2 Text, 3 Line masks, 4 Byte masks
    int zoomIndex = 1;    // 1..5 for 1, 2, 4, 8, 16
    bool upsideDown = false;
    qint64 fileLength = 0;

    int ZoomFactor() const;
    // mode + 16 * zoom index + 128 * upside down, as the renderer takes it.
    int ViewFlags() const;
};

// A byte of the buffer and the bit (0..7, 7 the leftmost pixel) of one picture point.
struct PixelAddress {
    qint64 address = 0;
    int bit = 0;
    bool operator==(const PixelAddress &) const = default;
};

// Picture size in pixels, at 1:1 and at the view's zoom: width x zoom x columns by lines x
// zoom, with the mode's fixed geometry (Screen 256 x 192, Text and Screen one column).
// Widths can pass 32767; the window refuses such a view before it sizes anything.
QSize PictureSize(const ViewState &view);
QSize ZoomedPictureSize(const ViewState &view);

// The byte and bit of view pixel (px, line) at 1:1, line 0 the top of the unflipped view.
// None outside the picture or where the address lies before 0 or at or beyond the file length.
std::optional<PixelAddress> AddressOfViewPixel(const ViewState &view, qint64 px, qint64 line);

// The byte and bit under an image point (picture pixels as the mouse reports them, zoom and
// upside down included). None outside the picture or outside the file.
std::optional<PixelAddress> AddressOfPoint(const ViewState &view, qint64 x, qint64 y);
std::optional<PixelAddress> AddressOfPoint(const ViewState &view, double x, double y);

// Whether the bit under an image point is 1; false where there is no byte. buffer holds
// view.fileLength bytes.
bool PointIsInk(const ViewState &view, const uint8_t *buffer, double x, double y);

// Sets (ink) or clears the bit under an image point. False, and nothing written, where there
// is no byte.
bool PlotPoint(const ViewState &view, uint8_t *buffer, double x, double y, bool ink);

// The view drawn by the renderer into a new RGB32 image, at the view's zoom or at 1:1.
// palette: 16 colours red + 256 * green + 65536 * blue. A null image when the picture is empty
// or too large to allocate.
QImage RenderView(const ViewState &view, const uint8_t *buffer, int attribute,
                  const std::array<uint32_t, 16> &palette, bool zoomed = true);
