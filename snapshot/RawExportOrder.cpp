// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/RawExportOrder.h"

#include "renderer/vyrLayout.h"

namespace {
vyr::Layout LayoutOf(const ViewState &view)
{
    return vyr::MakeLayout(view.mode, view.offset, view.fileLength, view.width, view.lines, view.columns);
}
} // namespace

int RawExportLineCount(const ViewState &view)
{
    return int(LayoutOf(view).pictureHeight());
}

qint64 RawExportLineLength(const ViewState &view)
{
    // Rounds up to whole bytes: a picture 20 pixels wide takes (20 + 7) / 8 = 3.
    return (LayoutOf(view).pictureWidth() + 7) / 8;
}

qint64 RawExportLength(const ViewState &view)
{
    return RawExportLineCount(view) * RawExportLineLength(view);
}

std::vector<qint64> RawExportLineAddresses(const ViewState &view, int line)
{
    // Each byte is the one under the first pixel of its 8-pixel group, as the picture reads it.
    const vyr::Layout v = LayoutOf(view);
    std::vector<qint64> addresses;
    // A line outside the picture gives no addresses, and so an empty array from RawExportLine.
    if (line < 0 || line >= v.pictureHeight())
        return addresses;
    const qint64 count = (v.pictureWidth() + 7) / 8;
    addresses.reserve(size_t(count));
    for (qint64 xb = 0; xb < count; ++xb)
        addresses.push_back(vyr::ByteAddress(v, vyr::ColumnOfPixel(v, 8 * xb), line, xb));
    return addresses;
}

QByteArray RawExportLine(const ViewState &view, const uint8_t *buffer, int line)
{
    const vyr::Layout v = LayoutOf(view);
    const std::vector<qint64> addresses = RawExportLineAddresses(view, line);
    // Zero-filled first, so a null buffer still yields a line of full length.
    QByteArray bytes(qsizetype(addresses.size()), '\0');
    if (buffer)
        for (size_t i = 0; i < addresses.size(); ++i)
            bytes[qsizetype(i)] = char(vyr::ByteAt(v, buffer, addresses[i]));
    return bytes;
}

QByteArray RawExportBytes(const ViewState &view, const uint8_t *buffer)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(RawExportLength(view)));
    const int lines = RawExportLineCount(view);
    for (int line = 0; line < lines; ++line)
        bytes += RawExportLine(view, buffer, line);
    return bytes;
}
