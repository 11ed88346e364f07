// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/MemoryImage.h"

#include "snapshot/SpFile.h"
#include "snapshot/SpectrumLibrary.h"
#include "snapshot/SzxPatch.h"
#include "snapshot/TapeLayout.h"
#include "snapshot/Z80Patch.h"

#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <new>

#include <malloc.h>
#include <libspectrum.h>

namespace {

// Some damaged .z80 files decode to pages shorter than 16 KiB, which libspectrum hands out as
// pages all the same. Each page is an allocation of its own (the library frees it with free()),
// so the allocator can say whether it is whole before 16 KiB are copied from or into it.
bool PageIsWhole(const void *page)
{
    return ::malloc_usable_size(const_cast<void *>(page)) >= size_t(MemoryImage::BankSize);
}

// ---- Formats -----------------------------------------------------------------------------

struct Format {
    const char *suffix;
    libspectrum_id_t id;
    bool tape;
    bool writable; // by libspectrum, from any file of its class; every format is saved in place
};

// The files a memory image opens. An .slt file is a .z80 file with level data after it.
const Format Formats[] = {
    {"z80", LIBSPECTRUM_ID_SNAPSHOT_Z80, false, true}, {"szx", LIBSPECTRUM_ID_SNAPSHOT_SZX, false, true},
    {"sna", LIBSPECTRUM_ID_SNAPSHOT_SNA, false, true}, {"sp", LIBSPECTRUM_ID_SNAPSHOT_SP, false, false},
    {"snp", LIBSPECTRUM_ID_SNAPSHOT_SNP, false, false}, {"slt", LIBSPECTRUM_ID_SNAPSHOT_Z80, false, false},
    {"tap", LIBSPECTRUM_ID_TAPE_TAP, true, true},      {"tzx", LIBSPECTRUM_ID_TAPE_TZX, true, true},
};

QString SuffixOf(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

const Format *FormatOfSuffix(const QString &fileName)
{
    const QString suffix = SuffixOf(fileName);
    for (const Format &f : Formats)
        if (suffix == QLatin1String(f.suffix))
            return &f;
    return nullptr;
}

const Format *FormatOfId(libspectrum_id_t id)
{
    for (const Format &f : Formats)
        if (f.id == id)
            return &f;
    return nullptr;
}

bool Has128Memory(libspectrum_machine machine)
{
    return (Spectrum().machine_capabilities(machine) & *Spectrum().memory128) != 0;
}

// Where a 48K machine's pages sit in its address space.
int64_t Address48OfPage(int page)
{
    switch (page) {
    case 5: return 16384;
    case 2: return 32768;
    case 0: return 49152;
    default: return -1;
    }
}

// ---- Tapes -----------------------------------------------------------------------------

// A block of bytes, as a loader reads them (not a tone, pause or message).
bool IsDataBlockType(libspectrum_tape_block *block)
{
    switch (Spectrum().tape_block_type(block)) {
    case LIBSPECTRUM_TAPE_BLOCK_ROM:
    case LIBSPECTRUM_TAPE_BLOCK_TURBO:
    case LIBSPECTRUM_TAPE_BLOCK_PURE_DATA:
        return true;
    default:
        return false;
    }
}

bool IsDataBlock(libspectrum_tape_block *block)
{
    // A flag byte and a checksum around at least nothing.
    return IsDataBlockType(block) && Spectrum().tape_block_data(block) && Spectrum().tape_block_data_length(block) >= 2;
}

// The name a standard header block carries, or empty when the block is no header.
// A header named all blanks (zmakebas's default, common on real tapes) is still a header.
QString HeaderName(libspectrum_tape_block *block)
{
    const libspectrum_byte *data = Spectrum().tape_block_data(block);
    if (Spectrum().tape_block_data_length(block) != 19 || data[0] != 0x00)
        return {};
    QString name;
    for (int i = 2; i < 12; ++i)
        name += data[i] >= 0x20 && data[i] < 0x7f ? QChar(data[i]) : QChar(u'?');
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

// Owners of what libspectrum allocates.
struct SnapFree {
    void operator()(libspectrum_snap *s) const { Spectrum().snap_free(s); }
};
struct TapeFree {
    void operator()(libspectrum_tape *t) const { Spectrum().tape_free(t); }
};
using SnapPtr = std::unique_ptr<libspectrum_snap, SnapFree>;
using TapePtr = std::unique_ptr<libspectrum_tape, TapeFree>;

// An encoded file from libspectrum's buffer, freed here.
QByteArray TakeBuffer(libspectrum_byte *buffer, size_t length)
{
    QByteArray out;
    try {
        out = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(length));
    } catch (const std::bad_alloc &) {
        out.clear();
    }
    Spectrum().free(buffer);
    return out;
}

// Some of libspectrum's readers look at a header before checking that the file is that long
// (a .z80 of 5 bytes reads its header length from beyond them); past the end they find zeros.
constexpr qsizetype ReadPadding = 4096;

QByteArray Padded(const QByteArray &bytes)
{
    return bytes + QByteArray(ReadPadding, '\0');
}

// libspectrum's own reading of a file's kind, which its readers repeat to decide whether to
// unpack it first: a file it takes for compressed is never handed to them.
bool LibraryTakesForCompressed(const char *bytes, qsizetype length, const QByteArray &name, libspectrum_id_t *id)
{
    libspectrum_id_t raw = LIBSPECTRUM_ID_UNKNOWN;
    libspectrum_class_t cls = LIBSPECTRUM_CLASS_UNKNOWN;
    if (Spectrum().identify_file_raw(&raw, name.constData(), reinterpret_cast<const libspectrum_byte *>(bytes),
                                      size_t(length)) != LIBSPECTRUM_ERROR_NONE
        || Spectrum().identify_class(&cls, raw) != LIBSPECTRUM_ERROR_NONE) {
        raw = LIBSPECTRUM_ID_UNKNOWN;
        cls = LIBSPECTRUM_CLASS_UNKNOWN;
    }
    if (id)
        *id = raw;
    return cls == LIBSPECTRUM_CLASS_COMPRESSED;
}

// The page of the first compressed RAMP chunk of an .szx file that unpacks to fewer than 16384
// bytes, or -1. Unpacked here into 16384 bytes, as libspectrum unpacks it, so it costs no more.
int ShortRamPage(const QByteArray &file, const QList<SzxPatch::Chunk> &chunks)
{
    for (const SzxPatch::Chunk &c : chunks) {
        if (c.id != QByteArrayView("RAMP", 4) || c.size < 3)
            continue;
        const auto *data = reinterpret_cast<const libspectrum_byte *>(file.constData() + c.at + 8);
        if (!(data[0] & 1))
            continue; // not compressed: libspectrum checks the length itself
        libspectrum_byte *page = nullptr;
        size_t length = size_t(MemoryImage::BankSize);
        const libspectrum_error e = Spectrum().zlib_inflate(data + 3, size_t(c.size - 3), &page, &length);
        Spectrum().free(page);
        if (e != LIBSPECTRUM_ERROR_NONE || length != size_t(MemoryImage::BankSize))
            return data[2];
    }
    return -1;
}

} // namespace

// The original file stays with the image: a save patches it, so nothing but the memory can
// differ from what was opened.
struct MemoryImage::Private {
    QByteArray file; // followed by ReadPadding zero bytes
    qsizetype length = 0;
    QString suffix; // the opened file's extension, lower case
    libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
    bool tape = false;
    QString machine;
    // What libspectrum reads of the file, for Save As: the file itself, the chunks of an .szx
    // file it may read, or an .sp file as .z80.
    QByteArray library; // followed by ReadPadding zero bytes
    qsizetype libraryLength = 0;
    libspectrum_id_t libraryId = LIBSPECTRUM_ID_UNKNOWN;
    QByteArray libraryName;
    // Where the parts a save writes lie in the file.
    TapeLayout::Layout tapeLayout;
    bool tapeInPlace = false; // libspectrum's data blocks are the layout's, byte for byte
    QList<SzxPatch::Chunk> chunks;
    SpFile::Snapshot sp;

