// The windows' side of the view pictures: the same drawing and the same bitmap writer as
// the plain code, over QImage.
#include "snapshot/ViewAddressing.h"
#include "snapshot/ViewExport.h"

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

bool WriteViewBmp(const QString &path, const QImage &picture, int zoom, QString *error)
{
    if (picture.isNull())
        return WriteViewBmp(path, PixelRows{}, zoom, error);
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const PixelRows rows{reinterpret_cast<const uint32_t *>(source.constBits()), source.width(), source.height(),
                         source.bytesPerLine() / 4};
    return WriteViewBmp(path, rows, zoom, error);
}
