// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SnapshotDocument.h"

#include "app/ConfigRecord.h"
#include "app/MemoryCheck.h"
#include "app/PathLookup.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ArchiveMembers.h"
#include "snapshot/DocumentSource.h"
#include "snapshot/MemoryImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// The words of the "Open file" message for a file that cannot be shown.
QString RefusalOf(const FileFault &fault, const QString &shown)
{
    // FileFault::None shares the "not found" words, so a fault that carries no kind still gets a
    // message. CannotOpen and ReadFailed leave the switch to have the system's own reason added
    // below it.
    switch (fault.kind) {
    case FileFault::None:
    case FileFault::NotFound: return QStringLiteral("File not found!");
    case FileFault::Folder: return shown + QStringLiteral(" is a folder, not a file.");
    case FileFault::NotOrdinary: return shown + QStringLiteral(" is not an ordinary file.");
    case FileFault::Empty: return shown + QStringLiteral(" is empty: it has no bytes to show.");
    case FileFault::TooLarge: return shown + QStringLiteral(" is larger than 2 GiB and cannot be opened.");
    case FileFault::NoMemory: return DoesNotFitInMemory(shown);
    case FileFault::EndedEarly: return shown + QStringLiteral(" cannot be read: it ended early.");
    case FileFault::CannotOpen:
    case FileFault::ReadFailed: break;
    }
    return shown + QStringLiteral(" cannot be read: ") + SystemReason(fault) + QLatin1Char('.');
}

// Turns a fault into a LoadResult. Its ok keeps the default false, so the caller can return it as
// it is.
SnapshotDocument::LoadResult Refused(const FileFault &fault, const QString &sFullFileName)
{
    SnapshotDocument::LoadResult result;
    result.notFound = fault.kind == FileFault::NotFound || fault.kind == FileFault::None;
    result.message = RefusalOf(fault, QDir::toNativeSeparators(sFullFileName));
    return result;
}
} // namespace

SnapshotDocument::SnapshotDocument(QObject *parent) : QObject(parent)
{
    // Sets the pace; the timer stands still until Adopt starts it for a mapped source.
    m_diskCheck.setInterval(500);
    connect(&m_diskCheck, &QTimer::timeout, this, &SnapshotDocument::CheckFileOnDisk);
}

SnapshotDocument::~SnapshotDocument() = default;

SnapshotDocument::LoadResult SnapshotDocument::Load(const QString &sFullFileName, const QString &sFileTitle,
                                                    const ConfigRecord &config)
{
    const QString real = FindPathAnyCase(sFullFileName);
    // Starts as NotFound because no open is tried when FindPathAnyCase returns an empty path; the
    // refusal then still has its words.
    FileFault fault{FileFault::NotFound, 0};
    std::unique_ptr<DocumentSource> source;
    if (!real.isEmpty())
        source = OpenFileSource(real, MaxFileLength, fault);
    if (!source)
        return Refused(fault, sFullFileName);
    // The document's own fields are first touched in Adopt, after the source has been opened. That
    // order is what leaves the old document intact on every refusal above.
    return Adopt(std::move(source), real, sFullFileName, sFileTitle, config);
}

SnapshotDocument::LoadResult SnapshotDocument::LoadMemoryImage(const QString &sFullFileName,
                                                               const QString &sFileTitle, const ConfigRecord &config)
{
    // Refused as any file is refused (missing, folder, empty, unreadable), then decoded; only
    // a file that decodes replaces what this document holds.
    const QString real = FindPathAnyCase(sFullFileName);
    FileFault fault{FileFault::NotFound, 0};
    QString error;
    std::unique_ptr<DocumentSource> source;
    if (!real.isEmpty()) {
        // Compressed files hold the snapshot: the archive reader unpacks them, not the decoder.
        const ArchiveContents archive = ListArchiveFile(real, QDir::toNativeSeparators(sFullFileName), true);
        // The file is an archive but could not be listed: the archive reader's own reason is
        // reported and the decoder is not tried on it.
        if (archive.archive && !archive.ok()) {
            LoadResult result;
            result.message = archive.error + QLatin1Char('.');
            return result;
        }
        // An archive with several members does not stop here; it goes on to the decoder like a
        // plain file.
        if (archive.archive && archive.members.size() == 1)
            return LoadArchiveMember(sFullFileName, sFileTitle, archive.members.front().name, true, config);
        source = OpenMemoryImageSource(real, MaxFileLength, fault, &error);
    }
    // A failed open is told in two ways. A fault other than None means the file itself could not
    // be read; no source with the fault None means it was read but did not decode, and the reason
    // is then in error.
    if (!source && fault.kind != FileFault::None)
        return Refused(fault, sFullFileName);
    if (!source) {
        LoadResult result;
        result.message = QDir::toNativeSeparators(sFullFileName) +
                         QStringLiteral(" cannot be opened as a memory image: ") + error + QLatin1Char('.');
        return result;
    }
    return Adopt(std::move(source), real, sFullFileName, sFileTitle, config);
}