    const libspectrum_byte *libraryBytes() const { return reinterpret_cast<const libspectrum_byte *>(library.constData()); }
};

MemoryImage::~MemoryImage() = default;

QString MemoryImage::CompressionOf(const QByteArray &file)
{
    if (file.startsWith("\x1f\x8b"))
        return QStringLiteral("gzip");
    if (file.startsWith("BZh"))
        return QStringLiteral("bzip2");
    if (file.startsWith("PK\x03\x04"))
        return QStringLiteral("zip");
    return {};
}

std::unique_ptr<MemoryImage> MemoryImage::Decode(const QByteArray &file, const QString &fileName, QString *error)
{
    ClearLibraryMessage();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<MemoryImage>();
    };
    QString missing;
    if (!InitLibrary(&missing))
        return fail(missing);
    if (file.isEmpty())
        return fail(QStringLiteral("the file is empty"));
    if (file.size() > MaxFileSize)
        return fail(QStringLiteral("the file is larger than %1 MiB, more than any snapshot or tape holds")
                        .arg(MaxFileSize / (1024 * 1024)));

    // The hand-off to an archive reader: compressed content stops here, whatever the name.
    const QByteArray name = QFile::encodeName(fileName);
    libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
    const QString compression = CompressionOf(file);
    if (!compression.isEmpty())
        return fail(QStringLiteral("it is a %1-compressed file, which is not read as a memory image; unpack it first")
                        .arg(compression));
    if (LibraryTakesForCompressed(file.constData(), file.size(), name, &id))
        return fail(QStringLiteral("it is a compressed file, which is not read as a memory image; unpack it first"));
    libspectrum_class_t cls = LIBSPECTRUM_CLASS_UNKNOWN;
    if (Spectrum().identify_class(&cls, id) != LIBSPECTRUM_ERROR_NONE
        || (cls != LIBSPECTRUM_CLASS_SNAPSHOT && cls != LIBSPECTRUM_CLASS_TAPE))
        return fail(QStringLiteral("it is not a snapshot or tape of a known format"));
    // Only the formats above: libspectrum's readers of the others are less careful (a damaged
    // Warajevo tape leaves its tape unfreeable).
    if (!FormatOfId(id))
        return fail(QStringLiteral("its format is none of .z80, .szx, .sna, .sp, .snp, .tap and .tzx"));

