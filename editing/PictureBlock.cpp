// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/PictureBlock.h"

#include <algorithm>

namespace {
int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}
} // namespace

QByteArray BlockBytes(const QString &bits, int columns, int rows, bool upsideDown)
{
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const qsizetype perLine = (qsizetype(columns) + 7) / 8;
    QByteArray out(perLine * rows, '\0');
    for (int line = 0; line < rows; ++line) {
        const int shown = upsideDown ? rows - 1 - line : line;
        char *to = out.data() + perLine * line;
        for (int c = 0; c < columns; ++c) {
            const qsizetype at = qsizetype(shown) * columns + c;
            if (at < bits.size() && bits[at] == QLatin1Char('1'))
                to[c / 8] = char(uchar(to[c / 8]) | (0x80 >> (c % 8)));
        }
    }
    return out;
}

PictureBlock BlockFromPicture(const QImage &image, QRgb ink, QRgb paper)
{
    PictureBlock block;
    if (image.isNull())
        return block;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    block.picture = QImage(source.size(), QImage::Format_RGB32);
    block.bits.reserve(qsizetype(source.width()) * source.height());
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(block.picture.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = in[x];
            bool isInk = false;
            if (qAlpha(c) >= 128) {
                const int toInk = distance(c, ink), toPaper = distance(c, paper);
                isInk = toInk != toPaper ? toInk < toPaper : qGray(c) <= 127;
            }
            block.bits += isInk ? QLatin1Char('1') : QLatin1Char('0');
            out[x] = (isInk ? ink : paper) | 0xFF000000u;
        }
    }
    return block;
}
