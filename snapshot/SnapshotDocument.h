// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte copy of one opened file and the view state of its window: the model its window's
// picture, boxes, status bar and menu ticks are views of. Plain logic: loading reports a
// refusal as text, every byte change goes through WriteBit, and every change is announced
// once through `changed`.

#include "app/FileIdentity.h"
#include "snapshot/FileRead.h"
#include "snapshot/Selection.h"
#include "snapshot/ViewAddressing.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

struct ConfigRecord;
class DocumentSource;
class MemoryImage;

// What a change touched, for the views to follow it.
struct DocumentChange {
    enum Part : unsigned { Bytes = 1, View = 2, Names = 4, Modified = 8 };
    unsigned parts = 0;
    int64_t first = -1; // the byte range written, with Bytes
    int64_t last = -1;
    QString step;       // "Undo Draw", "Redo Paste" when an undo or redo wrote the bytes
    bool Has(Part p) const { return (parts & p) != 0; }
};

// The bytes one edit changed: runs of consecutive addresses with their old and new values.
struct ByteEdit {
    struct Run {
        int64_t first = 0;
        QByteArray before;
        QByteArray after;
    };
    QString name; // "Draw", "Paste", "Cut", "Delete"
    std::vector<Run> runs;
    int64_t First() const { return runs.empty() ? -1 : runs.front().first; }
    int64_t Last() const { return runs.empty() ? -1 : runs.back().first + runs.back().after.size() - 1; }
    // What the history keeps of it, for its memory bound.
    int64_t StoredBytes() const;
};

class SnapshotDocument : public QObject {
    Q_OBJECT
public:
    explicit SnapshotDocument(QObject *parent = nullptr);
    ~SnapshotDocument() override;

    // ---- Loading ---------------------------------------------------------------
    struct LoadResult {
        bool ok = false;
        QString message; // why the file was refused (shown titled "Open file")
        bool notFound = false;
    };

    // Opens the file found at sFullFileName (whatever the case of its name) and sets the names
    // and the view fields from the defaults of config. The file is read whole, or mapped when
    // it is big (see DocumentSource). On a refusal the document is left as it was.
    LoadResult Load(const QString &sFullFileName, const QString &sFileTitle, const ConfigRecord &config);

    // Reads a snapshot or tape file and holds the memory it decodes to instead of its bytes;
    // a file that does not decode is refused with the reason, and the document is left as it was.
    // A compressed stream (game.z80.gz) or an archive of one file opens its one member, as
    // LoadArchiveMember does.
    LoadResult LoadMemoryImage(const QString &sFullFileName, const QString &sFileTitle, const ConfigRecord &config);

    // Opens the member of the archive found at sArchiveFileName (whatever the case of its name)
    // whose path inside it is sMember: its bytes, or with asMemoryImage the memory it decodes
    // to, its type told by the member's name. The archive is refused as Load refuses a file; a
    // member that is missing, too large, damaged, encrypted, empty or that does not decode is
    // refused with the archive reader's reason. The document is then read-only in place: see
    // IsArchiveMember.
    LoadResult LoadArchiveMember(const QString &sArchiveFileName, const QString &sArchiveTitle,
                                 const QString &sMember, bool asMemoryImage, const ConfigRecord &config);

    // The largest file a document holds, mapped or read: lengths and offsets are 32-bit signed
    // in the window's boxes and spinners, VYR.CFG's default offset, the .ANM record and the
    // remembered views, whose stored forms are fixed.
    static constexpr qint64 MaxFileLength = MaxDocumentFileLength;

    // ---- Bytes -------------------------------------------------------------------
    // The byte at address, or 0 when there is none (before 0 or at or beyond FileLength).
    uint8_t ByteAt(int64_t address) const;
    bool HasByte(int64_t address) const { return address >= 0 && address < FileLength; }
    // FileLength bytes, to read: a write may move them, so ask again after one.
    const uint8_t *Bytes() const;
    // The same bytes, to hand on whole (a save, the command line's input). For a mapped file
    // this first looks whether the file changed on disk, so every byte can be read.
    const QByteArray &Buffer() const;
    // Where the bytes come from; the command line keeps it while it reads Buffer().
    std::shared_ptr<const DocumentSource> Source() const { return m_source; }
    // Whether the bytes are a mapping of a big file rather than a copy.
    bool IsMapped() const;