    std::unique_ptr<MemoryImage> image(new MemoryImage);
    image->d = std::make_unique<Private>();
    Private &d = *image->d;
    d.length = file.size();
    d.suffix = SuffixOf(fileName);
    d.id = id;
    d.tape = cls == LIBSPECTRUM_CLASS_TAPE;
    d.libraryId = id;
    d.libraryName = name;
    QString why;

    try {
        d.file = Padded(file);
        d.library = d.file;
        d.libraryLength = d.length;

        if (id == LIBSPECTRUM_ID_SNAPSHOT_SP) {
            // Read here; libspectrum sees the same state as a .z80 file, for Save As.
            if (!SpFile::Read(file, &d.sp, &why))
                return fail(why);
            d.machine = QString::fromLatin1(
                Spectrum().machine_name(d.sp.is16K() ? LIBSPECTRUM_MACHINE_16 : LIBSPECTRUM_MACHINE_48));
            const QByteArray z80 = SpFile::AsZ80(file, d.sp);
            d.library = Padded(z80);
            d.libraryLength = z80.size();
            d.libraryId = LIBSPECTRUM_ID_SNAPSHOT_Z80;
            d.libraryName = "snapshot.z80";
            image->m_kind = Kind::Memory48;
            image->m_memory = SpFile::Memory(file, d.sp);
            image->m_heldFrom = d.sp.start;
            image->m_heldTo = d.sp.start + d.sp.length;
            for (int page : {5, 2, 0})
                if (Address48OfPage(page) < image->m_heldTo && Address48OfPage(page) + BankSize > image->m_heldFrom)
                    image->m_present |= uint8_t(1u << page);
            return image;
        }

        if (d.tape) {
            // Walked first: the number of blocks and what they claim bound libspectrum's work.
            if (!TapeLayout::Walk(file, id == LIBSPECTRUM_ID_TAPE_TZX, &d.tapeLayout, &why))
                return fail(why);
            TapePtr tape(Spectrum().tape_alloc());
            libspectrum_error e = Spectrum().tape_read(tape.get(), d.libraryBytes(), size_t(d.libraryLength), id, name.constData());
            if (e != LIBSPECTRUM_ERROR_NONE)
                return fail(Reason(e, QStringLiteral("tape")));
            image->m_kind = Kind::Tape;
            d.machine = QStringLiteral("Tape");
            int64_t total = 0;
            qsizetype blocks = 0, dataBlocks = 0;
            d.tapeInPlace = true;
            libspectrum_tape_iterator it;
            for (libspectrum_tape_block *b = Spectrum().tape_iterator_init(&it, tape.get()); b;
                 b = Spectrum().tape_iterator_next(&it)) {
                if (++blocks > TapeLayout::MaxBlocks)
                    return fail(QStringLiteral("the tape has more than %1 blocks, more than any real tape holds")
                                    .arg(TapeLayout::MaxBlocks));
                if (!IsDataBlockType(b))
                    continue;
                // The block the walk found in this place must hold the same bytes.
                const size_t length = Spectrum().tape_block_data_length(b);
                const libspectrum_byte *data = Spectrum().tape_block_data(b);
                const QList<TapeLayout::DataBlock> &places = d.tapeLayout.data;
                if (dataBlocks >= places.size() || places[dataBlocks].length != qsizetype(length)
                    || (length && (!data || std::memcmp(file.constData() + places[dataBlocks].at, data, length) != 0)))
                    d.tapeInPlace = false;
                ++dataBlocks;
                if (IsDataBlock(b))
                    total += int64_t(length) - 2;
                if (total > MaxFileSize)
                    return fail(QStringLiteral("the tape holds more data than its file"));
            }
            if (dataBlocks != d.tapeLayout.data.size())
                d.tapeInPlace = false;
            if (total == 0)
                return fail(QStringLiteral("the tape holds no data block"));
            image->m_memory.resize(qsizetype(total));
            char *out = image->m_memory.data();
            int64_t at = 0;
            QString header; // the name of the last header, for the block after it
            for (libspectrum_tape_block *b = Spectrum().tape_iterator_init(&it, tape.get()); b;
                 b = Spectrum().tape_iterator_next(&it)) {
                if (!IsDataBlock(b))
                    continue;
                const libspectrum_byte *data = Spectrum().tape_block_data(b);
                const int64_t length = int64_t(Spectrum().tape_block_data_length(b)) - 2;
                std::memcpy(out + at, data + 1, size_t(length));
                const QString own = HeaderName(b);
                Block block;
                block.offset = at;
                block.length = length;
                if (!own.isEmpty()) {
                    block.name = QStringLiteral("Header: ") + own;
                    header = own;
                } else {
                    block.name = header.isEmpty() ? QStringLiteral("(no header)") : header;
                    header.clear();
                }
                image->m_blocks << block;
                at += length;
            }
            return image;
        }

        if (id == LIBSPECTRUM_ID_SNAPSHOT_SZX) {
            // Walked first; libspectrum reads only the chunks it reads within bounds.
            if (!SzxPatch::Walk(file, &d.chunks, &why))
                return fail(why);
            const QByteArray shown = SzxPatch::ForLibrary(file, d.chunks);
            d.library = Padded(shown);
            d.libraryLength = shown.size();
        }
        if (LibraryTakesForCompressed(d.library.constData(), d.libraryLength, d.libraryName, nullptr))
            return fail(QStringLiteral("it is a compressed file, which is not read as a memory image; unpack it first"));
        SnapPtr snap(Spectrum().snap_alloc());
        libspectrum_error e = Spectrum().snap_read(snap.get(), d.libraryBytes(), size_t(d.libraryLength), d.libraryId,
                                                    d.libraryName.constData());
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("snapshot")));
        const libspectrum_machine machine = Spectrum().snap_machine(snap.get());
        d.machine = QString::fromLatin1(Spectrum().machine_name(machine));
        if (Has128Memory(machine)) {
            // +2A/+3 all-RAM paging is shown as ordinary paging: the banks part holds every bank anyway.
            image->m_kind = Kind::Memory128;
            image->m_pagedBank = Spectrum().snap_out_128_memoryport(snap.get()) & 7;
            image->m_memory.fill('\0', BanksStart + 8 * BankSize);
            for (int bank = 0; bank < 8; ++bank) {
                const libspectrum_byte *page = Spectrum().snap_pages(snap.get(), bank);
                if (!page)
                    continue;
                if (!PageIsWhole(page))
                    return fail(QStringLiteral("the snapshot is damaged or truncated (bank %1 is cut short)").arg(bank));
                image->m_present |= uint8_t(1u << bank);
                std::memcpy(image->m_memory.data() + BanksStart + bank * BankSize, page, BankSize);
                Block block;
                block.name = QStringLiteral("Bank %1").arg(bank);
                block.offset = BanksStart + bank * BankSize;
                block.length = BankSize;
                image->m_blocks << block;
            }
            const int view[3] = {5, 2, image->m_pagedBank};
            for (int slot = 0; slot < 3; ++slot)
                std::memcpy(image->m_memory.data() + (slot + 1) * BankSize,
                            image->m_memory.constData() + BanksStart + view[slot] * BankSize, BankSize);
        } else {
            image->m_kind = Kind::Memory48;
            image->m_memory.fill('\0', 65536);
            for (int page : {5, 2, 0}) {
                const libspectrum_byte *bytesOfPage = Spectrum().snap_pages(snap.get(), page);
                if (!bytesOfPage)
                    continue; // a 16K machine has no pages 2 and 0
                if (!PageIsWhole(bytesOfPage))
                    return fail(QStringLiteral("the snapshot is damaged or truncated (page %1 is cut short)").arg(page));
                image->m_present |= uint8_t(1u << page);
                std::memcpy(image->m_memory.data() + Address48OfPage(page), bytesOfPage, BankSize);
            }
        }
        // libspectrum reads some damaged files (a cut-short compressed .z80 of version 1) as a
        // snapshot without memory, and its writers then read the missing pages: every page the
        // machine has must be there.
        const uint8_t needed = image->m_kind == Kind::Memory128        ? uint8_t(0xff)
                               : machine == LIBSPECTRUM_MACHINE_16 ? uint8_t(1u << 5)
                                                                   : uint8_t((1u << 5) | (1u << 2) | 1u);
        if ((image->m_present & needed) != needed) {
            int page = 0;
            while ((image->m_present | ~needed) & (1u << page))
                ++page;
            return fail(QStringLiteral("the snapshot is damaged or truncated (memory page %1 is missing)").arg(page));
        }
        // libspectrum takes a page whose data runs out early and leaves the rest of it as the
        // allocator had it.
        const int shortPage = id == LIBSPECTRUM_ID_SNAPSHOT_Z80 ? Z80Patch::ShortPage(file, image->m_kind == Kind::Memory128 ? Z80Patch::Layout::Memory128 : Z80Patch::Layout::Memory48)
                              : id == LIBSPECTRUM_ID_SNAPSHOT_SZX ? ShortRamPage(file, d.chunks)
                                                                  : -1;
        if (shortPage >= 0)
            return fail(QStringLiteral("the snapshot is damaged or truncated (%1 %2 is cut short)")
                            .arg(image->m_kind == Kind::Memory128 ? QStringLiteral("bank") : QStringLiteral("page"))
                            .arg(shortPage));
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("the memory does not fit in memory"));
    }
    return image;
}

