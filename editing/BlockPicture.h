// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A selection block as a picture: what Copy puts on the clipboard beside the block's values and
// what Export selection saves, and whether both can be held.

#include "snapshot/SelectionBlock.h"

#include <QImage>

// The block as it looks on screen, one pixel per view pixel. view holds the rendered picture
// with scale image pixels a view pixel; what lies outside it shows as outside.
QImage CaptureBlock(const SelectionBlock &block, const QImage &view, int scale, QRgb outside);

// Whether the text and the picture of a copy can be held: the block's size comes from the net
// the user drew, and the memory may not be there.
bool BlockFitsInMemory(const SelectionBlock &block);
