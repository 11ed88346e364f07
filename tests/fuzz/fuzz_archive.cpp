// SPDX-License-Identifier: GPL-3.0-or-later
// Archives: any bytes are either no archive, or an archive whose listing and members are read
// or refused with a reason; a member read whole has the size its listing gives, and reading
// it by name gives the first member of that name.
#include "archive/ArchiveReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Names the property that failed, for the crash report.
#define Check(ok)                                                                                  \
    do {                                                                                           \
        if (!(ok)) {                                                                               \
            std::fprintf(stderr, "fuzz_archive: %s fails\n", #ok);                                 \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ArchiveSource source = ArchiveSource::Memory(data, size, "fuzz.sna.gz");
    (void)IsArchive(source);

    // Small limits keep each run quick; the limits are what is tested, not their size.
    ArchiveLimits limits;
    limits.memberBytes = 1 << 20;
    limits.totalBytes = 4 << 20;
    const ArchiveListing listing = ListArchive(source, limits);
    if (!listing.ok()) {
        Check(listing.members.empty());
        return 0;
    }
    const size_t count = std::min<size_t>(listing.members.size(), 8);
    for (size_t i = 0; i < count; ++i) {
        const ArchiveMember &m = listing.members[i];
        const ArchiveRead read = ReadArchiveMemberAt(source, i, limits);
        if (read.ok())
            Check(int64_t(read.bytes.size()) == m.size && m.size <= limits.memberBytes);
        else
            Check(read.bytes.empty());

        size_t first = 0;
        while (listing.members[first].name != m.name)
            ++first;
        if (first == i) {
            const ArchiveRead byName = ReadArchiveMember(source, m.name, limits);
            Check(byName.ok() == read.ok() && byName.bytes == read.bytes);
        }
    }
    return 0;
}