QStringList MemoryImage::WritableSuffixes() const
{
    QStringList out;
    for (const Format &f : Formats)
        if (f.writable && f.tape == d->tape)
            out << QString::fromLatin1(f.suffix);
    // The file's own format, which only a save in place writes.
    const Format *own = FormatOfSuffix(QStringLiteral("x.") + d->suffix);
    if (own && own->id == d->id && !out.contains(d->suffix))
        out << d->suffix;
    return out;
}

QString MemoryImage::WouldChange(const QString &suffix, qsizetype changed, qsizetype first) const
{
    QStringList others = WritableSuffixes();
    others.removeAll(suffix);
    return QStringLiteral("the .%1 format would change %2 of these bytes, from address %3%4")
        .arg(suffix)
        .arg(changed)
        .arg(first)
        .arg(others.isEmpty() ? QString() : QStringLiteral("; choose .") + others.join(QStringLiteral(", .")));
}

QByteArray MemoryImage::Patched(const QByteArray &memory, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    const QByteArray file = d->file.left(d->length);
    switch (d->id) {
    case LIBSPECTRUM_ID_TAPE_TAP:
    case LIBSPECTRUM_ID_TAPE_TZX: {
        if (!d->tapeInPlace)
            return fail(QStringLiteral("libspectrum reads the blocks of this tape otherwise than they lie in the file, "
                                       "so it cannot be saved in place"));
        QByteArray out = file;
        if (!TapeLayout::Patch(out, d->tapeLayout, m_memory, memory))
            return fail(QStringLiteral("the memory does not fit the blocks of this tape"));
        return out;
    }
    case LIBSPECTRUM_ID_SNAPSHOT_SP:
        return SpFile::Patched(file, d->sp, memory);
    case LIBSPECTRUM_ID_SNAPSHOT_SNP: {
        QByteArray out = file;
        std::memcpy(out.data(), memory.constData() + BankSize, 3 * BankSize);
        return out;
    }
    case LIBSPECTRUM_ID_SNAPSHOT_SNA: {
        constexpr qsizetype header = 27;
        QByteArray out = file;
        if (m_kind == Kind::Memory48) {
            // The program counter is kept on the stack, in the two bytes under the stack pointer.
            const qsizetype sp = uint8_t(file[23]) | uint8_t(file[24]) << 8;
            qsizetype changed = 0, first = -1;
            for (qsizetype a = sp; a < sp + 2 && a < memory.size(); ++a)
                if (a >= BankSize && memory[a] != m_memory[a]) {
                    ++changed;
                    if (first < 0)
                        first = a;
                }
            if (changed)
                return fail(WouldChange(QStringLiteral("sna"), changed, first));
            std::memcpy(out.data() + header, memory.constData() + BankSize, 3 * BankSize);
            return out;
        }
        // Banks 5, 2 and the paged one, four bytes of state, then the others in order (six of
        // them when the paged bank is 5 or 2, which the file then holds twice).
        QList<int> order = {5, 2, m_pagedBank};
        for (int bank = 0; bank < 8; ++bank)
            if (bank != 5 && bank != 2 && bank != m_pagedBank)
                order << bank;
        for (int i = 0; i < order.size(); ++i) {
            const qsizetype at = header + qsizetype(i) * BankSize + (i >= 3 ? 4 : 0);
            if (at + BankSize > out.size())
                return fail(QStringLiteral("this .sna file cannot be saved in place: bank %1 is cut short").arg(order[i]));
            std::memcpy(out.data() + at, memory.constData() + BanksStart + order[i] * BankSize, BankSize);
        }
        return out;
    }
    case LIBSPECTRUM_ID_SNAPSHOT_Z80:
        return Z80Patch::Patched(file, m_kind == Kind::Memory128 ? Z80Patch::Layout::Memory128 : Z80Patch::Layout::Memory48,
                                 m_memory, memory, error);
    case LIBSPECTRUM_ID_SNAPSHOT_SZX:
        return SzxPatch::Patched(file, d->chunks,
                                 m_kind == Kind::Memory128 ? SzxPatch::Layout::Memory128 : SzxPatch::Layout::Memory48,
                                 m_memory, memory, error);
    default:
        return fail(QStringLiteral("this format cannot be saved in place"));
    }
}

