// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's bytes mapped into memory, read-only and private, for files too big to read whole.
// Another program may shorten or rewrite the file while it is mapped. A read of a page the
// file no longer holds would end the program with SIGBUS, so such a read is caught and the
// page reads as zeros; Check() finds the change before the bytes go to the system (a write
// from a lost page fails instead of faulting) and says whether there was one. Edits never
// reach the file: the block an edit falls in is copied into the program's own memory on its
// first edit and stays there, whatever happens to the file. Plain C++.

#include <cstdint>
#include <memory>
#include <vector>

class MappedFile {
public:
    // Maps the first `size` bytes of the open file `fd`, which it takes over (closed with the
    // mapping, and asked for the file's size and time by Check). Null with *error the errno
    // when the system refuses.
    static std::unique_ptr<MappedFile> Map(int fd, int64_t size, int *error);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const uint8_t *Data() const { return m_data; }
    int64_t Size() const { return m_size; }

    // The bytes [first, last] in memory of the program's own, to be written: each block they
    // touch is copied out of the file on its first write. Null, nothing changed, when the
    // system cannot give the memory.
    uint8_t *Writable(int64_t first, int64_t last);
    // What the copies hold so far, and the size of one block.
    int64_t OwnBytes() const { return m_ownBytes; }
    int64_t BlockSize() const { return m_block; }

    // True from the moment the file is seen to have changed on disk since it was mapped (another
    // size or time, or a read past its end caught). Each call looks again; from a change on,
    // the pages past the file's end read as zeros, edited blocks keeping their edits.
    bool Check();

private:
    MappedFile() = default;
    bool Own(int64_t block);
    void ZeroFrom(int64_t size);

    uint8_t *m_data = nullptr;
    int64_t m_size = 0;
    int64_t m_mapped = 0; // size rounded up to whole pages
    int m_fd = -1;
    int m_guard = -1;     // the slot the bus-error guard knows it by
    int64_t m_block = 0;
    std::vector<bool> m_own;
    int64_t m_ownBytes = 0;
    int64_t m_zeroedFrom = 0; // pages from here on were given up for zeros
    int64_t m_openedSize = 0;
    int64_t m_openedTime = 0; // nanoseconds
    bool m_changed = false;
};
