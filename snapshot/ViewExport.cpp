#include "snapshot/ViewExport.h"

#include "app/SafeFile.h"
#include "snapshot/RawExportOrder.h"

#include <QDir>
#include <QtEndian>
#include <limits>

namespace {
constexpr int BmpHeaderSize = 14 + 40;
constexpr qint64 WriteChunk = qint64(1) << 20;

void putLe16(char *at, quint16 v) { qToLittleEndian(v, at); }
void putLe32(char *at, quint32 v) { qToLittleEndian(v, at); }

QByteArray bmpHeader(qint64 width, qint64 height, qint64 rowBytes)
{
    QByteArray h(BmpHeaderSize, '\0');
    char *p = h.data();
    p[0] = 'B';
    p[1] = 'M';
    putLe32(p + 2, quint32(BmpHeaderSize + rowBytes * height));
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

bool WriteViewBmp(const QString &path, const QImage &picture, int zoom, QString *error)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        failWith(path, QStringLiteral("there is no picture to save"), error);
        return false;
    }
    if (zoom < 1)
        zoom = 1;
    const qint64 width = qint64(picture.width()) * zoom;
    const qint64 height = qint64(picture.height()) * zoom;
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    if (width > std::numeric_limits<qint32>::max() || height > std::numeric_limits<qint32>::max()
        || BmpHeaderSize + rowBytes * height > std::numeric_limits<quint32>::max()) {
        failWith(path, QStringLiteral("the picture is too large for a bitmap file"), error);
        return false;
    }
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);

    SafeFileWriter writer(path);
    bool ok = writer.open() && writer.write(bmpHeader(width, height, rowBytes));
    QByteArray row(rowBytes, '\0');
    QByteArray pending;
    pending.reserve(WriteChunk + rowBytes);
    // Bottom-up: the last picture row comes first.
    for (int sy = source.height() - 1; ok && sy >= 0; --sy) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        char *out = row.data();
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = line[x];
            for (int k = 0; k < zoom; ++k) {
                *out++ = char(qBlue(c));
                *out++ = char(qGreen(c));
                *out++ = char(qRed(c));
            }
        }
        for (int k = 0; ok && k < zoom; ++k) {
            pending += row;
            if (pending.size() >= WriteChunk) {
                ok = writer.write(pending);
                pending.resize(0); // keeps the allocation
            }
        }
    }
    ok = ok && writer.write(pending) && writer.commit();
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}

bool WriteViewRaw(const QString &path, const ViewState &view, const QByteArray &bytes,
                  const ExportProgress &progress, QString *error)
{
    ViewState v = view;
    v.fileLength = qMin<qint64>(v.fileLength, bytes.size()); // never read past the copy
    const auto *buffer = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int lines = RawExportLineCount(v);
    const qint64 total = RawExportLength(v);
    SafeFileWriter writer(path);
    bool ok = writer.open();
    qint64 written = 0;
    for (int line = 0; ok && line < lines; ++line) {
        const QByteArray out = RawExportLine(v, buffer, line);
        ok = writer.write(out);
        if (ok && progress)
            progress(total > 0 ? int(100 * written / total) : 100);
        written += out.size();
    }
    ok = ok && writer.commit();
    if (!ok && error)
        *error = writer.errorString();
    return ok;
}