QByteArray MemoryImage::Written(const QByteArray &memory, int targetId, const QString &suffix, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    const auto target = libspectrum_id_t(targetId);
    if (LibraryTakesForCompressed(d->library.constData(), d->libraryLength, d->libraryName, nullptr))
        return fail(QStringLiteral("the file is compressed"));
    libspectrum_byte *buffer = nullptr;
    size_t length = 0;
    libspectrum_error e;
    if (d->tape) {
        TapePtr tape(Spectrum().tape_alloc());
        e = Spectrum().tape_read(tape.get(), d->libraryBytes(), size_t(d->libraryLength), d->libraryId,
                                  d->libraryName.constData());
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("tape")));
        int64_t at = 0;
        libspectrum_tape_iterator it;
        // libspectrum's .tap writer fails on a data block with no bytes at all (it aborts the
        // program); a .tzx holds such a block.
        if (target == LIBSPECTRUM_ID_TAPE_TAP)
            for (libspectrum_tape_block *b = Spectrum().tape_iterator_init(&it, tape.get()); b;
                 b = Spectrum().tape_iterator_next(&it))
                if (IsDataBlockType(b) && Spectrum().tape_block_data_length(b) == 0)
                    return fail(QStringLiteral("the .tap format cannot hold the empty blocks of this tape; choose .tzx"));
        for (libspectrum_tape_block *b = Spectrum().tape_iterator_init(&it, tape.get()); b;
             b = Spectrum().tape_iterator_next(&it)) {
            if (!IsDataBlock(b))
                continue;
            libspectrum_byte *data = Spectrum().tape_block_data(b);
            const size_t blockLength = Spectrum().tape_block_data_length(b);
            // A checksum that was wrong belongs to a loader of its own: it stays as it was.
            const char *block = reinterpret_cast<const char *>(data);
            const bool standard = TapeLayout::Checksum(block, qsizetype(blockLength)) == data[blockLength - 1];
            std::memcpy(data + 1, memory.constData() + at, blockLength - 2);
            if (standard)
                data[blockLength - 1] = TapeLayout::Checksum(block, qsizetype(blockLength));
            at += int64_t(blockLength) - 2;
        }
        e = Spectrum().tape_write(&buffer, &length, tape.get(), target);
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("tape"), true));
    } else {
        SnapPtr snap(Spectrum().snap_alloc());
        e = Spectrum().snap_read(snap.get(), d->libraryBytes(), size_t(d->libraryLength), d->libraryId,
                                  d->libraryName.constData());
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("snapshot")));
        for (int page = 0; page < 8; ++page) {
            if (!(m_present & (1u << page)))
                continue;
            libspectrum_byte *bytes = Spectrum().snap_pages(snap.get(), page);
            const int64_t from = m_kind == Kind::Memory128 ? BanksStart + page * BankSize : Address48OfPage(page);
            if (bytes && from >= 0 && PageIsWhole(bytes))
                std::memcpy(bytes, memory.constData() + from, BankSize);
        }
        // libspectrum's .z80 writer reads pages 2 and 0 of a 16K machine, which has none.
        if (!(m_present & (1u << 2)) && m_kind == Kind::Memory48)
            for (int page : {2, 0})
                if (!Spectrum().snap_pages(snap.get(), page))
                    Spectrum().snap_set_pages(snap.get(), page,
                                               static_cast<libspectrum_byte *>(Spectrum().malloc0_n(BankSize, 1)));
        int lost = 0;
        e = Spectrum().snap_write(&buffer, &length, &lost, snap.get(), target, nullptr, 0);
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("snapshot"), true));
        if (lost & *Spectrum().majorInfoLoss) {
            Spectrum().free(buffer);
            return fail(QStringLiteral("the .%1 format cannot hold this %2 snapshot").arg(suffix, d->machine));
        }
    }
    QByteArray out = TakeBuffer(buffer, length);
    if (out.isEmpty())
        return fail(QStringLiteral("the encoded file does not fit in memory"));
    return out;
}

