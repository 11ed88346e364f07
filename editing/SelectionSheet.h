// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export selection with transparency and as a sprite sheet: the part of the view's picture a
// selection block covers, with the view's transparency cut to it. Plain logic over the bits.

#include "animation/SpriteSheet.h"
#include "snapshot/SelectionBlock.h"

#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

// The view pixels a block covers in the picture as shown at 1:1 (upside down applied), as
// Export selection captures them.
QRect BlockArea(const SelectionBlock &block);

// Which pixels of the selection's picture are transparent: the view's, cut to area; what lies
// outside the view's picture shows as paper and is transparent too. Null for none, and for a
// choice the view refuses (see TransparencyRefusal).
BitRows SelectionTransparency(const ViewState &view, const uint8_t *buffer, const QRect &area,
                              const TransparencyChoice &choice);

// The selection cut into frames of frameWidth x frameHeight, across then down, in the
// attribute's ink and paper, as SHEET.png and its frame data, both or neither (see
// WriteSpriteSheet). One pixel a view pixel, as Export selection writes it.
bool WriteSelectionSheet(const QString &pngPath, const ViewState &view, const uint8_t *buffer, int attribute,
                         const std::array<uint32_t, 16> &palette, const QRect &area, int frameWidth, int frameHeight,
                         const TransparencyChoice &transparency, QString *error = nullptr);
