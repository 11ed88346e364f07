// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a picture as a PNG file with a palette: 1 bit a pixel for the usual two colours,
// 2, 4 or 8 bits when it holds more, so the file carries exactly the colours the bitmap
// export writes, at a fraction of the size and time of 24-bit pixels. Transparent pixels share
// one palette entry, the first, so a tRNS chunk of one byte says which. Plain C++ and QtCore
// over the renderer's 32-bit pixels or straight over a view's bits, so programs without Qt Gui
// write the same bytes.

#include "snapshot/BitRows.h"
#include "snapshot/Transparency.h"
#include "snapshot/ViewBits.h"
#include "snapshot/ViewExport.h"

#include <QString>
#include <array>

class QImage;

// The PNG of picture (the view at 1:1, as the bitmap export takes it) magnified zoom times,
// rows and columns replicated while they are written. False when the picture is empty or too
// large, libpng fails (*reason says why) or the sink stops (reason left empty: the sink knows
// its own).
bool EncodeViewPng(const PixelRows &picture, int zoom, const ByteSink &sink, QString *reason = nullptr);
// The same with the pixels where transparent (1:1, the picture's size) is 1 fully transparent;
// a null transparent gives the file above byte for byte.
bool EncodeViewPng(const PixelRows &picture, const BitRows &transparent, int zoom, const ByteSink &sink,
                   QString *reason = nullptr);

// The same file straight from the bits of a two-colour picture: no pixel is looked up in the
// palette. Byte for byte the file EncodeViewPng writes for the same pixels.
bool EncodeTwoColourPng(const TwoColourPicture &picture, const BitRows &transparent, int zoom, const ByteSink &sink,
                        QString *reason = nullptr);

// The view as the picture export writes it (at 1:1, upside down applied, magnified by the
// view's zoom), from its bits, with the chosen transparency: with none, byte for byte the PNG of
// RenderViewPicture(view, buffer, attribute, palette, false). A refused transparency is the
// reason (see TransparencyRefusal).
bool EncodeViewPng(const ViewState &view, const uint8_t *buffer, int attribute, const std::array<uint32_t, 16> &palette,
                   const TransparencyChoice &transparency, const ByteSink &sink, QString *reason = nullptr);

// The same into a file through the safe writer: on failure the target stays as it was and
// *error (when given) names the path and the reason.
bool WriteViewPng(const QString &path, const PixelRows &picture, int zoom, QString *error = nullptr);
bool WriteViewPng(const QString &path, const PixelRows &picture, const BitRows &transparent, int zoom,
                  QString *error = nullptr);
bool WriteViewPng(const QString &path, const ViewState &view, const uint8_t *buffer, int attribute,
                  const std::array<uint32_t, 16> &palette, const TransparencyChoice &transparency,
                  QString *error = nullptr);
// The same from an image (the windows' side; defined in ViewImage.cpp, which links Qt Gui).
bool WriteViewPng(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);

// The save dialog's filter for pictures: the Windows bitmap first, then PNG.
QString PictureFileFilter();
// A name ending in .png (any case) gets a PNG file, any other name a Windows bitmap.
bool IsPngName(const QString &path);
// Writes picture as the name asks (see IsPngName), magnified zoom times.
bool WriteViewPicture(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);
