#include "snapshot/SnapshotDocument.h"

#include "app/ConfigRecord.h"
#include "app/PathLookup.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <new>

SnapshotDocument::LoadResult SnapshotDocument::Load(const QString &sFullFileName, const QString &sFileTitle,
                                                    const ConfigRecord &config)
{
    LoadResult result;
    const QString real = FindPathAnyCase(sFullFileName);
    if (real.isEmpty()) {
        result.notFound = true;
        result.message = QStringLiteral("File not found!");
        return result;
    }
    const QFileInfo info(real);
    const QString shown = QDir::toNativeSeparators(sFullFileName);
    if (info.isDir()) {
        result.message = shown + QStringLiteral(" is a folder, not a file.");
        return result;
    }
    if (info.size() > MaxFileLength) {
        result.message = shown + QStringLiteral(" is larger than 2 GiB and cannot be opened.");
        return result;
    }

    // Devices and pipes have no length to show (and a pipe would block the open).
    if (!info.isFile()) {
        result.message = shown + QStringLiteral(" is not an ordinary file.");
        return result;
    }
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly)) {
        result.message = shown + QStringLiteral(" cannot be read: ") + file.errorString() + QLatin1Char('.');
        return result;
    }
    const qint64 size = file.size();
    if (size <= 0) {
        result.message = shown + QStringLiteral(" is empty: it has no bytes to show.");
        return result;
    }
    if (size > MaxFileLength) {
        result.message = shown + QStringLiteral(" is larger than 2 GiB and cannot be opened.");
        return result;
    }

    QByteArray bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        result.message = shown + QStringLiteral(" does not fit in memory.");
        return result;
    }
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got != size) {
        result.message = shown + QStringLiteral(" cannot be read: ") +
                         (file.error() != QFileDevice::NoError ? file.errorString()
                                                               : QStringLiteral("it ended early")) +
                         QLatin1Char('.');
        return result;
    }
    file.close();

    SnapshotBuffer = std::move(bytes);
    RealPath = real;
    RealFile = FileIdentity::Of(real);
    FileName = sFullFileName.toLower().left(100);
    FileTitle = sFileTitle.toLower().left(40);
    ViewWidth = config.DefaultWidth;
    ViewLines = config.DefaultLines;
    ViewColumns = config.DefaultColumns;
    Attribute = config.DefaultAttribute;
    FileLength = int32_t(size);
    ViewOffset = config.DefaultOffset < FileLength ? config.DefaultOffset : FileLength - 1;
    if (ViewOffset < 0)
        ViewOffset = 0;
    ZoomIndex = 1;
    ZoomFactor = 1;
    UpsideDown = 0;
    Changed = false;
    result.ok = true;
    return result;
}

ViewState SnapshotDocument::View() const
{
    ViewState v;
    v.offset = ViewOffset;
    v.width = ViewWidth;
    v.lines = ViewLines;
    v.columns = ViewColumns;
    v.mode = DisplayMode;
    v.zoomIndex = ZoomIndex;
    v.upsideDown = UpsideDown != 0;
    v.fileLength = FileLength;
    return v;
}

uint8_t SnapshotDocument::ByteAt(int64_t address) const
{
    return HasByte(address) ? uint8_t(SnapshotBuffer.at(qsizetype(address))) : 0;
}

bool SnapshotDocument::WriteBit(int64_t address, int bit, bool ink)
{
    Changed = true;
    if (!HasByte(address) || bit < 0 || bit > 7)
        return false;
    char &b = SnapshotBuffer.data()[qsizetype(address)];
    const uint8_t mask = uint8_t(1u << bit);
    b = char(ink ? (uint8_t(b) | mask) : (uint8_t(b) & uint8_t(~mask)));
    return true;
}
