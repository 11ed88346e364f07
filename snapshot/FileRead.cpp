// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

ReadableFile ReadableFile::Open(const std::string &path, FileFault &fault)
{
    fault = {};
    ReadableFile file;
    struct stat st {};
    // An empty path skips stat, so errno is not set by this call; the fault below therefore takes
    // ENOENT itself. ENOTDIR, as for "a.txt/b" where a.txt is a file, also counts as not found.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        fault = {errno == ENOENT || errno == ENOTDIR || path.empty() ? FileFault::NotFound : FileFault::CannotOpen,
                 path.empty() ? ENOENT : errno};
        return file;
    }
    if (S_ISDIR(st.st_mode)) {
        fault.kind = FileFault::Folder;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        fault.kind = FileFault::NotOrdinary;
        return file;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fault = {FileFault::CannotOpen, errno};
        return file;
    }
    // Owned by the object from here on, so the failure return below closes the descriptor through
    // the destructor.
    file.m_fd = fd;
    // The size of what was opened: the name may have been given to another file meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fault = {FileFault::CannotOpen, errno};
        return ReadableFile();
    }
    file.m_size = int64_t(st.st_size);
    return file;
}

ReadableFile::~ReadableFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ReadableFile::ReadableFile(ReadableFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size)
{
}

ReadableFile &ReadableFile::operator=(ReadableFile &&other) noexcept
{
    // Moving onto itself would otherwise close the descriptor it is meant to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
    }
    return *this;
}

int ReadableFile::Release()
{
    // With -1 left behind, the destructor closes nothing and IsOpen() turns false, while Size()
    // keeps its value.
    return std::exchange(m_fd, -1);
}

bool ReadableFile::ReadStart(char *into, int64_t count, FileFault &fault) const
{
    int64_t got = 0;
    while (got < count) {
        // A short read goes on where it stopped: of 10 bytes with 6 read, the next call asks for 4
        // at offset 6. pread leaves the descriptor's own position alone, so each call starts from
        // byte 0.
        const ssize_t n = ::pread(m_fd, into + got, size_t(count - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fault = {FileFault::ReadFailed, errno};
            return false;
        }
        if (n == 0) {
            fault.kind = FileFault::EndedEarly;
            return false;
        }
        got += n;
    }
    return true;
}
