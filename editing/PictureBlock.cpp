// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/PictureBlock.h"

#include <algorithm>

namespace {
// Turns a block's "1"/"0" text into packed bytes, and a picture into such text plus a two-colour
// image. BlockFromPicture settles each opaque enough pixel by comparing its distance to ink and to
// paper. The distance is a squared one, which orders colours as the true one would without a root;
// it ignores alpha and peaks at 3 * 255 * 255 = 195075, well inside an int.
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
    // Rounds up to whole bytes: 10 columns take 2 bytes, the second holding 2 pixels and 6 padding
    // bits.
    const qsizetype perLine = (qsizetype(columns) + 7) / 8;
    QByteArray out(perLine * rows, '\0');
    const QChar *text = bits.constData();
    const qsizetype length = bits.size();
    for (int line = 0; line < rows; ++line) {
        const int shown = upsideDown ? rows - 1 - line : line;
        const qsizetype from = qsizetype(shown) * columns;
        char *to = out.data() + perLine * line;
        // Text shorter than the block leaves the rest 0: with 10 columns and 25 characters, the
        // row from 20 has 5 present and the row from 30 has none.
        const int present = int(std::clamp<qsizetype>(length - from, 0, columns));
        // Eight characters a byte, without a branch on each: copied pixels are as good as random.
        for (int c = 0; c < present; c += 8) {
            const int n = std::min(8, present - c);
            unsigned b = 0;
            for (int k = 0; k < n; ++k)
                b |= unsigned(text[from + c + k] == QLatin1Char('1')) << (7 - k);
            to[c / 8] = char(b);
        }
    }
    return out;
}

PictureBlock BlockFromPicture(const QImage &image, QRgb ink, QRgb paper)
{
    PictureBlock block;
    if (image.isNull())
        return block;
    // One known 32-bit layout lets the loop read each pixel as a QRgb, with colours not
    // premultiplied by alpha.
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