SnapshotDocument::LoadResult SnapshotDocument::LoadArchiveMember(const QString &sArchiveFileName,
                                                                 const QString &sArchiveTitle, const QString &sMember,
                                                                 bool asMemoryImage, const ConfigRecord &config)
{
    // The archive is refused as any file is; its size is no matter, only its member's.
    const QString real = FindPathAnyCase(sArchiveFileName);
    FileFault fault{FileFault::NotFound, 0};
    if (!real.isEmpty()) {
        // Opened here just to find the faults that a plain file would be refused for. A file that
        // opens with no bytes is given the fault Empty by hand, so it gets the same words as in
        // Load.
        const ReadableFile file = ReadableFile::Open(QFile::encodeName(real).toStdString(), fault);
        if (file.IsOpen() && file.Size() <= 0)
            fault.kind = FileFault::Empty;
    }
    if (fault.kind != FileFault::None)
        return Refused(fault, sArchiveFileName);
    QString error;
    std::unique_ptr<DocumentSource> source =
        OpenArchiveMemberSource(real, QDir::toNativeSeparators(sArchiveFileName), sMember, asMemoryImage, &error);
    if (!source) {
        LoadResult result;
        result.message = error + QLatin1Char('.');
        return result;
    }
    return Adopt(std::move(source), real, sArchiveFileName, MemberFileName(sMember), config,
                 {sArchiveTitle.trimmed(), sMember});
}

// The common end of the three loaders: replaces the source, names, origin and view fields
// together, then announces them. The display mode, screen colours, selection and write count are
// not reset here. The old source lives on for as long as someone else holds the pointer that
// Source() gave out.
SnapshotDocument::LoadResult SnapshotDocument::Adopt(std::unique_ptr<DocumentSource> source, const QString &real,
                                                     const QString &sFullFileName, const QString &sFileTitle,
                                                     const ConfigRecord &config, const Origin &origin)
{
    m_source = std::move(source);
    RealPath = real;
    RealFile = FileIdentity::Of(real);
    FileName = sFullFileName.toLower().left(100);
    FileTitle = sFileTitle.toLower().left(40);
    m_archiveTitle = origin.archiveTitle;
    m_member = origin.member;
    ViewWidth = config.DefaultWidth;
    ViewLines = config.DefaultLines;
    ViewColumns = config.DefaultColumns;
    Attribute = config.DefaultAttribute;
    // Lengths are 32-bit signed throughout the class, so the size must not exceed MaxFileLength,
    // the limit that Load and LoadMemoryImage pass to their openers.
    FileLength = int32_t(m_source->Size());
    // Keeps the default offset on a byte of the file: with 100 bytes, a default of 200 becomes 99.
    // The test below raises a negative default to 0, and also the -1 that a length of 0 would
    // give.
    ViewOffset = config.DefaultOffset < FileLength ? config.DefaultOffset : FileLength - 1;
    if (ViewOffset < 0)
        ViewOffset = 0;
    // Index and factor are two forms of one zoom and must be set together, as SetZoom does.
    ZoomIndex = 1;
    ZoomFactor = 1;
    UpsideDown = 0;
    m_changed = false;
    m_editOpen = false;
    m_before.clear();
    m_toldChangedOnDisk = false;
    m_sourceName = FileName;
    // Only a mapping can change under the document; the command line has no event loop to look with.
    if (m_source->IsMapped() && QCoreApplication::instance())
        m_diskCheck.start();
    else
        m_diskCheck.stop();
    LoadResult result;
    result.ok = true;
    // Sent after every field is set, since a view may read any of them while it handles the
    // signal.
    Notify({DocumentChange::Bytes | DocumentChange::View | DocumentChange::Names | DocumentChange::Modified, 0,
            FileLength - 1, {}});
    return result;
}

