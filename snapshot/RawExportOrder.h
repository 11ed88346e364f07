// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes the RAW export writes for a view: a headerless 1-bit-per-pixel bitmap, lines from
// the top in memory order (upside down and zoom ignored), each line the bytes under its
// 8-pixel groups from left to right across all columns; 0 where the file has no byte.

#include "snapshot/ViewAddressing.h"

#include <QByteArray>
#include <vector>

// Lines of the export (192 in Screen mode) and bytes per line (width x columns / 8, a
// width that is not a multiple of 8 rounded up to whole bytes).
int RawExportLineCount(const ViewState &view);
qint64 RawExportLineLength(const ViewState &view);
qint64 RawExportLength(const ViewState &view);

// The buffer addresses of one exported line, left to right; they may lie outside the file.
std::vector<qint64> RawExportLineAddresses(const ViewState &view, int line);

// The bytes of one exported line (the exporter reports progress per line) and of the whole
// export. buffer holds view.fileLength bytes.
QByteArray RawExportLine(const ViewState &view, const uint8_t *buffer, int line);
QByteArray RawExportBytes(const ViewState &view, const uint8_t *buffer);
