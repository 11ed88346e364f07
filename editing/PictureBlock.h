// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Blocks of view pixels and pictures of other programs: the bytes of a copied block for the
// system clipboard and source listings, and a pasted picture turned into ink and paper.

#include <QByteArray>
#include <QImage>
#include <QString>

// The bytes of a block given as its "1"/"0" text (columns x rows, row by row as shown), in
// the raw export's order: lines from the top in memory order (the last shown row first when
// the view is upside down), each line ceil(columns / 8) bytes with its leftmost pixel in bit 7
// and the last byte padded with 0.
QByteArray BlockBytes(const QString &bits, int columns, int rows, bool upsideDown);

// A picture turned into a block: each pixel is ink when it is nearer the ink colour than the
// paper colour; a pixel as near to both (or ink and paper alike) is ink when its luminance is
// 50% or less. Transparent pixels are paper.
struct PictureBlock {
    QString bits;   // "1"/"0" row by row, as a copied block holds them
    QImage picture; // the block in ink and paper, one pixel per view pixel
};
PictureBlock BlockFromPicture(const QImage &image, QRgb ink, QRgb paper);
