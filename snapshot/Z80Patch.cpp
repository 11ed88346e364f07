// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/Z80Patch.h"

#include <cstring>

namespace Z80Patch {

namespace {

// Replaces the memory held in a .z80 file and leaves the bytes around it alone. Patched walks the
// file's blocks, compares original with memory for each page, and either copies the block or
// builds a new one with Compress. Decompress measures and checks the packed data, and PageOffset
// turns a page number from the file into a place in the memory image. ShortPage makes a similar
// walk, only to find a page whose data runs out early. Nothing is shared between calls.
constexpr qsizetype PageSize = 16384;
constexpr qsizetype Version1Memory = 3 * PageSize;
const char EndMarker[4] = {0, char(0xED), char(0xED), 0}; // closes a compressed version 1 file

// Decompresses from data until length bytes come out into out (when given); returns the bytes
// of data used, or -1 when data ends first or a run overshoots.
qsizetype Decompress(const uint8_t *data, qsizetype available, qsizetype length, char *out)
{
    qsizetype in = 0, made = 0;
    while (made < length) {
        // A run takes four bytes, so all four must be there; an ED ED closer to the end is read as
        // plain bytes.
        if (in + 3 < available && data[in] == 0xED && data[in + 1] == 0xED) {
            const qsizetype count = data[in + 2];
            // A run may not pass the end: 10 bytes with only 4 still wanted fails before anything
            // is written past out.
            if (made + count > length)
                return -1;
            if (out)
                std::memset(out + made, data[in + 3], size_t(count));
            made += count;
            in += 4;
        } else if (in < available) {
            if (out)
                out[made] = char(data[in]);
            ++made;
            ++in;
        } else {
            return -1;
        }
    }
    return in;
}

// Where a page number's memory lies in the image, or -1 for pages the image does not show.
qsizetype PageOffset(Layout layout, int page)
{
    // Page 3 is bank 0 at 65536, and page 10 is bank 7 at 180224.
    if (layout == Layout::Memory128)
        return page >= 3 && page <= 10 ? 65536 + qsizetype(page - 3) * PageSize : -1;
    switch (page) {
    case 8: return 16384;
    case 4: return 32768;
    case 5: return 49152;
    default: return -1;
    }
}

bool Differs(const QByteArray &a, const QByteArray &b, qsizetype at, qsizetype length)
{
    return std::memcmp(a.constData() + at, b.constData() + at, size_t(length)) != 0;
}

int PageNumber(Layout layout, int page)
{
    // The page must be one that PageOffset knows, as -1 would give a meaningless number. In the
    // 48K layout page 8 lies at 16384 and so becomes 5.
    const qsizetype at = PageOffset(layout, page);
    if (layout == Layout::Memory128)
        return int((at - 65536) / PageSize);
    return at == 16384 ? 5 : at == 32768 ? 2 : 0;
}

} // namespace

int ShortPage(const QByteArray &file, Layout layout)
{
    if (file.size() < 32)
        return -1;
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData());
    if (bytes[6] != 0 || bytes[7] != 0) {
        if (bytes[12] == 0xFF || !(bytes[12] & 0x20))
            return -1;
        // How much of the 48K the compressed data makes, page by page.
        const int order[3] = {5, 2, 0};
        for (int slot = 0; slot < 3; ++slot)
            if (Decompress(bytes + 30, file.size() - 30, (slot + 1) * PageSize, nullptr) < 0)
                return order[slot];
        return -1;
    }
    const qsizetype headerEnd = 32 + qsizetype(bytes[30] | (bytes[31] << 8));
    // Going on only while three bytes remain keeps the block header readable. A headerEnd past the
    // file skips the loop.
    for (qsizetype at = headerEnd; at <= file.size() - 3;) {
        const qsizetype length = bytes[at] | (bytes[at + 1] << 8);
        const int page = bytes[at + 2];
        if (length == 0 && page == 0)
            break;
        const qsizetype stored = length == 0xFFFF ? PageSize : length;
        const bool shown = PageOffset(layout, page) >= 0;
        // The size test comes first, so Decompress is never given bytes beyond the file.
        if (shown && (file.size() - at - 3 < stored
                      || (length != 0xFFFF && Decompress(bytes + at + 3, stored, PageSize, nullptr) < 0)))
            return PageNumber(layout, page);
        at += 3 + stored;
    }
    return -1;
}

QByteArray Compress(const char *data, qsizetype length)
{
    QByteArray out;
    out.reserve(length + length / 8 + 4);
    const auto *d = reinterpret_cast<const uint8_t *>(data);
    qsizetype i = 0;
    while (i < length) {
        const uint8_t b = d[i];
        qsizetype run = 1;
        // The count is a single byte, so 600 equal bytes become runs of 255, 255 and 90.
        while (i + run < length && d[i + run] == b && run < 255)
            ++run;
        // A coded run costs four bytes, so shorter runs gain nothing. A pair of ED must be coded
        // all the same, or it would be read back as a marker.
        if (run >= 5 || (b == 0xED && run >= 2)) {
            out += char(0xED);
            out += char(0xED);
            out += char(run);
            out += char(b);
            i += run;
            continue;
        }
        out += char(b);
        ++i;
        // ED followed by a run would read as a run marker: the next byte goes out alone.
        if (b == 0xED && i < length)
            out += char(d[i++]);
    }
    return out;
}

