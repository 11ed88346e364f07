// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ViewExport.h"

#include "app/SafeFile.h"
#include "snapshot/RawExportOrder.h"

#include <QDir>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {
// Encodes a picture as a 24-bit bitmap, or a view as raw bytes, and hands the result piece by
// piece to a ByteSink, so the encoders need no knowledge of files. The Write functions run an
// encoder inside WriteEncodedSafely, which supplies the sink. On the bitmap path BmpRefusal is
// asked twice: by WriteViewBmp, to have a reason to report, and by EncodeViewBmp, which can also
// be called alone. A sink that returns false ends either encoder at once.
constexpr int BmpHeaderSize = 14 + 40;
constexpr qint64 WriteChunk = qint64(1) << 20;

void putLe16(char *at, quint16 v) { qToLittleEndian(v, at); }
void putLe32(char *at, quint32 v) { qToLittleEndian(v, at); }

QByteArray bmpHeader(qint64 width, qint64 height, qint64 rowBytes)
{
    // Fields not set below must be zero in the file, and the fill sees to that.
    QByteArray h(BmpHeaderSize, '\0');
    char *p = h.data();
    p[0] = 'B';
    p[1] = 'M';
    putLe32(p + 2, quint32(BmpHeaderSize + rowBytes * height));
    // The pixels start straight after the two headers, at byte 54.
    putLe32(p + 10, BmpHeaderSize);
    putLe32(p + 14, 40);
    putLe32(p + 18, quint32(width));
    putLe32(p + 22, quint32(height)); // positive: rows stored bottom-up
    putLe16(p + 26, 1);
    putLe16(p + 28, 24);
    putLe32(p + 30, 0); // no compression
    putLe32(p + 34, quint32(rowBytes * height));
    putLe32(p + 38, 3780); // 96 dots per inch
    putLe32(p + 42, 3780);
    return h;
}

void failWith(const QString &path, const QString &reason, QString *error)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}
} // namespace

PixelRows RowsOf(const ViewPicture &picture)
{
    return {picture.pixels.get(), picture.width, picture.height, picture.stride};
}

QString BmpRefusal(const PixelRows &picture, int zoom)
{
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
        return QStringLiteral("there is no picture to save");
    // A zoom below 1 counts as 1. EncodeViewBmp does the same, so both work with the same size.
    zoom = std::max(zoom, 1);
    const qint64 width = qint64(picture.width) * zoom;
    const qint64 height = qint64(picture.height) * zoom;
    // Rows are padded to a multiple of four bytes: 5 pixels make 15 bytes, stored as 16.
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    if (width > std::numeric_limits<qint32>::max() || height > std::numeric_limits<qint32>::max()
        || BmpHeaderSize + rowBytes * height > std::numeric_limits<quint32>::max())
        return QStringLiteral("the picture is too large for a bitmap file");
    return {};
}

bool EncodeViewBmp(const PixelRows &picture, int zoom, const ByteSink &sink)
{
    if (!BmpRefusal(picture, zoom).isEmpty())
        return false;
    zoom = std::max(zoom, 1);
    const qint64 width = qint64(picture.width) * zoom;
    const qint64 height = qint64(picture.height) * zoom;
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;

    // Rows are gathered into pieces of about a megabyte; a large zoom never needs the whole
    // zoomed picture in memory.
    const qint64 rowsPerPiece = std::max<qint64>(1, WriteChunk / rowBytes);
    // Holds the header and whole rows only: at 3000 bytes a row, 349 rows. A row longer than
    // WriteChunk still gets room for one.
    std::unique_ptr<char[]> piece(new (std::nothrow) char[size_t(BmpHeaderSize + rowsPerPiece * rowBytes)]);
    if (!piece)
        return false;
    const QByteArray header = bmpHeader(width, height, rowBytes);
    std::memcpy(piece.get(), header.constData(), BmpHeaderSize);
    qint64 used = BmpHeaderSize;
    const qint64 pieceEnd = BmpHeaderSize + rowsPerPiece * rowBytes;
    qint64 lastRow = 0; // where the row just built starts: its copies repeat it
    // Bottom-up: the last picture row comes first.
    for (int sy = picture.height - 1; sy >= 0; --sy) {
        const uint32_t *line = picture.pixels + qsizetype(sy) * picture.stride;
        for (int k = 0; k < zoom; ++k) {
            if (used + rowBytes > pieceEnd) {
                if (!sink(piece.get(), used))
                    return false;
                // Only the position goes back to 0; the old bytes stay in the buffer, so the row
                // at lastRow can still be copied after a flush.
                used = 0;
            }
            char *row = piece.get() + used;
            if (k > 0) {
                // When a piece has room for one row, the first copy goes to 0 while its source
                // starts at 54. The two can overlap, which memcpy does not allow.
                std::memmove(row, piece.get() + lastRow, size_t(rowBytes));
            } else {
                char *out = row;
                for (int x = 0; x < picture.width; ++x) {
                    const uint32_t c = line[x];
                    // A bitmap stores blue first, then green and red; the top byte of the pixel is
                    // dropped.
                    const char b = char(c), g = char(c >> 8), r = char(c >> 16);
                    for (int z = 0; z < zoom; ++z) {
                        out[0] = b;
                        out[1] = g;
                        out[2] = r;
                        out += 3;
                    }
                }
                // The buffer was never initialised, so the padding has to be written: for 5 pixels
                // out stops at 15 and one zero byte follows.
                std::memset(out, 0, size_t(row + rowBytes - out));
            }
            lastRow = used;
            used += rowBytes;
        }
    }
    // At least one row has been built since the last flush, so this final piece is never empty.
    return sink(piece.get(), used);
}

bool WriteViewBmp(const QString &path, const PixelRows &picture, int zoom, QString *error)
{
    // Asked before the writer is started, so a refused picture never gets as far as the file.
    const QString refusal = BmpRefusal(picture, zoom);
    if (!refusal.isEmpty()) {
        failWith(path, refusal, error);
        return false;
    }
    // A failure the writer does not name is the encoder's: memory.
    return WriteEncodedSafely(
        path,
        [&](const SafeSink &sink, QString *reason) {
            if (EncodeViewBmp(picture, zoom, sink))
                return true;
            *reason = QStringLiteral("there is not enough memory to write it");
            return false;
        },
        error);
}

bool EncodeViewRaw(const ViewState &view, const QByteArray &bytes, const ByteSink &sink,
                   const std::function<void(int percent)> &progress)
{
    ViewState v = view;
    v.fileLength = qMin<qint64>(v.fileLength, bytes.size()); // never read past the copy
    const auto *buffer = reinterpret_cast<const uint8_t *>(bytes.constData());
    // Lines and total are taken from the shortened v, the same state that RawExportLine reads
    // with.
    const int lines = RawExportLineCount(v);
    const qint64 total = RawExportLength(v);
    qint64 written = 0;
    for (int line = 0; line < lines; ++line) {
        const QByteArray out = RawExportLine(v, buffer, line);
        if (!sink(out.constData(), out.size()))
            return false;
        // Reported before this line is added: four lines of 1000 bytes give 0, 25, 50 and 75.
        if (progress)
            progress(total > 0 ? int(100 * written / total) : 100);
        written += out.size();
    }
    return true;
}

bool WriteViewRaw(const QString &path, const ViewState &view, const QByteArray &bytes,
                  const ExportProgress &progress, QString *error)
{
    return WriteEncodedSafely(
        path, [&](const SafeSink &sink, QString *) { return EncodeViewRaw(view, bytes, sink, progress); }, error);
}