const uint8_t *SnapshotDocument::Bytes() const
{
    // With no source the pointer is still not null but leads to a single zero byte. Callers must
    // keep to addresses that HasByte accepts; FileLength is 0 until a file is loaded, so it
    // accepts none then.
    static const uint8_t none = 0;
    return m_source ? reinterpret_cast<const uint8_t *>(m_source->Bytes().constData()) : &none;
}

const QByteArray &SnapshotDocument::Buffer() const
{
    static const QByteArray none;
    if (!m_source)
        return none;
    // The system reads these bytes itself when they are written out, and a page the file has
    // lost would fail that write: the look makes every page readable first.
    m_source->ChangedOnDisk();
    return m_source->Bytes();
}

bool SnapshotDocument::IsMapped() const
{
    return m_source && m_source->IsMapped();
}

const MemoryImage *SnapshotDocument::Image() const
{
    return m_source ? m_source->Image() : nullptr;
}

bool SnapshotDocument::CheckFileOnDisk()
{
    if (!m_source || !m_source->ChangedOnDisk())
        return false;
    // The flag is set and the timer stopped before the signals go out, so a listener that calls
    // this again cannot cause a second message. Adopt clears the flag for the next source.
    if (!m_toldChangedOnDisk) {
        m_toldChangedOnDisk = true;
        m_diskCheck.stop();
        // What is shown may differ now: the file's new bytes, or zeros past its new end.
        Notify({DocumentChange::Bytes, 0, FileLength - 1, {}});
        emit changedOnDisk(ChangedOnDiskMessage());
    }
    return true;
}

QString SnapshotDocument::ChangedOnDiskMessage() const
{
    return m_sourceName.trimmed() +
           QStringLiteral(" has been changed on disk by another program. This window keeps your edits, and the "
                          "bytes the file no longer holds read as 0; use Save As to keep what it shows.");
}

QString SnapshotDocument::SaveInPlaceRefusal() const
{
    return IsArchiveMember() ? InsideArchiveMessage(m_member, m_archiveTitle) : QString();
}

QString SnapshotDocument::SaveAsProposal() const
{
    if (!IsArchiveMember())
        return QString();
    // For a member "disk/game.z80" of "/games/game.zip" this gives "/games/game.z80": the member's
    // folder inside the archive is dropped.
    return QFileInfo(RealPath).dir().filePath(MemberFileName(m_member));
}

QString SnapshotDocument::Caption() const
{
    const QString title = IsArchiveMember() ? ArchiveMemberCaption(m_archiveTitle, m_member) : FileTitle.trimmed();
    return Image() ? title + QStringLiteral(" (") + Image()->Description() + QLatin1Char(')') : title;
}

