// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SnapshotDocument.h"

#include "app/ConfigRecord.h"
#include "app/PathLookup.h"
#include "renderer/vyrLayout.h"
#include "snapshot/MemoryImage.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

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
    m_changed = false;
    m_editOpen = false;
    m_before.clear();
    result.ok = true;
    Notify({DocumentChange::Bytes | DocumentChange::View | DocumentChange::Names | DocumentChange::Modified, 0,
            FileLength - 1, {}});
    return result;
}

SnapshotDocument::LoadResult SnapshotDocument::LoadMemoryImage(const QString &sFullFileName,
                                                               const QString &sFileTitle, const ConfigRecord &config)
{
    // Refused as any file is refused (missing, folder, empty, unreadable), then decoded; only
    // a file that decodes replaces what this document holds.
    std::unique_ptr<MemoryImage> image;
    LoadResult result;
    {
        SnapshotDocument file;
        result = file.Load(sFullFileName, sFileTitle, config);
        if (!result.ok)
            return result;
        const QString failed = QDir::toNativeSeparators(sFullFileName) +
                               QStringLiteral(" cannot be opened as a memory image: ");
        if (file.FileLength > MemoryImage::MaxFileSize) {
            result.ok = false;
            result.message = failed + QStringLiteral("it is larger than %1 MiB.")
                                          .arg(MemoryImage::MaxFileSize / (1024 * 1024));
            return result;
        }
        QString error;
        image = MemoryImage::Decode(file.SnapshotBuffer, file.RealPath, &error);
        if (!image) {
            result.ok = false;
            result.message = failed + error + QLatin1Char('.');
            return result;
        }
    }
    Batch batch(*this);
    result = Load(sFullFileName, sFileTitle, config);
    if (!result.ok)
        return result;
    SnapshotBuffer = image->Memory();
    FileLength = int32_t(SnapshotBuffer.size());
    ViewOffset = std::min(ViewOffset, FileLength - 1);
    m_image = std::move(image);
    Notify({DocumentChange::Bytes | DocumentChange::View, 0, FileLength - 1, {}});
    return result;
}

QString SnapshotDocument::Caption() const
{
    const QString title = FileTitle.trimmed();
    return m_image ? title + QStringLiteral(" (") + m_image->Description() + QLatin1Char(')') : title;
}

QByteArray SnapshotDocument::FileBytesFor(const QByteArray &memory, const QString &path, QString *error) const
{
    if (!m_image)
        return memory;
    QString why;
    QByteArray bytes = m_image->Encode(memory, path, &why);
    if (bytes.isEmpty() && error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + why + QLatin1Char('.');
    return bytes;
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
    v.screenColours = m_screenColours;
    return v;
}

uint8_t SnapshotDocument::ByteAt(int64_t address) const
{
    return HasByte(address) ? uint8_t(SnapshotBuffer.at(qsizetype(address))) : 0;
}

int64_t ByteEdit::StoredBytes() const
{
    int64_t n = 0;
    for (const Run &r : runs)
        n += r.before.size() + r.after.size() + qsizetype(sizeof(Run));
    return n;
}

// ---- Notifications -----------------------------------------------------------------------

void SnapshotDocument::Notify(DocumentChange change)
{
    if (change.parts == 0)
        return;
    if (m_batchDepth > 0) {
        if (change.Has(DocumentChange::Bytes)) {
            if (m_pending.Has(DocumentChange::Bytes)) {
                m_pending.first = std::min(m_pending.first, change.first);
                m_pending.last = std::max(m_pending.last, change.last);
            } else {
                m_pending.first = change.first;
                m_pending.last = change.last;
            }
        }
        m_pending.parts |= change.parts;
        if (!change.step.isEmpty())
            m_pending.step = change.step;
        return;
    }
    emit changed(change);
}

void SnapshotDocument::EndBatch()
{
    if (--m_batchDepth > 0)
        return;
    DocumentChange pending = std::exchange(m_pending, DocumentChange());
    Notify(pending);
}

// ---- Edits ---------------------------------------------------------------------------------

void SnapshotDocument::SetChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    Notify({DocumentChange::Modified, -1, -1, {}});
}

void SnapshotDocument::RecordBefore(int64_t address)
{
    // A stroke writes the same byte many times running; one entry is enough for those.
    if (!m_before.empty() && m_before.back().first == address)
        return;
    m_before.emplace_back(address, uint8_t(SnapshotBuffer.at(qsizetype(address))));
}

bool SnapshotDocument::WriteBit(int64_t address, int bit, bool ink)
{
    return WriteBits(address, bit >= 0 && bit <= 7 ? uint8_t(1u << bit) : uint8_t(0), ink);
}

bool SnapshotDocument::WriteBits(int64_t address, uint8_t mask, bool ink)
{
    if (!m_editOpen) {
        BeginEdit(QStringLiteral("Draw"));
        const bool written = WriteBits(address, mask, ink);
        EndEdit();
        return written;
    }
    // A memory image's ROM is no memory of the file: an edit there is no edit at all.
    if (m_image && m_image->IsReadOnly(address))
        return false;
    m_editWrote = true;
    if (!HasByte(address) || mask == 0)
        return false;
    auto write = [&](int64_t at) {
        if (m_recording)
            RecordBefore(at);
        char &b = SnapshotBuffer.data()[qsizetype(at)];
        b = char(ink ? (uint8_t(b) | mask) : (uint8_t(b) & uint8_t(~mask)));
        if (m_dirtyFirst < 0 || at < m_dirtyFirst)
            m_dirtyFirst = at;
        if (at > m_dirtyLast)
            m_dirtyLast = at;
    };
    write(address);
    // A 128K bank shows in two places (three when bank 5 or 2 is paged): one memory, so the
    // edit, its undo and its redo reach all of them.
    int64_t twins[2];
    const int n = m_image ? m_image->TwinsOf(address, twins) : 0;
    for (int i = 0; i < n; ++i)
        write(twins[i]);
    return true;
}