QByteArray MemoryImage::Encode(const QByteArray &memory, const QString &fileName, QString *error) const
{
    ClearLibraryMessage();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    QString missing;
    if (!InitLibrary(&missing))
        return fail(missing);
    if (memory.size() != m_memory.size())
        return fail(QStringLiteral("the memory is not the size it was opened with"));
    // In the file's own format the file is patched; another one libspectrum writes. The
    // opened file's extension stands for its own format, whatever its contents are (a .tzx
    // named .tap is saved as the .tzx it is).
    const Format *target = FormatOfSuffix(fileName);
    const bool inPlace = SuffixOf(fileName) == d->suffix || (target && target->id == d->id);
    if (inPlace)
        target = FormatOfId(d->id);
    if (!inPlace && (!target || !target->writable || target->tape != d->tape))
        return fail(QStringLiteral("%1 cannot be written as .%2; choose .%3")
                        .arg(d->tape ? QStringLiteral("a tape") : QStringLiteral("a snapshot"), SuffixOf(fileName),
                             WritableSuffixes().join(QStringLiteral(", ."))));
    const QString suffix = QString::fromLatin1(target->suffix);
    QString why;
    QByteArray out;
    try {
        out = inPlace ? Patched(memory, &why) : Written(memory, target->id, suffix, &why);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("the encoded file does not fit in memory"));
    }
    if (out.isEmpty())
        return fail(why);
    // Read back by libspectrum: the file must hold the memory as given (some formats keep a
    // register in memory, as a 48K .sna holds the program counter on the stack).
    QString unread;
    const std::unique_ptr<MemoryImage> written = Decode(out, fileName, &unread);
    if (!written || written->Memory().size() != memory.size())
        return fail(QStringLiteral("the .%1 file written cannot be read back").arg(suffix));
    if (written->Memory() != memory) {
        qsizetype first = 0;
        while (written->Memory()[first] == memory[first])
            ++first;
        qsizetype changed = 0;
        for (qsizetype i = first; i < memory.size(); ++i)
            changed += written->Memory()[i] != memory[i];
        return fail(WouldChange(suffix, changed, first));
    }
    return out;
}

