#pragma once
// Writing a picture as a PNG file with a palette: 1 bit a pixel for the usual two colours,
// 2, 4 or 8 bits when it holds more, so the file carries exactly the colours the bitmap
// export writes, at a fraction of the size and time of 24-bit pixels. Plain C++ and QtCore
// over the renderer's 32-bit pixels, so programs without Qt Gui write the same bytes.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

// Receives the encoded file piece by piece; false stops the encoding.
using PngSink = std::function<bool(const char *data, qint64 size)>;

// The PNG of a picture of 0xFFRRGGBB pixels (alpha ignored), rows top to bottom, stride
// pixels apart, magnified zoom times (rows and columns replicated while they are written).
// False when the picture is empty or too large, libpng fails (*reason says why) or the sink
// stops (reason left empty: the sink knows its own).
bool EncodePng(const uint32_t *pixels, int width, int height, qsizetype stride, int zoom, const PngSink &sink,
               QString *reason = nullptr);

// The same into a file through the safe writer: on failure the target stays as it was and
// *error (when given) names the path and the reason.
bool WriteViewPng(const QString &path, const uint32_t *pixels, int width, int height, qsizetype stride, int zoom,
                  QString *error = nullptr);
