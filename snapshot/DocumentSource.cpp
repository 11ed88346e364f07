// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/DocumentSource.h"

#include "app/MemoryCheck.h"
#include "snapshot/ArchiveMembers.h"
#include "snapshot/MappedFile.h"
#include "snapshot/MemoryImage.h"

#include <QFile>
#include <algorithm>
#include <atomic>

DocumentSource::~DocumentSource() = default;

char *DocumentSource::Writable(int64_t first, int64_t last)
{
    if (first < 0 || last < first || last >= m_bytes.size())
        return nullptr;
    return m_bytes.data() + first;
}

QByteArray DocumentSource::FileBytesFor(const QByteArray &memory, const QString &, QString *) const
{
    return memory;
}

namespace {

// Measured with bench_snapshot's BM_ReadOrMap (open and draw a view near the end): reading
// costs about 0.8 ms a MiB (52 ms at 64 MiB, 206 ms at 256 MiB) and holds the whole file in
// memory; a mapping opens in 0.05 ms at any size and holds only the pages shown, but each
// block's first edit pays about 50 us for its copy, and the file can change under it. Up to
// 64 MiB a read stays below a noticeable pause, and a copy of the file cannot change, so
// only bigger files are mapped.
constexpr int64_t DefaultMappingThreshold = int64_t(64) << 20;
std::atomic<int64_t> g_threshold{DefaultMappingThreshold};

// A file read into memory: the document's own copy.
class ReadSource final : public DocumentSource {
public:
    explicit ReadSource(QByteArray bytes) { m_bytes = std::move(bytes); }
};

// A big file mapped: the bytes are a view of the mapping, an edit copies the blocks it touches.
class MappedSource final : public DocumentSource {
public:
    explicit MappedSource(std::unique_ptr<MappedFile> file) : m_file(std::move(file))
    {
        m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(m_file->Data()), qsizetype(m_file->Size()));
    }
    char *Writable(int64_t first, int64_t last) override
    {
        return reinterpret_cast<char *>(m_file->Writable(first, last));
    }
    bool IsMapped() const override { return true; }
    bool ChangedOnDisk() override { return m_file->Check(); }

private:
    std::unique_ptr<MappedFile> m_file;
};

// The memory a snapshot or tape decodes to, and the image that puts it back into its file.
class MemoryImageSource final : public DocumentSource {
public:
    explicit MemoryImageSource(std::unique_ptr<MemoryImage> image) : m_image(std::move(image))
    {
        m_bytes = m_image->Memory();
    }
    const MemoryImage *Image() const override { return m_image.get(); }
    QByteArray FileBytesFor(const QByteArray &memory, const QString &path, QString *why) const override
    {
        return m_image->Encode(memory, path, why);
    }

private:
    std::unique_ptr<MemoryImage> m_image;
};

ReadableFile OpenToShow(const QString &path, int64_t maxSize, FileFault &fault)
{
    ReadableFile file = ReadableFile::Open(QFile::encodeName(path).toStdString(), fault);
    if (file.IsOpen() && (file.Size() <= 0 || file.Size() > maxSize)) {
        fault.kind = file.Size() <= 0 ? FileFault::Empty : FileFault::TooLarge;
        return ReadableFile();
    }
    return file;
}

bool ReadInto(const ReadableFile &file, int64_t length, QByteArray &bytes, FileFault &fault)
{
    QByteArray read;
    if (!TryResize(read, length)) {
        fault.kind = FileFault::NoMemory;
        return false;
    }
    if (!file.ReadStart(read.data(), length, fault))
        return false;
    bytes = std::move(read);
    return true;
}

} // namespace

int64_t MappingThreshold()
{
    return g_threshold.load();
}

void SetMappingThreshold(int64_t bytes)
{
    g_threshold = bytes < 0 ? DefaultMappingThreshold : bytes;
}

std::unique_ptr<DocumentSource> OpenFileSource(const QString &realPath, int64_t maxSize, FileFault &fault)
{
    ReadableFile file = OpenToShow(realPath, maxSize, fault);
    if (!file.IsOpen())
        return nullptr;
    const int64_t size = file.Size();
    if (size > MappingThreshold()) {
        int error = 0;
        if (auto mapped = MappedFile::Map(file.Release(), size, &error))
            return std::make_unique<MappedSource>(std::move(mapped));
        fault = {FileFault::ReadFailed, error};
        return nullptr;
    }
    QByteArray bytes;
    if (!ReadInto(file, size, bytes, fault))
        return nullptr;
    return std::make_unique<ReadSource>(std::move(bytes));
}

std::unique_ptr<DocumentSource> OpenMemoryImageSource(const QString &realPath, int64_t maxSize, FileFault &fault,
                                                      QString *decodeError)
{
    ReadableFile file = OpenToShow(realPath, maxSize, fault);
    if (!file.IsOpen())
        return nullptr;
    // No memory image is anywhere near this size: refused before a byte is read.
    if (file.Size() > MemoryImage::MaxFileSize) {
        if (decodeError)
            *decodeError = QStringLiteral("it is larger than %1 MiB").arg(MemoryImage::MaxFileSize / (1024 * 1024));
        return nullptr;
    }
    QByteArray bytes;
    if (!ReadInto(file, file.Size(), bytes, fault))
        return nullptr;
    QString error;
    std::unique_ptr<MemoryImage> image = MemoryImage::Decode(bytes, realPath, &error);
    if (!image) {
        if (decodeError)
            *decodeError = error;
        return nullptr;
    }
    return std::make_unique<MemoryImageSource>(std::move(image));
}

std::unique_ptr<DocumentSource> OpenArchiveMemberSource(const QString &realPath, const QString &shownArchive,
                                                        const QString &member, bool asMemoryImage, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    const ArchiveSource archive = ArchiveSource::File(QFile::encodeName(realPath).toStdString(), shownArchive.toStdString());
    ArchiveRead read = ReadArchiveMember(archive, member.toStdString(), MemberLimits(asMemoryImage));
    if (!read.ok())
        return fail(QString::fromStdString(read.error));
    const QString shown = member + QStringLiteral(" in ") + shownArchive;
    if (read.bytes.empty() && !asMemoryImage)
        return fail(shown + QStringLiteral(" is empty: it has no bytes to show"));
    QByteArray bytes;
    if (!TryResize(bytes, qint64(read.bytes.size()))) {
        QString why = DoesNotFitInMemory(shown);
        why.chop(1);
        return fail(why);
    }
    std::copy(read.bytes.begin(), read.bytes.end(), bytes.data());
    read.bytes = {};
    if (!asMemoryImage)
        return std::make_unique<ReadSource>(std::move(bytes));
    QString why;
    std::unique_ptr<MemoryImage> image = MemoryImage::Decode(bytes, member, &why);
    if (!image)
        return fail(shown + QStringLiteral(" cannot be opened as a memory image: ") + why);
    return std::make_unique<MemoryImageSource>(std::move(image));
}

bool ReadFileStart(const QString &path, int64_t length, QByteArray &bytes, FileFault &fault)
{
    ReadableFile file = ReadableFile::Open(QFile::encodeName(path).toStdString(), fault);
    if (!file.IsOpen())
        return false;
    return ReadInto(file, std::clamp<int64_t>(length, 0, file.Size()), bytes, fault);
}

QString SystemReason(const FileFault &fault)
{
    return qt_error_string(fault.error);
}