QString MemoryImage::MachineName() const
{
    return d->machine;
}

QString MemoryImage::Description() const
{
    switch (m_kind) {
    case Kind::Memory48: return QStringLiteral("48K memory");
    case Kind::Memory128: return QStringLiteral("128K memory");
    case Kind::Tape: break;
    }
    return QStringLiteral("tape data");
}

bool MemoryImage::IsReadOnly(int64_t address) const
{
    if (m_kind == Kind::Tape || address < 0 || address >= m_memory.size())
        return false;
    if (address < BankSize)
        return true; // the ROM, which no snapshot holds
    if (m_kind == Kind::Memory48) {
        static const int pageOfSlot[4] = {-1, 5, 2, 0};
        return address < m_heldFrom || address >= m_heldTo || !(m_present & (1u << pageOfSlot[address / BankSize]));
    }
    const int64_t bank = address < BanksStart ? 0 : (address - BanksStart) / BankSize;
    return address >= BanksStart && !(m_present & (1u << bank));
}

int MemoryImage::TwinsOf(int64_t address, int64_t twins[2]) const
{
    if (m_kind != Kind::Memory128 || address < BankSize || address >= m_memory.size())
        return 0;
    const int view[3] = {5, 2, m_pagedBank};
    const int64_t within = address % BankSize;
    const int bank = address < BanksStart ? view[address / BankSize - 1] : int((address - BanksStart) / BankSize);
    int n = 0;
    auto add = [&](int64_t place) {
        if (place != address && n < 2)
            twins[n++] = place;
    };
    add(BanksStart + bank * BankSize + within);
    for (int slot = 0; slot < 3; ++slot)
        if (view[slot] == bank)
            add((slot + 1) * BankSize + within);
    return n;
}
