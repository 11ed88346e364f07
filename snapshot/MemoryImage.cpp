// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/MemoryImage.h"

#include <QFileInfo>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include <dlfcn.h>
#include <malloc.h>
#include <libspectrum.h>

namespace {

// ---- libspectrum set-up and its messages ---------------------------------------------------

// libspectrum reports the detail of a failure through a global callback; we keep the last
// text so the user sees why, instead of libspectrum printing to standard error.
thread_local QString t_lastLibraryMessage;

libspectrum_error KeepMessage(libspectrum_error error, const char *format, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    if (error != LIBSPECTRUM_ERROR_WARNING)
        t_lastLibraryMessage = QString::fromLocal8Bit(text).trimmed();
    return LIBSPECTRUM_ERROR_NONE;
}

// Some damaged .z80 files decode to pages shorter than 16 KiB, which libspectrum hands out as
// pages all the same. Each page is an allocation of its own (the library frees it with free()),
// so the allocator can say whether it is whole before 16 KiB are copied from or into it.
bool PageIsWhole(const void *page)
{
    return ::malloc_usable_size(const_cast<void *>(page)) >= size_t(MemoryImage::BankSize);
}

// libspectrum is opened when a memory image is first decoded or encoded, not linked: its own
// libraries (sound, compression, cryptography) would otherwise load at every start of
// vyrograph-export, which needs them only for --memory.
struct SpectrumFunctions {
#define VYR_SPECTRUM_FUNCTIONS(F) \
    F(free) F(identify_file_with_class) F(init) F(machine_capabilities) F(machine_name) F(snap_alloc) \
    F(snap_free) F(snap_machine) F(snap_out_128_memoryport) F(snap_pages) F(snap_read) F(snap_write) \
    F(tape_alloc) F(tape_block_data) F(tape_block_data_length) F(tape_block_type) F(tape_free) \
    F(tape_iterator_init) F(tape_iterator_next) F(tape_read) F(tape_write)
#define VYR_SPECTRUM_POINTER(name) decltype(&libspectrum_##name) name = nullptr;
    VYR_SPECTRUM_FUNCTIONS(VYR_SPECTRUM_POINTER)
#undef VYR_SPECTRUM_POINTER
    libspectrum_error_function_t *errorFunction = nullptr;
    // Constants the library exports as data.
    const int *majorInfoLoss = nullptr; // LIBSPECTRUM_FLAG_SNAPSHOT_MAJOR_INFO_LOSS
    const int *memory128 = nullptr;     // LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY
};

const SpectrumFunctions *g_spectrum = nullptr;

// The library's functions, or null with *why saying what is missing.
const SpectrumFunctions *InitLibrary(QString *why)
{
    static std::once_flag once;
    static SpectrumFunctions functions;
    static QString failure;
    std::call_once(once, [] {
        void *library = ::dlopen(VYR_LIBSPECTRUM_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            failure = QStringLiteral("memory images need the libspectrum library (%1), which cannot be loaded: %2")
                          .arg(QLatin1String(VYR_LIBSPECTRUM_SONAME), QString::fromLocal8Bit(::dlerror()));
            return;
        }
        bool ok = true;
        auto find = [&](const char *name) {
            void *symbol = ::dlsym(library, name);
            if (symbol == nullptr && ok) {
                ok = false;
                failure = QStringLiteral("the libspectrum library (%1) has no %2")
                              .arg(QLatin1String(VYR_LIBSPECTRUM_SONAME), QLatin1String(name));
            }
            return symbol;
        };
#define VYR_SPECTRUM_FIND(name) functions.name = reinterpret_cast<decltype(functions.name)>(find("libspectrum_" #name));
        VYR_SPECTRUM_FUNCTIONS(VYR_SPECTRUM_FIND)
#undef VYR_SPECTRUM_FIND
        functions.errorFunction = static_cast<libspectrum_error_function_t *>(find("libspectrum_error_function"));
        functions.majorInfoLoss = static_cast<const int *>(find("LIBSPECTRUM_FLAG_SNAPSHOT_MAJOR_INFO_LOSS"));
        functions.memory128 = static_cast<const int *>(find("LIBSPECTRUM_MACHINE_CAPABILITY_128_MEMORY"));
        if (!ok)
            return;
        *functions.errorFunction = KeepMessage;
        functions.init();
        g_spectrum = &functions;
    });
    if (g_spectrum == nullptr && why)
        *why = failure;
    return g_spectrum;
}

QString Reason(libspectrum_error error, const QString &what)
{
    QString detail = t_lastLibraryMessage;
    // libspectrum names its own function first ("libspectrum_snap_read: ..."): not for users.
    const int colon = int(detail.indexOf(QLatin1String(": ")));
    if (detail.startsWith(QLatin1String("libspectrum_")) || detail.startsWith(QLatin1String("read_")))
        detail = colon >= 0 ? detail.mid(colon + 2) : QString();
    QString text;
    switch (error) {
    case LIBSPECTRUM_ERROR_CORRUPT:
    case LIBSPECTRUM_ERROR_SIGNATURE:
        text = QStringLiteral("the %1 is damaged or truncated").arg(what);
        break;
    case LIBSPECTRUM_ERROR_UNKNOWN:
        text = QStringLiteral("the %1 is of an unknown or unsupported kind").arg(what);
        break;
    case LIBSPECTRUM_ERROR_MEMORY:
        text = QStringLiteral("the %1 does not fit in memory").arg(what);
        break;
    default:
        text = QStringLiteral("the %1 cannot be decoded").arg(what);
        break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

// ---- Formats -----------------------------------------------------------------------------

struct Format {
    const char *suffix;
    libspectrum_id_t id;
    bool tape;
    bool writable;
};

// The files a memory image opens, and which of them libspectrum writes.
const Format Formats[] = {
    {"z80", LIBSPECTRUM_ID_SNAPSHOT_Z80, false, true}, {"szx", LIBSPECTRUM_ID_SNAPSHOT_SZX, false, true},
    {"sna", LIBSPECTRUM_ID_SNAPSHOT_SNA, false, true}, {"sp", LIBSPECTRUM_ID_SNAPSHOT_SP, false, false},
    {"snp", LIBSPECTRUM_ID_SNAPSHOT_SNP, false, false}, {"tap", LIBSPECTRUM_ID_TAPE_TAP, true, true},
    {"tzx", LIBSPECTRUM_ID_TAPE_TZX, true, true},
};

const Format *FormatOfSuffix(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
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
    return (g_spectrum->machine_capabilities(machine) & *g_spectrum->memory128) != 0;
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
    switch (g_spectrum->tape_block_type(block)) {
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
    return IsDataBlockType(block) && g_spectrum->tape_block_data(block) && g_spectrum->tape_block_data_length(block) >= 2;
}

// The name a standard header block carries, or empty when the block is no header.
// A header named all blanks (zmakebas's default, common on real tapes) is still a header.
QString HeaderName(libspectrum_tape_block *block)
{
    const libspectrum_byte *data = g_spectrum->tape_block_data(block);
    if (g_spectrum->tape_block_data_length(block) != 19 || data[0] != 0x00)
        return {};
    QString name;
    for (int i = 2; i < 12; ++i)
        name += data[i] >= 0x20 && data[i] < 0x7f ? QChar(data[i]) : QChar(u'?');
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("(no name)") : name;
}

uint8_t Checksum(const libspectrum_byte *data, size_t length)
{
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < length; ++i)
        sum ^= data[i];
    return sum;
}

// Owners of what libspectrum allocates.
struct SnapFree {
    void operator()(libspectrum_snap *s) const { g_spectrum->snap_free(s); }
};
struct TapeFree {
    void operator()(libspectrum_tape *t) const { g_spectrum->tape_free(t); }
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
    g_spectrum->free(buffer);
    return out;
}

// Some of libspectrum's readers look at a header before checking that the file is that long
// (a .z80 of 5 bytes reads its header length from beyond them); past the end they find zeros.
constexpr qsizetype ReadPadding = 4096;

} // namespace

// The original file stays with the image: saving decodes it afresh, so nothing but the
// memory can differ from what was opened.
struct MemoryImage::Private {
    QByteArray file; // followed by ReadPadding zero bytes
    qsizetype length = 0;
    QByteArray fileName;
    libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
    bool tape = false;
    QString machine;
};

MemoryImage::~MemoryImage() = default;

std::unique_ptr<MemoryImage> MemoryImage::Decode(const QByteArray &file, const QString &fileName, QString *error)
{
    t_lastLibraryMessage.clear();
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

    const QByteArray name = QFile::encodeName(fileName);
    QByteArray padded;
    try {
        padded = file + QByteArray(ReadPadding, '\0');
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("the file does not fit in memory"));
    }
    const auto *bytes = reinterpret_cast<const libspectrum_byte *>(padded.constData());
    libspectrum_id_t id = LIBSPECTRUM_ID_UNKNOWN;
    libspectrum_class_t cls = LIBSPECTRUM_CLASS_UNKNOWN;
    libspectrum_error e =
        g_spectrum->identify_file_with_class(&id, &cls, name.constData(), bytes, size_t(file.size()));
    if (e != LIBSPECTRUM_ERROR_NONE || (cls != LIBSPECTRUM_CLASS_SNAPSHOT && cls != LIBSPECTRUM_CLASS_TAPE))
        return fail(QStringLiteral("it is not a snapshot or tape of a known format"));
    // Only the formats above: libspectrum's readers of the others are less careful (a damaged
    // Warajevo tape leaves its tape unfreeable).
    if (!FormatOfId(id))
        return fail(QStringLiteral("its format is none of .z80, .szx, .sna, .sp, .snp, .tap and .tzx"));

    std::unique_ptr<MemoryImage> image(new MemoryImage);
    image->d = std::make_unique<Private>();
    image->d->file = padded;
    image->d->length = file.size();
    image->d->fileName = name;
    image->d->id = id;
    image->d->tape = cls == LIBSPECTRUM_CLASS_TAPE;

    try {
        if (image->d->tape) {
            TapePtr tape(g_spectrum->tape_alloc());
            e = g_spectrum->tape_read(tape.get(), bytes, size_t(file.size()), id, name.constData());
            if (e != LIBSPECTRUM_ERROR_NONE)
                return fail(Reason(e, QStringLiteral("tape")));
            image->m_kind = Kind::Tape;
            image->d->machine = QStringLiteral("Tape");
            int64_t total = 0;
            libspectrum_tape_iterator it;
            for (libspectrum_tape_block *b = g_spectrum->tape_iterator_init(&it, tape.get()); b;
                 b = g_spectrum->tape_iterator_next(&it))
                if (IsDataBlock(b))
                    total += int64_t(g_spectrum->tape_block_data_length(b)) - 2;
            if (total == 0)
                return fail(QStringLiteral("the tape holds no data block"));
            image->m_memory.resize(qsizetype(total));
            char *out = image->m_memory.data();
            int64_t at = 0;
            QString header; // the name of the last header, for the block after it
            for (libspectrum_tape_block *b = g_spectrum->tape_iterator_init(&it, tape.get()); b;
                 b = g_spectrum->tape_iterator_next(&it)) {
                if (!IsDataBlock(b))
                    continue;
                const libspectrum_byte *data = g_spectrum->tape_block_data(b);
                const int64_t length = int64_t(g_spectrum->tape_block_data_length(b)) - 2;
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

        SnapPtr snap(g_spectrum->snap_alloc());
        e = g_spectrum->snap_read(snap.get(), bytes, size_t(file.size()), id, name.constData());
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("snapshot")));
        const libspectrum_machine machine = g_spectrum->snap_machine(snap.get());
        image->d->machine = QString::fromLatin1(g_spectrum->machine_name(machine));
        if (Has128Memory(machine)) {
            // +2A/+3 all-RAM paging is shown as ordinary paging: the banks part holds every bank anyway.
            image->m_kind = Kind::Memory128;
            image->m_pagedBank = g_spectrum->snap_out_128_memoryport(snap.get()) & 7;
            image->m_memory.fill('\0', BanksStart + 8 * BankSize);
            for (int bank = 0; bank < 8; ++bank) {
                const libspectrum_byte *page = g_spectrum->snap_pages(snap.get(), bank);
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
                const libspectrum_byte *bytesOfPage = g_spectrum->snap_pages(snap.get(), page);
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
    return out;
}

QByteArray MemoryImage::Encode(const QByteArray &memory, const QString &fileName, QString *error) const
{
    t_lastLibraryMessage.clear();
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
    const Format *target = FormatOfSuffix(fileName);
    if (!target || !target->writable || target->tape != d->tape) {
        const Format *own = FormatOfId(d->id);
        QString suffixes = WritableSuffixes().join(QStringLiteral(", ."));
        return fail(QStringLiteral("%1 cannot be written as .%2; choose .%3")
                        .arg(own && !own->writable && FormatOfSuffix(fileName) == own
                                 ? QStringLiteral("this format")
                                 : (d->tape ? QStringLiteral("a tape") : QStringLiteral("a snapshot")),
                             QFileInfo(fileName).suffix().toLower(), suffixes));
    }
    const auto *original = reinterpret_cast<const libspectrum_byte *>(d->file.constData());
    libspectrum_byte *buffer = nullptr;
    size_t length = 0;
    libspectrum_error e;

    if (d->tape) {
        TapePtr tape(g_spectrum->tape_alloc());
        e = g_spectrum->tape_read(tape.get(), original, size_t(d->length), d->id, d->fileName.constData());
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("tape")));
        int64_t at = 0;
        libspectrum_tape_iterator it;
        // libspectrum's .tap writer fails on a data block with no bytes at all (it aborts the
        // program); a .tzx holds such a block.
        if (target->id == LIBSPECTRUM_ID_TAPE_TAP)
            for (libspectrum_tape_block *b = g_spectrum->tape_iterator_init(&it, tape.get()); b;
                 b = g_spectrum->tape_iterator_next(&it))
                if (IsDataBlockType(b) && g_spectrum->tape_block_data_length(b) == 0)
                    return fail(QStringLiteral("the .tap format cannot hold the empty blocks of this tape; choose .tzx"));
        for (libspectrum_tape_block *b = g_spectrum->tape_iterator_init(&it, tape.get()); b;
             b = g_spectrum->tape_iterator_next(&it)) {
            if (!IsDataBlock(b))
                continue;
            libspectrum_byte *data = g_spectrum->tape_block_data(b);
            const size_t blockLength = g_spectrum->tape_block_data_length(b);
            // A checksum that was wrong belongs to a loader of its own: it stays as it was.
            const bool standard = Checksum(data, blockLength) == data[blockLength - 1];
            std::memcpy(data + 1, memory.constData() + at, blockLength - 2);
            if (standard)
                data[blockLength - 1] = Checksum(data, blockLength);
            at += int64_t(blockLength) - 2;
        }
        e = g_spectrum->tape_write(&buffer, &length, tape.get(), target->id);
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("tape")));
    } else {
        SnapPtr snap(g_spectrum->snap_alloc());
        e = g_spectrum->snap_read(snap.get(), original, size_t(d->length), d->id, d->fileName.constData());
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("snapshot")));
        for (int page = 0; page < 8; ++page) {
            if (!(m_present & (1u << page)))
                continue;
            libspectrum_byte *bytes = g_spectrum->snap_pages(snap.get(), page);
            const int64_t from = m_kind == Kind::Memory128 ? BanksStart + page * BankSize : Address48OfPage(page);
            if (bytes && from >= 0 && PageIsWhole(bytes))
                std::memcpy(bytes, memory.constData() + from, BankSize);
        }
        int lost = 0;
        e = g_spectrum->snap_write(&buffer, &length, &lost, snap.get(), target->id, nullptr, 0);
        if (e != LIBSPECTRUM_ERROR_NONE)
            return fail(Reason(e, QStringLiteral("snapshot")));
        if (lost & *g_spectrum->majorInfoLoss) {
            g_spectrum->free(buffer);
            return fail(QStringLiteral("the .%1 format cannot hold this %2 snapshot")
                            .arg(QString::fromLatin1(target->suffix), d->machine));
        }
    }
    QByteArray out = TakeBuffer(buffer, length);
    if (out.isEmpty())
        return fail(QStringLiteral("the encoded file does not fit in memory"));
    // Some formats keep a register in memory (a 48K .sna holds the program counter on the
    // stack), so the file is read back: it must hold the memory as given.
    QString unread;
    const std::unique_ptr<MemoryImage> written = Decode(out, fileName, &unread);
    if (!written || written->Memory().size() != memory.size())
        return fail(QStringLiteral("the .%1 file written cannot be read back").arg(QString::fromLatin1(target->suffix)));
    if (written->Memory() != memory) {
        qsizetype first = 0;
        while (written->Memory()[first] == memory[first])
            ++first;
        qsizetype changed = 0;
        for (qsizetype i = first; i < memory.size(); ++i)
            changed += written->Memory()[i] != memory[i];
        QStringList others = WritableSuffixes();
        others.removeAll(QString::fromLatin1(target->suffix));
        return fail(QStringLiteral("the .%1 format would change %2 of these bytes, from address %3%4")
                        .arg(QString::fromLatin1(target->suffix))
                        .arg(changed)
                        .arg(first)
                        .arg(others.isEmpty() ? QString() : QStringLiteral("; choose .") + others.join(QStringLiteral(", ."))));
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
        return !(m_present & (1u << pageOfSlot[address / BankSize]));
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
