// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A snapshot or tape file seen as the memory the machine held. libspectrum decodes the file
// (all but .sp files, read here: libspectrum's reader of them is broken) and checks every save
// by reading it back; this class lays the memory out as one flat array for a document and puts
// an edited array back into the file by patching it in place: a save changes the bytes the
// user changed (and a tape block's checksum) and nothing else. Save As to another format is
// written by libspectrum.
//
// Nothing compressed reaches libspectrum (it unpacks gzip, bzip2 and zip content inside its
// own calls, without a limit), and every tape and .szx file is walked first, so what decoding
// costs is bounded by the file's size.
//
// Layouts:
//   48K: 65536 bytes, offset = address; the ROM (0..16383) reads as 0 and is read-only.
//   128K: the 65536 bytes the processor sees (ROM, banks 5, 2 and the paged bank), then
//         banks 0..7 at 65536 + 16384 x bank; the two places of a bank are one memory.
//   Tape: the payloads of the data blocks (no flag byte, no checksum) in tape order.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class MemoryImage {
public:
    enum class Kind { Memory48, Memory128, Tape };

    // A place to go to: a tape block or a 128K bank.
    struct Block {
        QString name;
        int64_t offset = 0;
        int64_t length = 0;
    };

    ~MemoryImage();
    MemoryImage(const MemoryImage &) = delete;
    MemoryImage &operator=(const MemoryImage &) = delete;

    // ---- Loading and saving ------------------------------------------------------------
    // Decodes a file's bytes; fileName gives libspectrum its extension hint. On failure
    // null, with *error the reason (without the file's name). Compressed content is refused.
    static std::unique_ptr<MemoryImage> Decode(const QByteArray &file, const QString &fileName, QString *error);

    // The compression whose signature file starts with ("gzip", "bzip2", "zip"), or empty.
    // This is where compressed files are turned away before decoding; an archive reader with
    // limits of its own unpacks them first and hands Decode the bounded result.
    static QString CompressionOf(const QByteArray &file);

    // The memory as first decoded, in the layout above.
    const QByteArray &Memory() const { return m_memory; }

    // The file that holds memory (in this image's layout) and everything else as it was,
    // in the format fileName's extension names: in the file's own format the file as opened
    // with only the changed memory written over it, in another one libspectrum's encoding.
    // Empty with *error when that format cannot be written or would lose the memory.
    QByteArray Encode(const QByteArray &memory, const QString &fileName, QString *error) const;

    // The extensions (lower case, no dot) that Encode takes for this image: those libspectrum
    // writes, and the file's own when it is one only a save in place writes (.sp, .snp, .slt).
    QStringList WritableSuffixes() const;

    // ---- What the image holds -------------------------------------------------------------
    Kind kind() const { return m_kind; }
    QString MachineName() const;    // libspectrum's name of the machine, "Tape" for a tape
    QString Description() const;    // "48K memory", "128K memory", "tape memory"
    const QList<Block> &Blocks() const { return m_blocks; } // tape blocks, or the 128K banks

    // ---- Addressing ---------------------------------------------------------------------
    // True where an edit must change nothing: the ROM, and pages the machine lacks.
    bool IsReadOnly(int64_t address) const;
    // The other places (at most two) that hold the same byte; returns how many.
    int TwinsOf(int64_t address, int64_t twins[2]) const;

    // The bytes a 128K bank starts at in the banks part of the layout.
    static constexpr int64_t BankSize = 16384;
    static constexpr int64_t BanksStart = 65536;
    // Files larger than this are refused before decoding: no memory image is near it.
    static constexpr int64_t MaxFileSize = 16 * 1024 * 1024;

private:
    MemoryImage() = default;
    // Encode in the file's own format, by patching the file; in another (libspectrum's id of
    // it, and its extension), by libspectrum.
    QByteArray Patched(const QByteArray &memory, QString *error) const;
    QByteArray Written(const QByteArray &memory, int targetId, const QString &suffix, QString *error) const;
    // The refusal of a save in .suffix that would change memory the user did not change.
    QString WouldChange(const QString &suffix, qsizetype changed, qsizetype first) const;
    struct Private;
    std::unique_ptr<Private> d;
    Kind m_kind = Kind::Memory48;
    QByteArray m_memory;
    QList<Block> m_blocks;
    int m_pagedBank = 0;      // 128K: the bank at 49152
    uint8_t m_present = 0;    // bit per page (0..7) the snapshot holds
    int64_t m_heldFrom = BankSize, m_heldTo = 65536; // 48K: the addresses the file holds
};
