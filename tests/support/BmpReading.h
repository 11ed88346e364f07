// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back the 24-bit bottom-up Windows bitmaps the program writes, by hand, so a test
// does not lean on the writer's idea of the format.

#include <QByteArray>
#include <QImage>
#include <QtEndian>

inline quint32 BmpLe32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
inline quint16 BmpLe16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// The picture, or a null image when a header field, the size or the row padding is wrong.
inline QImage DecodeBmp24(const QByteArray &b)
{
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || BmpLe32(b, 2) != quint32(b.size()) || BmpLe32(b, 10) != 54
        || BmpLe32(b, 14) != 40 || BmpLe16(b, 26) != 1 || BmpLe16(b, 28) != 24 || BmpLe32(b, 30) != 0)
        return {};
    const int w = int(BmpLe32(b, 18));
    const int h = int(BmpLe32(b, 22));
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    if (qint64(rowBytes) * h + 54 != b.size() || BmpLe32(b, 34) != quint32(rowBytes * h))
        return {};
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(b.constData()) + 54 + qint64(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
        for (int pad = w * 3; pad < rowBytes; ++pad)
            if (row[pad] != 0)
                return {};
    }
    return img;
}

