// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' side of the view pictures: the same drawing and the same bitmap writer as
// the plain code, over QImage.
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"
#include "snapshot/PngWriter.h"

#include "renderer/vyrKernels.h"

#include <QDir>
#include <QImage>
#include <climits>
#include <cstdint>
#include <cstdlib>

// Joins QImage to the plain drawing and file-writing code. RenderView draws straight into an image
// made by AlignedImage, and returns a null image when there is nothing to draw or no memory. The
// Write functions go the other way: RowsOfImage presents an image as PixelRows for the overloads
// that take rows, and WriteViewPicture chooses between PNG and bitmap by the file name.
QImage RenderView(const ViewState &view, const uint8_t *buffer, int attribute,
                  const std::array<uint32_t, 16> &palette, bool zoomed)
{
    const QSize size = zoomed ? ZoomedPictureSize(view) : PictureSize(view);
    if (size.isEmpty())
        return QImage();
    QImage image = AlignedImage(size);
    if (image.isNull())
        return QImage();
    DrawView(view, buffer, attribute, palette, zoomed, reinterpret_cast<uint32_t *>(image.bits()), image.width(),
             image.height(), image.bytesPerLine() / 4);
    return image;
}

QImage AlignedImage(QSize size)
{
    if (size.isEmpty())
        return QImage();
    const qsizetype stride = qsizetype(vyr::AlignedStride(size.width()));
    const qsizetype bytesPerLine = stride * qsizetype(sizeof(uint32_t));
    // Dividing keeps the test itself from overflowing, as multiplying stride by height could.
    if (bytesPerLine > INT_MAX || qsizetype(size.height()) > PTRDIFF_MAX / bytesPerLine)
        return QImage();
    void *pixels = std::aligned_alloc(64, size_t(bytesPerLine) * size_t(size.height()));
    if (!pixels)
        return QImage();
    // QImage does not free a buffer passed to it; it calls this function when the last image
    // sharing the pixels goes.
    return QImage(static_cast<uchar *>(pixels), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                  [](void *p) { std::free(p); }, pixels);
}

namespace {
// The image's pixels read in place; other formats are converted into copy first.
PixelRows RowsOfImage(const QImage &picture, QImage &copy)
{
    if (picture.isNull())
        return {};
    // The returned pointer leads into copy, so the caller must keep copy alive while the rows are
    // in use.
    copy = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
               ? picture
               : picture.convertToFormat(QImage::Format_RGB32);
    return {reinterpret_cast<const uint32_t *>(copy.constBits()), copy.width(), copy.height(),
            copy.bytesPerLine() / 4};
}
} // namespace

bool WriteViewBmp(const QString &path, const QImage &picture, int zoom, QString *error)
{
    QImage source;
    return WriteViewBmp(path, RowsOfImage(picture, source), zoom, error);
}

bool WriteViewPng(const QString &path, const QImage &picture, int zoom, QString *error)
{
    QImage source;
    return WriteViewPng(path, RowsOfImage(picture, source), zoom, error);
}

bool WriteViewPicture(const QString &path, const QImage &picture, int zoom, QString *error)
{
    return IsPngName(path) ? WriteViewPng(path, picture, zoom, error) : WriteViewBmp(path, picture, zoom, error);
}
