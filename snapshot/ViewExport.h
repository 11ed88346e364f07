// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the view to a new file: as the picture shown (a 24-bit Windows bitmap) or as the
// raw bytes of the view. Both go through the safe writer, so a failed export leaves any
// file of that name as it was.

#include "snapshot/ViewAddressing.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QImage;

// Receives an encoded file piece by piece; false stops the encoding (the sink keeps its reason).
using ByteSink = std::function<bool(const char *data, qint64 size)>;

// 32-bit pixels 0xFFRRGGBB (alpha ignored), rows top to bottom, stride pixels apart: a
// rendered ViewPicture or the bits of an RGB32 image, read in place.
struct PixelRows {
    const uint32_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
};
PixelRows RowsOf(const ViewPicture &picture);

// Why EncodeViewBmp refused a picture before writing anything, or none.
QString BmpRefusal(const PixelRows &picture, int zoom);

// The bitmap file of picture magnified zoom times, given to sink in pieces of about a
// megabyte. False when the picture is refused or the sink stops.
bool EncodeViewBmp(const PixelRows &picture, int zoom, const ByteSink &sink);

// The view's bytes in the RAW export order, one line at a time, with progress as WriteViewRaw
// reports it.
bool EncodeViewRaw(const ViewState &view, const QByteArray &bytes, const ByteSink &sink,
                   const std::function<void(int percent)> &progress = {});

// Writes picture (the view rendered at 1:1, upside down already applied when the view is)
// magnified zoom times, as a 24-bit bottom-up Windows bitmap. Rows are magnified one at a
// time, so a large zoom never needs the whole zoomed picture in memory. On failure *error
// (when given) names the path and the reason.
bool WriteViewBmp(const QString &path, const PixelRows &picture, int zoom, QString *error = nullptr);
// The same from an image (the windows' side; defined in ViewImage.cpp, which links Qt Gui).
bool WriteViewBmp(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);

// Called after each line of the raw export with 100 x (bytes written before that line) / total.
using ExportProgress = std::function<void(int percent)>;

// Writes the view's bytes in the RAW export order (zoom and upside down play no part; 0 past
// the end of the file). bytes is the caller's own copy of the buffer, so edits made while
// events run cannot reach the file half-way. On failure *error names the path and the reason.
bool WriteViewRaw(const QString &path, const ViewState &view, const QByteArray &bytes,
                  const ExportProgress &progress, QString *error = nullptr);
