// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/SzxPatch.h"

#include <cstring>

namespace SzxPatch {

namespace {

// Splits an .szx file into chunks, filters them for the library and replaces the memory pages that
// changed. Walk comes first: it checks that each chunk lies inside the file, and ForLibrary and
// Patched then copy by those offsets without checking again, so they need the same file and its
// list. Patched compares two memory images page by page, encodes the differing pages and copies
// the stretches between them. The layout decides where a page number sits in those images.
constexpr qsizetype HeaderSize = 8; // "ZXST", version, machine, flags
constexpr qsizetype ChunkHeader = 8;
constexpr qsizetype PageSize = 16384;
constexpr uint16_t PageCompressed = 1;

// Chunks libspectrum reads whole and small: registers, memory, sound and input state.
const char *const LibraryChunks[] = {"CRTR", "Z80R", "SPCR", "RAMP", "AY\0\0", "KEYB", "JOY\0",
                                     "AMXM", "SCLD", "ZXPR", "COVX", "DRUM", "USPE", "+3\0\0"};

// Low byte first, through unsigned bytes so that values above 0x7F are not sign-extended: 03 40 00
// 00 gives 0x4003, or 16387.
uint32_t Dword(const char *p)
{
    const auto *b = reinterpret_cast<const uint8_t *>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void AppendDword(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

// Two bytes of flags and the page number are the least PageOf needs. A shorter RAMP chunk does not
// count as a page, and Patched copies it as it is.
bool IsRamPage(const Chunk &c)
{
    return c.id == QByteArrayView("RAMP", 4) && c.size >= 3;
}

int PageOf(const QByteArray &file, const Chunk &c)
{
    return uint8_t(file[c.at + ChunkHeader + 2]);
}

// In the 128K layout the pages follow the first 64 KiB in order, so page 3 is at 65536 + 49152 =
// 114688. The result -1 means the page has no place in the image.
qsizetype PageOffset(Layout layout, int page)
{
    if (layout == Layout::Memory128)
        return page < 8 ? 65536 + qsizetype(page) * PageSize : -1;
    switch (page) {
    case 5: return 16384;
    case 2: return 32768;
    case 0: return 49152;
    default: return -1;
    }
}

QString Damaged(const QString &why)
{
    return QStringLiteral("the snapshot is damaged or truncated (") + why + QLatin1Char(')');
}

} // namespace

bool Walk(const QByteArray &file, QList<Chunk> *chunks, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = Damaged(why);
        return false;
    };
    if (file.size() < HeaderSize || std::memcmp(file.constData(), "ZXST", 4) != 0)
        return fail(QStringLiteral("it has no .szx header"));
    QList<Chunk> out;
    uint64_t pages = 0; // bit per page number below 64 already seen
    qsizetype at = HeaderSize;
    while (at < file.size()) {
        if (file.size() - at < ChunkHeader)
            return fail(QStringLiteral("a chunk is cut short"));
        Chunk c;
        c.at = at;
        c.id = file.mid(at, 4);
        const uint32_t size = Dword(file.constData() + at + 4);
        // Compared with the room left instead of added to at, so a huge size cannot overflow the
        // offset.
        if (size > uint64_t(file.size() - at - ChunkHeader))
            return fail(QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(c.id.toPercentEncoding())));
        c.size = qsizetype(size);
        if (IsRamPage(c)) {
            const int page = PageOf(file, c);
            // A page number can reach 255 and the mask has 64 bits; the bound keeps the shift
            // defined.
            if (page < 64 && (pages & (uint64_t(1) << page)))
                return fail(QStringLiteral("memory page %1 is given twice").arg(page));
            if (page < 64)
                pages |= uint64_t(1) << page;
        }
        out << c;
        at += ChunkHeader + c.size;
    }
    if (chunks)
        *chunks = std::move(out);
    return true;
}

QByteArray ForLibrary(const QByteArray &file, const QList<Chunk> &chunks)
{
    // Kept chunks stay in file order. IDs are compared as four bytes, not as strings, because some
    // end in zero bytes.
    QByteArray out = file.left(HeaderSize);
    for (const Chunk &c : chunks)
        for (const char *id : LibraryChunks)
            if (std::memcmp(c.id.constData(), id, 4) == 0) {
                out.append(file.constData() + c.at, ChunkHeader + c.size);
                break;
            }
    return out;
}

QByteArray Patched(const QByteArray &file, const QList<Chunk> &chunks, Layout layout, const QByteArray &original,
                   const QByteArray &memory, QString *error)
{
    // Both images are read at the same offsets below, with only memory's size checked there.
    if (original.size() != memory.size()) {
        if (error)
            *error = QStringLiteral("the memory is not the size it was opened with");
        return {};
    }
    QByteArray out = file.left(HeaderSize);
    qsizetype copied = HeaderSize; // bytes of file copied into out, or passed over
    for (const Chunk &c : chunks) {
        if (!IsRamPage(c))
            continue;
        const int page = PageOf(file, c);
        const qsizetype place = PageOffset(layout, page);
        // The range tests have to precede memcmp, which would otherwise read outside the images.
        // Skipped pages are copied later with their surroundings.
        if (place < 0 || place + PageSize > memory.size()
            || std::memcmp(original.constData() + place, memory.constData() + place, size_t(PageSize)) == 0)
            continue;
        const char *data = file.constData() + c.at + ChunkHeader;
        const uint16_t flags = uint16_t(uint8_t(data[0]) | uint8_t(data[1]) << 8);
        // Copies everything since the last replaced chunk, including the chunks the loop skipped.
        out.append(file.constData() + copied, c.at - copied);
        QByteArray body(data, 3); // flags and page, as they were
        if (flags & PageCompressed) {
            // qCompress puts the length in front of the zlib stream the chunk holds.
            body += qCompress(memory.mid(place, PageSize), 9).mid(4);
        } else {
            // An uncompressed page needs 3 + 16384 = 16387 bytes; with fewer, the length of the
            // second append below would be negative. Bytes beyond that are kept.
            if (c.size < 3 + PageSize) {
                if (error)
                    *error = QStringLiteral("this .szx file cannot be saved in place: memory page %1 is cut short").arg(page);
                return {};
            }
            body += memory.mid(place, PageSize);
            body.append(data + 3 + PageSize, c.size - 3 - PageSize);
        }
        // The size comes from the new body, since a page compressed again may change length and
        // shift what follows.
        out.append(c.id);
        AppendDword(out, uint32_t(body.size()));
        out += body;
        copied = c.at + ChunkHeader + c.size;
    }
    // The rest after the last replaced chunk. If no page changed, this is all but the header, and
    // the result equals file.
    out.append(file.constData() + copied, file.size() - copied);
    return out;
}

} // namespace SzxPatch