QByteArray Patched(const QByteArray &file, Layout layout, const QByteArray &original, const QByteArray &memory,
                   QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("this .z80 file cannot be saved in place: ") + why;
        return QByteArray();
    };
    // The equal sizes matter further down, where a bound checked against memory also covers reads
    // from original.
    if (original.size() != memory.size() || file.size() < 30)
        return fail(QStringLiteral("its header is cut short"));
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData());
    // Version 1 has a nonzero word in bytes 6 and 7 and its memory starts at byte 30. Zero there
    // means a longer header, with its extra length in bytes 30 and 31.
    const bool version1 = bytes[6] != 0 || bytes[7] != 0;

    if (version1) {
        if (layout != Layout::Memory48 || memory.size() < 16384 + Version1Memory)
            return fail(QStringLiteral("a version 1 file holds a 48K machine"));
        if (!Differs(original, memory, 16384, Version1Memory))
            return file;
        // A flags byte of 255 stands for 1, as the format asks of older files.
        const bool compressed = bytes[12] != 0xFF && (bytes[12] & 0x20);
        QByteArray out = file;
        if (!compressed) {
            if (file.size() < 30 + Version1Memory)
                return fail(QStringLiteral("its memory is cut short"));
            std::memcpy(out.data() + 30, memory.constData() + 16384, size_t(Version1Memory));
            return out;
        }
        // A dry run without output: it only measures how many file bytes the 48K takes up.
        qsizetype used = Decompress(bytes + 30, file.size() - 30, Version1Memory, nullptr);
        if (used < 0)
            return fail(QStringLiteral("its memory is cut short"));
        // The end marker may be absent, so it is put back only if it was found.
        const bool marked = file.size() - 30 - used >= 4 && std::memcmp(file.constData() + 30 + used, EndMarker, 4) == 0;
        if (marked)
            used += 4;
        QByteArray packed = Compress(memory.constData() + 16384, Version1Memory);
        if (marked)
            packed.append(EndMarker, 4);
        // The new data may be longer or shorter than the old; whatever follows it moves along
        // unchanged.
        out.replace(30, used, packed);
        return out;
    }

    if (file.size() < 32)
        return fail(QStringLiteral("its header is cut short"));
    const qsizetype headerEnd = 32 + qsizetype(bytes[30] | (bytes[31] << 8));
    if (headerEnd > file.size())
        return fail(QStringLiteral("its header is cut short"));
    QByteArray out = file.left(headerEnd);
    qsizetype at = headerEnd;
    while (file.size() - at >= 3) {
        const qsizetype length = bytes[at] | (bytes[at + 1] << 8);
        const int page = bytes[at + 2];
        // An .slt file's level data follows a block of length and page 0: kept as it is.
        if (length == 0 && page == 0)
            break;
        const bool raw = length == 0xFFFF;
        const qsizetype stored = raw ? PageSize : length;
        if (file.size() - at - 3 < stored)
            return fail(QStringLiteral("memory page %1 is cut short").arg(page));
        const qsizetype place = PageOffset(layout, page);
        // Blocks the image does not show, or whose page is unchanged, are copied with their three
        // header bytes, so they are not packed anew.
        if (place < 0 || place + PageSize > memory.size() || !Differs(original, memory, place, PageSize)) {
            out.append(file.constData() + at, 3 + stored);
        } else if (raw) {
            // A raw page stays raw, so its old header still fits.
            out.append(file.constData() + at, 3);
            out.append(memory.constData() + place, PageSize);
        } else {
            // The page as it was must be what this block holds, or the block is not this page.
            QByteArray was(PageSize, Qt::Uninitialized);
            // The data must also be used up exactly; bytes left over in the block count as a
            // mismatch.
            if (Decompress(bytes + at + 3, stored, PageSize, was.data()) != stored
                || std::memcmp(was.constData(), original.constData() + place, size_t(PageSize)) != 0)
                return fail(QStringLiteral("memory page %1 does not hold what was read from it").arg(page));
            const QByteArray packed = Compress(memory.constData() + place, PageSize);
            // The length is stored low byte first: 300 is written as 2C 01. Compress spends at
            // most two bytes on each input byte, so a page needs no more than 32768 and its length
            // cannot be taken for the raw mark FFFF.
            out += char(packed.size() & 0xff);
            out += char(packed.size() >> 8);
            out += char(page);
            out += packed;
        }
        at += 3 + stored;
    }
    // Carries over what the loop did not take: the block of length and page 0 with all that
    // follows it, or one or two stray bytes.
    out.append(file.constData() + at, file.size() - at);
    return out;
}

} // namespace Z80Patch