void SnapshotDocument::NotifyBytes()
{
    if (m_dirtyFirst < 0)
        return;
    const int64_t first = std::exchange(m_dirtyFirst, -1);
    const int64_t last = std::exchange(m_dirtyLast, -1);
    Notify({DocumentChange::Bytes, first, last, {}});
}

void SnapshotDocument::BeginEdit(const QString &name)
{
    if (m_editOpen)
        EndEdit();
    m_editOpen = true;
    m_editWrote = false;
    m_editName = name;
    m_before.clear();
}

void SnapshotDocument::EndEdit()
{
    if (!m_editOpen)
        return;
    m_editOpen = false;
    // An edit that wrote nothing (a click and no move) is no step.
    if (!m_editWrote)
        return;
    auto edit = std::make_shared<ByteEdit>();
    edit->name = m_editName;
    // Sorted by address, the first entry of each address kept: its byte before the edit.
    std::stable_sort(m_before.begin(), m_before.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    ByteEdit::Run *run = nullptr;
    int64_t previous = -2;
    for (const auto &[address, before] : m_before) {
        if (address == previous)
            continue;
        previous = address;
        const char after = SnapshotBuffer.at(qsizetype(address));
        if (char(before) == after)
            continue;
        if (!run || run->first + run->after.size() != address) {
            edit->runs.push_back({address, {}, {}});
            run = &edit->runs.back();
        }
        run->before.append(char(before));
        run->after.append(after);
    }
    m_before.clear();
    m_before.shrink_to_fit();
    {
        Batch batch(*this);
        NotifyBytes();
        m_changed = true;
        Notify({DocumentChange::Modified, -1, -1, {}});
    }
    if (m_recording)
        emit editFinished(edit);
}

void SnapshotDocument::ApplyEdit(const ByteEdit &edit, bool undo, const QString &step)
{
    if (edit.runs.empty())
        return; // an edit outside the file: nothing to write back
    char *bytes = SnapshotBuffer.data();
    for (const ByteEdit::Run &r : edit.runs) {
        const QByteArray &from = undo ? r.before : r.after;
        // Runs beyond the buffer cannot exist, but a damaged history must not write there.
        if (r.first < 0 || r.first + from.size() > FileLength)
            continue;
        std::memcpy(bytes + r.first, from.constData(), size_t(from.size()));
    }
    Notify({DocumentChange::Bytes, edit.First(), edit.Last(), step});
}

// ---- View state ----------------------------------------------------------------------------

namespace {
template <class T>
bool Assign(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

bool SnapshotDocument::SetOffset(int32_t offset)
{
    offset = std::clamp<int32_t>(offset, 0, std::max(FileLength - 1, 0));
    if (!Assign(ViewOffset, offset))
        return false;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

bool SnapshotDocument::SetWidth(int16_t width)
{
    if (!Assign(ViewWidth, width))
        return false;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

bool SnapshotDocument::SetLines(int16_t lines)
{
    if (!Assign(ViewLines, lines))
        return false;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

bool SnapshotDocument::SetColumns(int16_t columns)
{
    if (!Assign(ViewColumns, columns))
        return false;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

bool SnapshotDocument::SetAttribute(int16_t attribute)
{
    if (!Assign(Attribute, attribute))
        return false;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

bool SnapshotDocument::SetMode(int16_t mode)
{
    if (!vyr::DescriptionOf(mode))
        return false;
    ViewState v = View();
    v.mode = mode;
    v = WithModeGeometry(v);
    bool any = Assign(DisplayMode, mode);
    any |= Assign(ViewWidth, int16_t(v.width));
    any |= Assign(ViewLines, int16_t(v.lines));
    any |= Assign(ViewColumns, int16_t(v.columns));
    if (any)
        Notify({DocumentChange::View, -1, -1, {}});
    return any;
}

bool SnapshotDocument::SetZoom(int16_t zoomIndex)
{
    if (zoomIndex < 1 || zoomIndex > 5)
        return false;
    bool any = Assign(ZoomIndex, zoomIndex);
    any |= Assign(ZoomFactor, int16_t(vyr::ZoomFactorOf(zoomIndex)));
    if (any)
        Notify({DocumentChange::View, -1, -1, {}});
    return any;
}

bool SnapshotDocument::SetUpsideDown(bool upsideDown)
{
    if (!Assign(UpsideDown, int16_t(upsideDown ? 1 : 0)))
        return false;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

bool SnapshotDocument::SetScreenColours(bool on)
{
    if (m_screenColours == on)
        return false;
    m_screenColours = on;
    Notify({DocumentChange::View, -1, -1, {}});
    return true;
}

void SnapshotDocument::SetNames(const QString &realPath, const QString &fileTitle)
{
    RealPath = realPath;
    RealFile = FileIdentity::Of(realPath); // the saved file is a new one
    FileName = realPath.toLower().left(100);
    FileTitle = fileTitle.trimmed().toLower().left(40);
    Notify({DocumentChange::Names, -1, -1, {}});
}
