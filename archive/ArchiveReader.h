// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The members of an archive (zip, 7z, tar, and gzip, bzip2, xz or zstd streams, alone
// or around a tar) read through libarchive, with limits so that a member that unpacks to far
// more than its archive holds is refused before it takes the machine's memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where an archive's bytes come from: a file, or bytes in memory (standard input) that stay
// alive while they are read. `name` names the archive in messages.
struct ArchiveSource {
    std::string path;              // read when data is null
    const uint8_t *data = nullptr;
    size_t size = 0;
    std::string name;              // the path when empty

    static ArchiveSource File(std::string path, std::string name = {});
    static ArchiveSource Memory(const uint8_t *data, size_t size, std::string name);
    const std::string &Shown() const { return name.empty() ? path : name; }
};

struct ArchiveMember {
    std::string name;   // the path inside the archive, '/' between folders, as UTF-8 when known
    int64_t size = 0;   // bytes once unpacked
    bool operator==(const ArchiveMember &) const = default;
};

struct ArchiveLimits {
    // A member larger than this is refused; the default is the largest file the program opens.
    int64_t memberBytes = 0x7FFFFFFF;
    // Bytes unpacked in one pass through the archive (members passed over on the way included).
    int64_t totalBytes = int64_t(2) << 30;
};

struct ArchiveListing {
    bool archive = true;                // false for bytes that are no archive (no members, no error)
    std::vector<ArchiveMember> members; // files only (no folders or links), in the archive's order
    std::string error;                  // empty when the listing is good
    bool ok() const { return error.empty(); }
};

struct ArchiveRead {
    std::vector<uint8_t> bytes;
    std::string error;                  // empty when the bytes are the member's
    bool ok() const { return error.empty(); }
};

// Whether the bytes are an archive or a compressed stream, by their content (whatever the
// name); false for anything else, and for a file that cannot be read at all.
bool IsArchive(const ArchiveSource &source);

// The members with their sizes; for bytes that are no archive, `archive` false (so one call
// both asks and lists). A compressed stream holds one member, named as the archive without
// its compression suffix (game.sna.gz holds game.sna); its size is learnt by unpacking it,
// within the limits.
ArchiveListing ListArchive(const ArchiveSource &source, const ArchiveLimits &limits = {});

// One member's bytes: the first member of that name, or the member at that place in the
// listing. Refused with a message naming the archive when the member is missing, too large,
// encrypted or damaged.
ArchiveRead ReadArchiveMember(const ArchiveSource &source, const std::string &member, const ArchiveLimits &limits = {});
ArchiveRead ReadArchiveMemberAt(const ArchiveSource &source, size_t index, const ArchiveLimits &limits = {});

// The name of a compressed stream's one member: the archive's file name without its folder and
// without a compression suffix (.gz .bz2 .xz .zst and the like), case kept.
std::string StreamMemberName(const std::string &archiveName);

// "2 GiB", "16 MiB", or a count of bytes: how a limit reads in a message.
std::string LimitText(int64_t bytes);
