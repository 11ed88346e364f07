#include "editing/ClipboardData.h"

#include <QBuffer>

QByteArray BitmapFileBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // 24 bits a pixel: the colours of the view, nothing more.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return QByteArray();
    return bytes;
}
