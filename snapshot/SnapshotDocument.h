#pragma once
// The byte copy of one opened file and the view state of its window. Plain logic:
// loading reports a refusal as text, and every byte change goes through WriteBit.

#include "app/FileIdentity.h"
#include "snapshot/ViewAddressing.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

struct ConfigRecord;

class SnapshotDocument {
public:
    // ---- Loading ---------------------------------------------------------------
    struct LoadResult {
        bool ok = false;
        QString message; // why the file was refused (shown titled "Open file")
        bool notFound = false;
    };

    // Reads the whole file found at sFullFileName (whatever the case of its name) and sets
    // the names and the view fields from the defaults of config. On a refusal the document
    // is left as it was.
    LoadResult Load(const QString &sFullFileName, const QString &sFileTitle, const ConfigRecord &config);

    // The largest file a document holds: lengths and offsets are 32-bit signed.
    static constexpr qint64 MaxFileLength = 0x7FFFFFFF;

    // ---- Bytes -------------------------------------------------------------------
    // The byte at address, or 0 when there is none (before 0 or at or beyond FileLength).
    uint8_t ByteAt(int64_t address) const;
    bool HasByte(int64_t address) const { return address >= 0 && address < FileLength; }
    const uint8_t *Bytes() const { return reinterpret_cast<const uint8_t *>(SnapshotBuffer.constData()); }
    const QByteArray &Buffer() const { return SnapshotBuffer; }

    // The one write path for edits: sets (ink) or clears bit 0..7 of the byte at address and
    // marks the document changed, also when there is no byte there. False when nothing was written.
    bool WriteBit(int64_t address, int bit, bool ink);

    // The view fields as the addressing and the renderer take them.
    ViewState View() const;

    // ---- Names ---------------------------------------------------------------------
    QString FileName;   // lower-cased, at most 100 characters: shown and returned
    QString FileTitle;  // lower-cased, at most 40 characters
    QString RealPath;   // the path as it exists on disk: what is read and written
    FileIdentity RealFile; // the file RealPath named when it was opened or last saved

    // ---- View state ------------------------------------------------------------------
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
    bool Changed = false;

private:
    QByteArray SnapshotBuffer;
};