    // ---- Edits -------------------------------------------------------------------------
    // The one write path for edits: sets (ink) or clears bit 0..7 of the byte at address and
    // marks the document changed, also when there is no byte there. False when nothing was
    // written. Outside BeginEdit/EndEdit each write is an edit of its own.
    bool WriteBit(int64_t address, int bit, bool ink);
    // The same for the bits of mask in one byte: one write however many of them.
    bool WriteBits(int64_t address, uint8_t mask, bool ink);

    // One user action (a stroke, a cut, a delete, a paste drop): the writes between these two
    // become one ByteEdit, announced by editFinished. The bytes' views are told at once for
    // writes made with NotifyBytes, else once at EndEdit.
    void BeginEdit(const QString &name);
    void EndEdit();
    bool EditOpen() const { return m_editOpen; }
    // Tells the views about the bytes written since the last notification.
    void NotifyBytes();
    // Off: writes are not recorded and edits reach no history (for measuring what that costs).
    void SetRecording(bool on) { m_recording = on; }

    // Writes an edit's old bytes (undo) or new bytes (redo) through the same path as a live
    // edit; one notification for the whole range.
    void ApplyEdit(const ByteEdit &edit, bool undo, const QString &step);

    // "Changed": the bytes differ from the file's, as the history's saved point says.
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed);
    // Counts every write of bytes (edits, undo and redo): a save compares it before and after.
    uint64_t WriteCount() const { return m_writes; }

    // ---- The file on disk ----------------------------------------------------------------
    // A mapped file: looks whether another program has changed it since it was opened, and
    // the first time it has, tells the views (the bytes it lost read as 0 from then on) and
    // emits changedOnDisk. A mapped document looks by itself twice a second while an event
    // loop runs. True once a change has been seen.
    bool CheckFileOnDisk();
    // The message for that, titled "Snapshot". It names the file the bytes were mapped from,
    // which after Save As is no longer the window's.
    QString ChangedOnDiskMessage() const;

    // ---- Archive members ------------------------------------------------------------------
    // A member of an archive cannot be written back in place. Its FileName, RealPath and
    // RealFile are the archive's, its FileTitle the member's own file name; Save As to a file
    // of its own ends all that (SetNames).
    bool IsArchiveMember() const { return !m_member.isEmpty(); }
    QString ArchivePath() const { return IsArchiveMember() ? RealPath : QString(); } // as on disk
    QString ArchiveTitle() const { return m_archiveTitle; }
    QString MemberName() const { return m_member; } // the path inside the archive, case kept
    // Why Save must not write over the file the bytes came from ("game.z80 is inside the
    // archive game.zip; use Save as to write it as a file of its own."); empty when it may.
    QString SaveInPlaceRefusal() const;
    // The name Save As proposes for a member: its own file name in the archive's folder.
    QString SaveAsProposal() const;

    // ---- View state --------------------------------------------------------------------
    // The setters keep the rules of the value boxes to their callers (messages are the
    // window's); they only refuse what no view can hold, and return whether anything changed.
    bool SetOffset(int32_t offset);
    bool SetWidth(int16_t width);
    bool SetLines(int16_t lines);
    bool SetColumns(int16_t columns);
    bool SetAttribute(int16_t attribute);
    // Applies the mode's fixed geometry and lines rule as well, in one change.
    bool SetMode(int16_t mode);
    // Zoom index 1..5; false for any other.
    bool SetZoom(int16_t zoomIndex);
    bool SetUpsideDown(bool upsideDown);
    // Screen colours: in Screen mode each cell takes its own attribute byte. Kept in any mode,
    // it shows only in Screen mode.
    bool SetScreenColours(bool on);
    bool GetScreenColours() const { return m_screenColours; }
    // ---- Selection -----------------------------------------------------------------
    // The net over the picture that the selection commands and Find work on.
    Selection &GetSelection() { return m_selection; }
    const Selection &GetSelection() const { return m_selection; }

    // ---- Memory images --------------------------------------------------------------
    // Null for a file held as flat bytes.
    const MemoryImage *Image() const;
    // The window's caption: the title ("game.zip: game.z80" for a member of an archive), and
    // for a memory image what it holds.
    QString Caption() const;
    // The bytes a save to path writes for memory: the memory itself for flat bytes, the
    // re-encoded file for a memory image. Empty with *error when that cannot be written, and
    // with *error SaveInPlaceRefusal() when path is the archive a member came from.
    QByteArray FileBytesFor(const QByteArray &memory, const QString &path, QString *error) const;

    // The view fields as the addressing and the renderer take them.
    ViewState View() const;

    int32_t GetOffset() const { return ViewOffset; }
    int16_t GetWidth() const { return ViewWidth; }
    int16_t GetLines() const { return ViewLines; }
    int16_t GetColumns() const { return ViewColumns; }
    int16_t GetAttribute() const { return Attribute; }
    int16_t GetMode() const { return DisplayMode; }
    int16_t GetZoom() const { return ZoomIndex; }
    int16_t GetZoomFactor() const { return ZoomFactor; }
    int16_t GetUpsideDown() const { return UpsideDown; }
    int32_t GetFileLength() const { return FileLength; }

    // ---- Names ---------------------------------------------------------------------
    QString GetFilename() const { return FileName; }   // lower-cased, at most 100 characters
    QString GetFileTitle() const { return FileTitle; } // lower-cased, at most 40 characters
    QString GetRealPath() const { return RealPath; }   // the path as it exists on disk
    // The file RealPath named when it was opened or last saved.
    const FileIdentity &GetRealFile() const { return RealFile; }
    // After a save under realPath: the names and the file's identity follow it.
    void SetNames(const QString &realPath, const QString &fileTitle);

    // Several setters as one change: views hear of it once, when the last batch ends.
    class Batch {
    public:
        explicit Batch(SnapshotDocument &doc) : m_doc(doc) { ++m_doc.m_batchDepth; }
        ~Batch() { m_doc.EndBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    private:
        SnapshotDocument &m_doc;
    };

signals:
    void changed(const DocumentChange &change);
    // The mapped file was changed on disk by another program (once per document).
    void changedOnDisk(const QString &message);
    // An edit has ended; its bytes are already in the buffer.
    void editFinished(const std::shared_ptr<const ByteEdit> &edit);

private:
    // Where a member's bytes came from, for Adopt.
    struct Origin {
        QString archiveTitle;
        QString member;
    };
    LoadResult Adopt(std::unique_ptr<DocumentSource> source, const QString &real, const QString &sFullFileName,
                     const QString &sFileTitle, const ConfigRecord &config, const Origin &origin = {});
    void Notify(DocumentChange change);
    void EndBatch();
    void RecordBefore(int64_t address);

    QString FileName;
    QString FileTitle;
    QString RealPath;
    FileIdentity RealFile;
    QString m_archiveTitle; // a member of an archive: the archive's title, and the member's path in it
    QString m_member;

    int32_t FileLength = 0;
    int32_t ViewOffset = 0;
    int16_t ViewWidth = 0;
    int16_t ViewLines = 0;
    int16_t ViewColumns = 0;
    int16_t Attribute = 0;
    int16_t DisplayMode = 0;
    int16_t ZoomIndex = 0;
    int16_t ZoomFactor = 0;
    int16_t UpsideDown = 0;
    bool m_screenColours = false;
    bool m_changed = false;

    // SnapshotBuffer: the bytes, wherever they come from.
    std::shared_ptr<DocumentSource> m_source;
    uint64_t m_writes = 0;
    bool m_toldChangedOnDisk = false;
    QString m_sourceName; // FileName when the source was opened
    QTimer m_diskCheck;

    // The edit under way: each written address with the byte it held before (the first
    // entry for an address is its original), and the range not yet told to the views.
    bool m_editOpen = false;
    bool m_recording = true;
    bool m_editWrote = false;
    QString m_editName;
    std::vector<std::pair<int64_t, uint8_t>> m_before;
    int64_t m_dirtyFirst = -1;
    int64_t m_dirtyLast = -1;

    int m_batchDepth = 0;
    DocumentChange m_pending;

    Selection m_selection;
};
