// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one walk over a selection block that Copy, Cut, Delete and Copy as source share: row by
// row from the top, each row a byte at a time. The points of a row that lie in one byte are
// read together and cleared with one write, so a whole screen costs a pass over its bytes.

#include "snapshot/SelectionBlock.h"
#include "snapshot/ViewAddressing.h"

#include <QString>
#include <cstdint>
#include <functional>

// The byte at an address (0 where there is none): read through the caller, so a walk that
// clears sees its own writes.
using BlockByteFn = std::function<uint8_t(qint64 address)>;
// Clears the points of one byte: mask holds their bits (bit 7 the leftmost pixel). address is
// -1 where the points lie on the picture but have no byte (a cut there still counts).
using ClearBitsFn = std::function<void(qint64 address, uint8_t mask)>;
// Told before each row, with its index.
using BlockRowFn = std::function<void(int row)>;

// With read, the block's "1"/"0" text, a point each, row by row (a point without a byte, or
// outside the picture, reads 0); else an empty text. With clear, each byte's points are cleared
// after they are read; points outside the picture are never cleared.
QString WalkBlock(const ViewState &view, const SelectionBlock &block, bool read, const BlockByteFn &byteAt,
                  const ClearBitsFn &clear, const BlockRowFn &beforeRow);