// An empty result is the sign of failure, so a caller must test for it before writing. For flat
// bytes the given memory comes back unchanged and error is not touched.
QByteArray SnapshotDocument::FileBytesFor(const QByteArray &memory, const QString &path, QString *error) const
{
    // The member's bytes written over its archive would lose the archive.
    if (IsArchiveMember() && (path == RealPath || (RealFile.known && FileIdentity::Of(path) == RealFile))) {
        if (error)
            *error = SaveInPlaceRefusal();
        return QByteArray();
    }
    if (!Image())
        return memory;
    QString why;
    QByteArray bytes = m_source->FileBytesFor(memory, path, &why);
    if (bytes.isEmpty() && error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + why + QLatin1Char('.');
    return bytes;
}

ViewState SnapshotDocument::View() const
{
    // A copy of the fields at this moment; later setters do not reach it. It carries the zoom
    // index and not the factor, which ViewState works out for itself.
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
    return HasByte(address) ? Bytes()[address] : 0;
}

int64_t ByteEdit::StoredBytes() const
{
    // Each run counts both copies of its bytes and the Run itself: a run of 3 changed bytes costs
    // 6 plus sizeof(Run). The edit's name is not counted.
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
    // Inside a batch nothing is emitted; the change is merged into m_pending. Two byte ranges
    // become the one that covers both: 10..12 and 40..41 give 10..41, so bytes between them that
    // did not change are reported too.
    if (m_batchDepth > 0) {
        // The range is merged just for changes that carry Bytes. The others hold -1, which the
        // minimum would take as the first address.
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
        // The last step name given in the batch wins; a change without one does not wipe it.
        if (!change.step.isEmpty())
            m_pending.step = change.step;
        return;
    }
    emit changed(change);
}

void SnapshotDocument::EndBatch()
{
    // Batches nest: the inner ones just count down, and the outermost one sends.
    if (--m_batchDepth > 0)
        return;
    // m_pending is emptied before the signal, so a listener that opens a batch of its own starts
    // with a clean one. If nothing was gathered, parts is 0 and Notify stays silent.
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

// Must run before the byte is changed, and for an address that has a byte. Comparing with the last
// entry alone keeps this cheap; repeats further apart, as in 5, 6, 5, stay in the list until
// EndEdit drops them.
void SnapshotDocument::RecordBefore(int64_t address)
{
    // A stroke writes the same byte many times running; one entry is enough for those.
    if (!m_before.empty() && m_before.back().first == address)
        return;
    m_before.emplace_back(address, Bytes()[address]);
}

bool SnapshotDocument::WriteBit(int64_t address, int bit, bool ink)
{
    // A bit outside 0..7 becomes an empty mask instead of an undefined shift. WriteBits then
    // changes no byte.
    return WriteBits(address, bit >= 0 && bit <= 7 ? uint8_t(1u << bit) : uint8_t(0), ink);
}

// With ink the mask's bits are set, without it they are cleared, and the other bits stay: 0xF0
// with mask 0x18 becomes 0xF8 with ink and 0xE0 without.
bool SnapshotDocument::WriteBits(int64_t address, uint8_t mask, bool ink)
{
    // BeginEdit sets m_editOpen, so the inner call passes this test and does the write; EndEdit
    // then makes it a step of its own.
    if (!m_editOpen) {
        BeginEdit(QStringLiteral("Draw"));
        const bool written = WriteBits(address, mask, ink);
        EndEdit();
        return written;
    }
    // A memory image's ROM is no memory of the file: an edit there is no edit at all.
    const MemoryImage *image = Image();
    // Tested before m_editWrote is set, so an edit whose writes all fall on read-only addresses
    // ends without a step.
    if (image && image->IsReadOnly(address))
        return false;
    // Set before the address is tested: a write beyond the file still makes EndEdit mark the
    // document changed and announce an edit, one that has no runs.
    m_editWrote = true;
    if (!HasByte(address) || mask == 0)
        return false;
    auto write = [&](int64_t at) {
        // Asked for before each write, since this is where a mapped block gets its private copy; a
        // pointer kept from earlier may no longer lead to the current bytes.
        char *b = m_source->Writable(at, at);
        if (!b)
            return; // no memory for the copy of a mapped block: the byte stays as it was
        // The old byte is read back through Bytes(), so this has to come before the assignment
        // below.
        if (m_recording)
            RecordBefore(at);
        *b = char(ink ? (uint8_t(*b) | mask) : (uint8_t(*b) & uint8_t(~mask)));
        ++m_writes;
        // Widens the range not yet told to the views; -1 means it is empty. Writes at 50 and then
        // 20 give 20..50.
        if (m_dirtyFirst < 0 || at < m_dirtyFirst)
            m_dirtyFirst = at;
        if (at > m_dirtyLast)
            m_dirtyLast = at;
    };
    write(address);
    // A 128K bank shows in two places (three when bank 5 or 2 is paged): one memory, so the
    // edit, its undo and its redo reach all of them.
    int64_t twins[2];
    const int n = image ? image->TwinsOf(address, twins) : 0;
    for (int i = 0; i < n; ++i)
        write(twins[i]);
    return true;
}

void SnapshotDocument::NotifyBytes()
{
    if (m_dirtyFirst < 0)
        return;
    // The range is reset before the views are told, so writes made by a listener start a new range
    // instead of being lost.
    const int64_t first = std::exchange(m_dirtyFirst, -1);
    const int64_t last = std::exchange(m_dirtyLast, -1);
    Notify({DocumentChange::Bytes, first, last, {}});
}

void SnapshotDocument::BeginEdit(const QString &name)
{
    // Edits do not nest. One still open is ended as its own step first, because the clear below
    // would throw away its old bytes.
    if (m_editOpen)
        EndEdit();
    m_editOpen = true;
    m_editWrote = false;
    m_editName = name;
    m_before.clear();
}

// Builds the step by comparing the bytes recorded in m_before with those now in the buffer. The
// views are told before editFinished hands the step on.
void SnapshotDocument::EndEdit()
{
    if (!m_editOpen)
        return;
    // Closed before any signal goes out, so a listener may begin a new edit.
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
    // No recorded address is negative, so -2 cannot match the first entry.
    int64_t previous = -2;
    for (const auto &[address, before] : m_before) {
        if (address == previous)
            continue;
        previous = address;
        const char after = char(Bytes()[address]);
        // A byte that ended as it began is left out, which also splits the run: if 5 and 7 changed
        // but 6 did not, there are two runs.
        if (char(before) == after)
            continue;
        // A run that starts at 5 and holds 2 bytes takes address 7 next; any other address starts
        // a new run.
        if (!run || run->first + run->after.size() != address) {
            edit->runs.push_back({address, {}, {}});
            // Fetched again after each push_back, which may move the runs and leave an older
            // pointer dangling.
            run = &edit->runs.back();
        }
        run->before.append(char(before));
        run->after.append(after);
    }
    m_before.clear();
    // clear() alone keeps the capacity, and a large edit would go on holding that memory.
    m_before.shrink_to_fit();
    {
        // Joins the bytes and the Modified mark into one changed signal, sent when this block
        // closes. The flag is set directly, not through SetChanged, so Modified is announced even
        // if the document was already changed.
        Batch batch(*this);
        NotifyBytes();
        m_changed = true;
        Notify({DocumentChange::Modified, -1, -1, {}});
    }
    if (m_recording)
        emit editFinished(edit);
}

// Writes past WriteBits: nothing is recorded and m_changed is left alone, so setting it is up to
// the caller through SetChanged. Twin addresses need no care here, because WriteBits recorded them
// like any other byte.
void SnapshotDocument::ApplyEdit(const ByteEdit &edit, bool undo, const QString &step)
{
    if (edit.runs.empty())
        return; // an edit outside the file: nothing to write back
    for (const ByteEdit::Run &r : edit.runs) {
        const QByteArray &from = undo ? r.before : r.after;
        // Runs beyond the buffer cannot exist, but a damaged history must not write there.
        if (r.first < 0 || from.isEmpty() || r.first + from.size() > FileLength)
            continue;
        // Asked for run by run, so only the blocks these bytes lie in need to be writable. A run
        // that gets no memory is skipped and the rest still go in.
        if (char *to = m_source->Writable(r.first, r.first + from.size() - 1)) {
            std::memcpy(to, from.constData(), size_t(from.size()));
            ++m_writes;
        }
    }
    Notify({DocumentChange::Bytes, edit.First(), edit.Last(), step});
}

// ---- View state ----------------------------------------------------------------------------

namespace {
// Stores the value and tells whether it differed, which lets the setters stay silent when nothing
// changes. Both arguments must have the same type, hence the int16_t casts in the callers.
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
    // The inner maximum keeps the upper bound at 0 or more for a file of no bytes; std::clamp is
    // undefined when its bounds are reversed.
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
    // A mode without a description is unknown and is refused before any field is touched.
    if (!vyr::DescriptionOf(mode))
        return false;
    // The geometry is worked out on a copy of the view, so the fields below change together and
    // lead to one signal.
    ViewState v = View();
    v.mode = mode;
    v = WithModeGeometry(v);
    bool any = Assign(DisplayMode, mode);
    // |= is used because || would skip the remaining assignments once one field had changed.
    any |= Assign(ViewWidth, int16_t(v.width));
    any |= Assign(ViewLines, int16_t(v.lines));
    any |= Assign(ViewColumns, int16_t(v.columns));
    if (any)
        Notify({DocumentChange::View, -1, -1, {}});
    return any;
}

bool SnapshotDocument::SetZoom(int16_t zoomIndex)
{
    if (!vyr::ZoomIndices.Holds(zoomIndex))
        return false;
    bool any = Assign(ZoomIndex, zoomIndex);
    // Derived from the index here so that the two cannot drift apart.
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

// The source stays the same, so a memory image remains one and m_sourceName goes on naming the
// file the bytes came from. The changed mark is not touched either.
void SnapshotDocument::SetNames(const QString &realPath, const QString &fileTitle)
{
    RealPath = realPath;
    RealFile = FileIdentity::Of(realPath); // the saved file is a new one
    FileName = realPath.toLower().left(100);
    FileTitle = fileTitle.trimmed().toLower().left(40);
    // Saved as a file of its own: no longer a member of the archive.
    m_archiveTitle.clear();
    // IsArchiveMember tests this field, so clearing it is what lifts the refusal to save in place.
    m_member.clear();
    Notify({DocumentChange::Names, -1, -1, {}});
}
