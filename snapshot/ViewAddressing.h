// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which byte and bit of the buffer each point of a view's picture is. The same layout
// functions drive the renderer, so a point reads and writes exactly the bit it shows.

#include <QSize>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QImage;

// The view fields of a snapshot window (or an animation frame) that decide the layout.
struct ViewState {
    qint64 offset = 0;
    int width = 256;      // pixels of one column
    int lines = 192;
    int columns = 1;
    int mode = 0;         // 0 Graphics, 1 Screen, 2 Text, 3 Line masks, 4 Byte masks, 5 Columns, 6 Zigzag
    int zoomIndex = 1;    // 1..5 for 1, 2, 4, 8, 16
    bool upsideDown = false;
    qint64 fileLength = 0;
    // Screen mode only: every 8 x 8 cell in its own attribute byte, read after the bitmap.
    bool screenColours = false;
    // The FLASH cells with ink and paper exchanged, as the window shows them half the time.
    // Exports never set it.
    bool flashSwapped = false;

    int ZoomFactor() const;
    // mode + 16 * zoom index + 128 * upside down, as the renderer takes it.
    int ViewFlags() const;
};

// The view with its mode's fixed geometry and lines rule applied, as switching to the mode
// leaves it. A mode that does not exist leaves the view as it is.
ViewState WithModeGeometry(ViewState view);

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

// Whether the view paints each cell in its own attribute (screen colours in Screen mode).
bool ShowsScreenColours(const ViewState &view);

// Screen colours: the 32 x 24 attribute bytes, a row of cells at a time, read from view.offset
// + 6144 + 32 x row + column; a byte past the end of the file (or before its start) counts as
// attribute. With view.flashSwapped, FLASH cells have their ink and paper exchanged.
constexpr int ScreenCellColumns = 32;
constexpr int ScreenCellRows = 24;
std::array<uint8_t, ScreenCellColumns * ScreenCellRows> ScreenCellAttributes(const ViewState &view,
                                                                             const uint8_t *buffer, int attribute);

// Whether any cell the view shows in screen colours flashes (the window's timer runs only then).
bool ScreenHasFlash(const ViewState &view, const uint8_t *buffer, int attribute);

// The byte and bit of view pixel (px, line) at 1:1, line 0 the top of the unflipped view.
// None outside the picture or where the address lies before 0 or at or beyond the file length.
std::optional<PixelAddress> AddressOfViewPixel(const ViewState &view, qint64 px, qint64 line);

// The byte and bit under an image point (picture pixels as the mouse reports them, zoom and
// upside down included). None outside the picture or outside the file.
std::optional<PixelAddress> AddressOfPoint(const ViewState &view, qint64 x, qint64 y);
std::optional<PixelAddress> AddressOfPoint(const ViewState &view, double x, double y);

// The bytes and bits under count image points in a row, (x, y), (x + zoom, y), ...: the
// address is worked out once per byte, not per point. addresses[i] is -1 where the point has
// no byte and -2 where it lies outside the picture (AddressOfPoint says none for both).
void RowAddresses(const ViewState &view, qint64 x, qint64 y, int count, qint64 *addresses, uint8_t *bits);

// Whether the bit under an image point is 1; false where there is no byte. buffer holds
// view.fileLength bytes.
bool PointIsInk(const ViewState &view, const uint8_t *buffer, double x, double y);

// Sets (ink) or clears the bit under an image point. False, and nothing written, where there
// is no byte.
bool PlotPoint(const ViewState &view, uint8_t *buffer, double x, double y, bool ink);

// The view as the renderer draws it: 32-bit pixels 0xFFRRGGBB (the layout of an RGB32 image),
// rows top to bottom, stride pixels apart. Plain memory, so programs without Qt Gui can use it.
struct ViewPicture {
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    std::unique_ptr<uint32_t[]> pixels;

    bool IsNull() const { return !pixels; }
    const uint32_t *Row(int y) const { return pixels.get() + qsizetype(y) * stride; }
};

// The view drawn at the view's zoom or at 1:1. palette: 16 colours red + 256 * green + 65536 *
// blue. A null picture when it is empty or too large to allocate.
ViewPicture RenderViewPicture(const ViewState &view, const uint8_t *buffer, int attribute,
                              const std::array<uint32_t, 16> &palette, bool zoomed = true);

// Draws the view into pixels of the size PictureSize (zoomed: ZoomedPictureSize) gives, stride
// pixels a row: the one drawing step behind RenderViewPicture and RenderView.
void DrawView(const ViewState &view, const uint8_t *buffer, int attribute, const std::array<uint32_t, 16> &palette,
              bool zoomed, uint32_t *pixels, int width, int height, qsizetype stride);

// The zoomed picture pixels [left, left + width) x [top, top + height) drawn at the view's zoom
// into pixels (stride pixels a row): the same pixels a whole drawing puts there.
void DrawViewPart(const ViewState &view, const uint8_t *buffer, int attribute, const std::array<uint32_t, 16> &palette,
                  uint32_t *pixels, int width, int height, qsizetype stride, qint64 left, qint64 top);

// The rows of the 1:1 picture that show a byte in [first, last], as runs [from, to) top to
// bottom. A line's bytes lie between those of its first and its last pixel in each column.
std::vector<std::pair<int, int>> RowsShowing(const ViewState &view, qint64 first, qint64 last);

// The same drawing into a new RGB32 image (the windows' side; defined in ViewImage.cpp, which
// links Qt Gui). A null image when the picture is empty or too large to allocate.
QImage RenderView(const ViewState &view, const uint8_t *buffer, int attribute,
                  const std::array<uint32_t, 16> &palette, bool zoomed = true);

// An RGB32 image whose every row starts on a 64-byte boundary, for the renderer's widest
// stores (ViewImage.cpp). Null when it is empty or cannot be allocated.
QImage AlignedImage(QSize size);
