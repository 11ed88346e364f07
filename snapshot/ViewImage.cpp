// The windows' side of the view pictures: the same drawing and the same bitmap writer as
// the plain code, over QImage.
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"
#include "snapshot/PngWriter.h"

#include <QDir>
#include <QImage>

QImage RenderView(const ViewState &view, const uint8_t *buffer, int attribute,
                  const std::array<uint32_t, 16> &palette, bool zoomed)
{
    const QSize size = zoomed ? ZoomedPictureSize(view) : PictureSize(view);
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    DrawView(view, buffer, attribute, palette, zoomed, reinterpret_cast<uint32_t *>(image.bits()), image.width(),
             image.height(), image.bytesPerLine() / 4);
    return image;
}

namespace {
// The image's pixels read in place; other formats are converted into copy first.
PixelRows RowsOfImage(const QImage &picture, QImage &copy)
{
    if (picture.isNull())
        return {};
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
