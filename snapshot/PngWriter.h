// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a picture as a PNG file with a palette: 1 bit a pixel for the usual two colours,
// 2, 4 or 8 bits when it holds more, so the file carries exactly the colours the bitmap
// export writes, at a fraction of the size and time of 24-bit pixels. Plain C++ and QtCore
// over the renderer's 32-bit pixels, so programs without Qt Gui write the same bytes.

#include "snapshot/ViewExport.h"

#include <QString>

class QImage;

// The PNG of picture (the view at 1:1, as the bitmap export takes it) magnified zoom times,
// rows and columns replicated while they are written. False when the picture is empty or too
// large, libpng fails (*reason says why) or the sink stops (reason left empty: the sink knows
// its own).
bool EncodeViewPng(const PixelRows &picture, int zoom, const ByteSink &sink, QString *reason = nullptr);

// The same into a file through the safe writer: on failure the target stays as it was and
// *error (when given) names the path and the reason.
bool WriteViewPng(const QString &path, const PixelRows &picture, int zoom, QString *error = nullptr);
// The same from an image (the windows' side; defined in ViewImage.cpp, which links Qt Gui).
bool WriteViewPng(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);

// The save dialog's filter for pictures: the Windows bitmap first, then PNG.
QString PictureFileFilter();
// A name ending in .png (any case) gets a PNG file, any other name a Windows bitmap.
bool IsPngName(const QString &path);
// Writes picture as the name asks (see IsPngName), magnified zoom times.
bool WriteViewPicture(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);
