// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <locale.h>
#include <new>

ArchiveSource ArchiveSource::File(std::string path, std::string name)
{
    ArchiveSource s;
    s.path = std::move(path);
    s.name = std::move(name);
    return s;
}

ArchiveSource ArchiveSource::Memory(const uint8_t *data, size_t size, std::string name)
{
    ArchiveSource s;
    // libarchive takes no null pointer, even for no bytes.
    static const uint8_t none = 0;
    s.data = data ? data : &none;
    s.size = data ? size : 0;
    s.name = std::move(name);
    return s;
}

std::string StreamMemberName(const std::string &archiveName)
{
    const size_t slash = archiveName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? archiveName : archiveName.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name;
    std::string suffix = name.substr(dot + 1);
    for (char &c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const char *const Compressed[] = {"gz", "gzip", "bz2", "bz", "bzip2", "xz", "zst", "zstd"};
    for (const char *s : Compressed)
        if (suffix == s)
            return name.substr(0, dot);
    return name;
}

std::string LimitText(int64_t bytes)
{
    constexpr int64_t MiB = int64_t(1) << 20;
    constexpr int64_t GiB = int64_t(1) << 30;
    // The largest file the program opens is one byte short of 2 GiB.
    for (const int64_t n : {bytes, bytes + 1}) {
        if (n > 0 && n % GiB == 0)
            return std::to_string(n / GiB) + " GiB";
        if (n > 0 && n % MiB == 0)
            return std::to_string(n / MiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

namespace {

constexpr size_t ChunkSize = 64 * 1024;
// What libarchive reads from a file at a time. Small: a zip's members are reached by seeking
// to each one's header, and every seek reads a new block.
constexpr size_t FileBlockSize = 16384;
// A member of no stated size is kept while it unpacks up to this; a longer one is counted to
// its end first, so that only a member within the limit is ever held whole.
constexpr int64_t KeptUnsized = int64_t(16) << 20;

bool IsFile(archive_entry *e)
{
    return archive_entry_filetype(e) == AE_IFREG && !archive_entry_hardlink(e);
}

// libarchive turns member names into the locale's character set and gives up on what the
// "C" locale lacks, so names are read in a UTF-8 locale whatever the program's own.
class Utf8Names {
public:
    Utf8Names()
    {
        static const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
        if (utf8)
            m_before = uselocale(utf8);
    }
    ~Utf8Names()
    {
        if (m_before)
            uselocale(m_before);
    }
    Utf8Names(const Utf8Names &) = delete;
    Utf8Names &operator=(const Utf8Names &) = delete;

private:
    locale_t m_before = locale_t(0);
};

// The source's first `head` and last `tail` bytes (fewer when it is shorter), read with one
// opening of the file: every plain file opened asks for them.
void Ends(const ArchiveSource &source, size_t head, size_t tail, std::vector<uint8_t> *first, std::vector<uint8_t> *last)
{
    first->clear();
    last->clear();
    if (source.data) {
        first->assign(source.data, source.data + std::min(head, source.size));
        last->assign(source.data + source.size - std::min(tail, source.size), source.data + source.size);
        return;
    }
    const int fd = ::open(source.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const size_t size = size_t(st.st_size);
        first->resize(std::min(head, size));
        const ssize_t got = first->empty() ? 0 : ::pread(fd, first->data(), first->size(), 0);
        first->resize(got > 0 ? size_t(got) : 0);
        last->resize(std::min(tail, size));
        const ssize_t back = last->empty() ? 0 : ::pread(fd, last->data(), last->size(), off_t(size - last->size()));
        last->resize(back > 0 ? size_t(back) : 0);
    }
    ::close(fd);
}

std::vector<uint8_t> TailOf(const ArchiveSource &source, size_t n)
{
    std::vector<uint8_t> head, tail;
    Ends(source, 0, n, &head, &tail);
    return tail;
}

// Whether the source, a gzip file, unpacks with every member's check value right (zlib checks
// them; libarchive does not), within `limit` bytes.
bool GzipMembersCheck(const ArchiveSource &source, int64_t limit, std::string *why)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    FILE *f = source.data ? nullptr : std::fopen(source.path.c_str(), "rb");
    if (!source.data && !f) {
        inflateEnd(&z);
        return false;
    }
    std::vector<uint8_t> in(source.data ? 0 : 64 * 1024);
    std::vector<uint8_t> out(64 * 1024);
    size_t offered = 0;
    bool ok = false;
    bool between = false; // a member has just ended
    int64_t unpacked = 0;
    for (;;) {
        if (z.avail_in == 0) {
            if (source.data) {
                const size_t k = std::min<size_t>(source.size - offered, 1u << 30);
                z.next_in = const_cast<Bytef *>(source.data + offered);
                z.avail_in = uInt(k);
                offered += k;
            } else {
                z.next_in = in.data();
                z.avail_in = uInt(std::fread(in.data(), 1, in.size(), f));
            }
            if (z.avail_in == 0) {
                ok = between;
                break;
            }
        }
        if (between) {
            // Another member follows; anything else after the last one is ignored, as
            // libarchive ignores it.
            if (z.next_in[0] != 0x1F) {
                ok = true;
                break;
            }
            inflateReset(&z);
            between = false;
        }
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        unpacked += int64_t(out.size() - z.avail_out);
        if (unpacked > limit) {
            *why = "it unpacks to more than " + LimitText(limit);
            break;
        }
        if (r == Z_STREAM_END) {
            between = true;
            continue;
        }
        if (r != Z_OK && r != Z_BUF_ERROR) {
            if (z.msg)
                *why = z.msg;
            break;
        }
    }
    inflateEnd(&z);
    if (f)
        std::fclose(f);
    return ok;
}

// Whether the bytes begin (or, for a zip with something before it, end) as one of the formats
// read here does: a quick no for plain files, which then never reach libarchive.
bool MayBeArchive(const ArchiveSource &source)
{
    std::vector<uint8_t> head, tail;
    Ends(source, 512, 1024, &head, &tail);
    auto begins = [&](std::initializer_list<uint8_t> magic) {
        return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
    };
    if (begins({0x1F, 0x8B}) || begins({'B', 'Z', 'h'}) || begins({0xFD, '7', 'z', 'X', 'Z', 0x00}) ||
        begins({0x28, 0xB5, 0x2F, 0xFD}) || begins({'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}) || begins({'P', 'K'}))
        return true;
    // A tar header: its checksum is the sum of its bytes, the checksum's own counted as blanks.
    if (head.size() == 512) {
        unsigned sum = 0;
        for (size_t i = 0; i < 512; ++i)
            sum += (i >= 148 && i < 156) ? ' ' : head[i];
        unsigned stated = 0;
        size_t i = 148;
        while (i < 156 && head[i] == ' ')
            ++i;
        const size_t digits = i;
        while (i < 156 && head[i] >= '0' && head[i] <= '7')
            stated = stated * 8 + unsigned(head[i++] - '0');
        if (i > digits && sum == stated)
            return true;
    }
    // The end of a zip's central directory, near the end after a short comment.
    for (size_t i = 0; i + 4 <= tail.size(); ++i)
        if (tail[i] == 'P' && tail[i + 1] == 'K' && ((tail[i + 2] == 5 && tail[i + 3] == 6) || (tail[i + 2] == 6 && tail[i + 3] == 7)))
            return true;
    return false;
}

// One pass through an archive, counting every byte it unpacks.
class Pass {
public:
    Pass(const ArchiveSource &source, const ArchiveLimits &limits)
        : m_source(source), m_limits(limits), m_archive(archive_read_new())
    {
    }
    ~Pass() { archive_read_free(m_archive); }
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;

    // Opens the archive and reads its first header. Zeros are an empty tar to libarchive, so a
    // tar that ends before its first member is taken for what it more likely is: bytes that
    // begin with zeros, plain or compressed.
    bool Open()
    {
        m_pending = true;
        if (!m_archive)
            return Damaged();
        const int opened = OpenAs(false);
        // No format bids on no bytes: a compressed stream of nothing holds nothing.
        if (opened == ARCHIVE_FATAL && Compressed() && archive_filter_bytes(m_archive, 0) == 0 &&
            archive_format(m_archive) == 0) {
            m_first = ARCHIVE_EOF;
            return true;
        }
        if (opened != ARCHIVE_OK)
            return Damaged();
        m_first = archive_read_next_header(m_archive, &m_firstEntry);
        if (m_first == ARCHIVE_EOF && Format() == ARCHIVE_FORMAT_TAR) {
            archive_read_free(m_archive);
            m_archive = archive_read_new();
            if (!m_archive || OpenAs(true) != ARCHIVE_OK)
                return Damaged();
            m_first = archive_read_next_header(m_archive, &m_firstEntry);
        }
        return true;
    }

    // The next file member; false at the end or on an error (then error() says which).
    bool Next(archive_entry **entry)
    {
        for (;;) {
            int r = m_first;
            if (m_pending) {
                *entry = m_firstEntry;
                m_pending = false;
            } else {
                r = archive_read_next_header(m_archive, entry);
            }
            if (r == ARCHIVE_EOF)
                return false;
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
                return Damaged();
            if (IsFile(*entry))
                return true;
            if (!Skip(*entry))
                return false;
        }
    }

    // After opening: whether a compression filter or a format other than the bare stream took
    // the bytes. A format that bids and then fails on its first header is an archive too, a
    // damaged one: only the bare stream takes any bytes, and it never fails on them.
    bool Recognised() const
    {
        if (Compressed())
            return true;
        if (m_first == ARCHIVE_OK || m_first == ARCHIVE_WARN || m_first == ARCHIVE_EOF)
            return Format() != 0 && !IsStream();
        return true;
    }

    // gzip alone around the bytes: the one compression whose check value libarchive does not test.
    bool IsGzip() const
    {
        return archive_filter_count(m_archive) == 2 && archive_filter_code(m_archive, 0) == ARCHIVE_FILTER_GZIP;
    }

    int Format() const { return archive_format(m_archive) & ARCHIVE_FORMAT_BASE_MASK; }
    bool IsStream() const { return Format() == ARCHIVE_FORMAT_RAW; }
    bool Compressed() const { return archive_filter_count(m_archive) > 1; }

    std::string NameOf(archive_entry *e) const
    {
        if (IsStream())
            return StreamMemberName(m_source.Shown());
        const char *name = archive_entry_pathname_utf8(e);
        if (!name)
            name = archive_entry_pathname(e);
        std::string s = name ? name : "";
        while (s.size() > 2 && s.compare(0, 2, "./") == 0)
            s.erase(0, 2);
        return s;
    }

    // The stated size, or -1.
    static int64_t StatedSize(archive_entry *e)
    {
        return archive_entry_size_is_set(e) ? std::max<int64_t>(0, archive_entry_size(e)) : -1;
    }

    // Unpacks the member to its end, handing each piece to `take` (which returns false to
    // stop); false on an error or a limit.
    bool Unpack(archive_entry *e, const std::function<bool(const uint8_t *, size_t)> &take)
    {
        std::array<uint8_t, ChunkSize> chunk;
        for (;;) {
            const la_ssize_t n = archive_read_data(m_archive, chunk.data(), chunk.size());
            if (n == 0)
                return true;
            if (n < 0)
                return ReadFailed(e);
            m_unpacked += n;
            if (!WithinTotal())
                return false;
            if (!take(chunk.data(), size_t(n)))
                return false;
        }
    }

    // Passes over a member. Solid 7z blocks are unpacked to reach the next member, so they
    // are unpacked here, where the bytes are counted.
    bool Skip(archive_entry *e)
    {
        // Encrypted members cannot be unpacked; the next header is found without them.
        if (archive_entry_is_encrypted(e))
            return true;
        if (Format() == ARCHIVE_FORMAT_7ZIP)
            return Unpack(e, [](const uint8_t *, size_t) { return true; });
        if (archive_read_data_skip(m_archive) != ARCHIVE_OK)
            return ReadFailed(e);
        return WithinTotal();
    }

    // The member's length, unpacking it to count when the archive does not say; false when the
    // counting passes the member limit or fails. A stated length over the limit is refused only
    // when the member is read: the other members may still open.
    bool SizeOf(archive_entry *e, int64_t *size)
    {
        *size = StatedSize(e);
        if (*size >= 0)
            return true;
        int64_t counted = 0;
        if (!Unpack(e, [&](const uint8_t *, size_t n) {
                counted += int64_t(n);
                return counted <= m_limits.memberBytes || TooLarge(e);
            }))
            return false;
        *size = counted;
        return true;
    }

    // The member's bytes. `known` is its length when an earlier pass counted it, else -1. A
    // member of no stated or known length that runs past KeptUnsized is counted instead of
    // kept, and *again asks for a second pass to read it.
    bool ReadBytes(archive_entry *e, int64_t known, std::vector<uint8_t> *bytes, bool *again)
    {
        *again = false;
        const int64_t stated = StatedSize(e) >= 0 ? StatedSize(e) : known;
        if (stated > m_limits.memberBytes)
            return TooLarge(e);
        const int64_t room = stated >= 0 ? stated : std::min(KeptUnsized, m_limits.memberBytes);
        bytes->clear();
        try {
            // A stated length is allocated at once; an unstated one grows as it comes.
            if (stated >= 0)
                bytes->reserve(size_t(stated));
        } catch (const std::bad_alloc &) {
            return Fail(Member(e) + " does not fit in memory");
        }
        int64_t length = 0;
        const bool gzip = IsStream() && IsGzip();
        uLong crc = crc32(0, nullptr, 0);
        const bool read = Unpack(e, [&](const uint8_t *p, size_t n) {
            length += int64_t(n);
            if (gzip)
                crc = crc32_z(crc, p, n);
            if (length > m_limits.memberBytes)
                return TooLarge(e);
            if (stated >= 0 && length > stated)
                return Fail(Member(e) + " unpacks to more bytes than the archive says: the archive is damaged");
            if (length > room && !*again) {
                bytes->clear();
                bytes->shrink_to_fit();
                *again = true;
            }
            if (*again)
                return true;
            try {
                bytes->insert(bytes->end(), p, p + n);
            } catch (const std::bad_alloc &) {
                return Fail(Member(e) + " does not fit in memory");
            }
            return true;
        });
        if (!read)
            return false;
        if (stated >= 0 && length != stated)
            return Fail(Member(e) + " unpacks to fewer bytes than the archive says: the archive is damaged");
        if (gzip && !*again && !GzipChecks(crc, length))
            return false;
        m_counted = length;
        return true;
    }

    // After a member of a compressed archive (tar.gz and the like) is read: unpacks the rest,
    // so that the compression's check values, which cover the whole stream, are tested.
    bool ReadToEnd()
    {
        if (!Compressed() || IsStream())
            return true;
        if (IsGzip())
            return CheckedToTheEnd();
        archive_entry *e = nullptr;
        while (Next(&e))
            if (!Skip(e))
                return false;
        return m_error.empty();
    }

    // Bytes a member counted by ReadBytes turned out to hold.
    int64_t Counted() const { return m_counted; }

    bool Fail(const std::string &why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    const std::string &error() const { return m_error; }

    std::string Member(archive_entry *e) const { return NameOf(e) + " in " + m_source.Shown(); }

    bool TooLarge(archive_entry *e)
    {
        return Fail(Member(e) + " is larger than " + LimitText(m_limits.memberBytes) + " and cannot be opened");
    }

private:
    int OpenAs(bool bareStream)
    {
        archive *a = m_archive;
        if (!a)
            return ARCHIVE_FATAL;
        archive_read_support_filter_gzip(a);
        archive_read_support_filter_bzip2(a);
        archive_read_support_filter_xz(a);
        archive_read_support_filter_zstd(a);
        if (!bareStream) {
            archive_read_support_format_zip(a);
            archive_read_support_format_7zip(a);
            archive_read_support_format_tar(a);
        }
        // Bids last: any bytes, which matter only when a filter above unpacked them.
        archive_read_support_format_raw(a);
        return m_source.data ? archive_read_open_memory(a, m_source.data, m_source.size)
                             : archive_read_open_filename(a, m_source.path.c_str(), FileBlockSize);
    }

    std::string Reason() const
    {
        const char *why = m_archive ? archive_error_string(m_archive) : "there is not enough memory to read it";
        std::string s = why && *why ? why : "it is damaged or cut short";
        while (!s.empty() && (s.back() == '.' || s.back() == '\n'))
            s.pop_back();
        return s;
    }

    // The gzip trailer holds the check value and the length (modulo 2^32) of the bytes.
    bool GzipChecks(uLong crc, int64_t length)
    {
        const std::vector<uint8_t> t = TailOf(m_source, 8);
        auto le32 = [&](size_t at) {
            return uint32_t(t[at]) | uint32_t(t[at + 1]) << 8 | uint32_t(t[at + 2]) << 16 | uint32_t(t[at + 3]) << 24;
        };
        if (t.size() == 8 && le32(0) == uint32_t(crc) && le32(4) == uint32_t(length))
            return true;
        // A file of several gzip streams ends with the last one's trailer: each is checked.
        return CheckedToTheEnd();
    }

    bool CheckedToTheEnd()
    {
        std::string why = "the check value does not match the bytes";
        if (GzipMembersCheck(m_source, m_limits.totalBytes, &why))
            return true;
        return Fail(m_source.Shown() + " cannot be read as an archive: " + why);
    }

    bool Damaged() { return Fail(m_source.Shown() + " cannot be read as an archive: " + Reason()); }

    bool ReadFailed(archive_entry *e)
    {
        if (archive_entry_is_encrypted(e))
            return Fail(Member(e) + " is encrypted and cannot be opened: " + Reason());
        return Damaged();
    }

    bool WithinTotal()
    {
        // Unpacked by a filter (tar.xz and the like): the bytes it handed on, skipped ones too.
        const int64_t total = std::max<int64_t>(m_unpacked, Compressed() ? archive_filter_bytes(m_archive, 0) : 0);
        if (total <= m_limits.totalBytes)
            return true;
        return Fail(m_source.Shown() + " unpacks to more than " + LimitText(m_limits.totalBytes) +
                    " and cannot be opened");
    }

    Utf8Names m_names; // first: in force while the archive is made and read
    const ArchiveSource &m_source;
    const ArchiveLimits &m_limits;
    archive *m_archive;
    int m_first = ARCHIVE_EOF;               // what reading the first header gave
    archive_entry *m_firstEntry = nullptr;
    bool m_pending = false;                  // the first header is not handed out yet
    int64_t m_unpacked = 0;
    int64_t m_counted = 0;
    std::string m_error;
};

// Finds the member that `wanted` picks (by name, or by place) and reads it.
ArchiveRead ReadWanted(const ArchiveSource &source, const ArchiveLimits &limits,
                       const std::function<bool(const std::string &name, size_t index)> &wanted,
                       const std::string &missing)
{
    ArchiveRead result;
    int64_t known = -1;
    for (;;) {
        Pass p(source, limits);
        if (!p.Open()) {
            result.error = p.error();
            return result;
        }
        archive_entry *e = nullptr;
        size_t index = 0;
        bool found = false;
        while (p.Next(&e)) {
            if (wanted(p.NameOf(e), index++)) {
                found = true;
                break;
            }
            if (!p.Skip(e))
                break;
        }
        if (!found) {
            result.error = p.error().empty() ? missing : p.error();
            return result;
        }
        bool again = false;
        if (!p.ReadBytes(e, known, &result.bytes, &again)) {
            result.bytes.clear();
            result.error = p.error();
            return result;
        }
        if (!again) {
            if (!p.ReadToEnd()) {
                result.bytes.clear();
                result.error = p.error();
            }
            return result;
        }
        // Counted and within the limit: the next pass keeps it.
        known = p.Counted();
    }
}

} // namespace

bool IsArchive(const ArchiveSource &source)
{
    if (!MayBeArchive(source))
        return false;
    const ArchiveLimits limits;
    Pass p(source, limits);
    if (p.Open())
        return p.Recognised();
    // Opening fails on a readable file only where a compression filter took its first bytes
    // and then failed on them: a damaged archive, not a plain file.
    if (source.data)
        return source.size > 0;
    std::error_code error;
    if (!std::filesystem::is_regular_file(source.path, error) || std::filesystem::file_size(source.path, error) == 0)
        return false;
    FILE *f = std::fopen(source.path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

ArchiveListing ListArchive(const ArchiveSource &source, const ArchiveLimits &limits)
{
    ArchiveListing listing;
    if (!MayBeArchive(source)) {
        listing.archive = false;
        return listing;
    }
    Pass p(source, limits);
    if (!p.Open()) {
        listing.error = p.error();
        return listing;
    }
    if (!p.Recognised()) {
        listing.archive = false;
        return listing;
    }
    archive_entry *e = nullptr;
    while (p.Next(&e)) {
        ArchiveMember m;
        m.name = p.NameOf(e);
        if (!p.SizeOf(e, &m.size))
            break;
        listing.members.push_back(std::move(m));
        if (Pass::StatedSize(e) >= 0 && !p.Skip(e))
            break;
    }
    if (!p.error().empty()) {
        listing.members.clear();
        listing.error = p.error();
    }
    return listing;
}

ArchiveRead ReadArchiveMember(const ArchiveSource &source, const std::string &member, const ArchiveLimits &limits)
{
    return ReadWanted(source, limits, [&](const std::string &name, size_t) { return name == member; },
                      source.Shown() + " holds no file " + member);
}

ArchiveRead ReadArchiveMemberAt(const ArchiveSource &source, size_t index, const ArchiveLimits &limits)
{
    return ReadWanted(source, limits, [&](const std::string &, size_t at) { return at == index; },
                      source.Shown() + " holds no file number " + std::to_string(index + 1));
}
