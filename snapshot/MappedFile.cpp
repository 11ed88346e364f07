// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/MappedFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- The bus-error guard ------------------------------------------------------------------
// A page of a mapped file that the file no longer holds raises SIGBUS when read. The handler
// puts a page of zeros in its place and lets the read go on; a fault anywhere else goes to
// whatever handled SIGBUS before. The mappings are kept in a fixed table of atomics, so the
// handler takes no lock and allocates nothing.
struct Guarded {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};
constexpr int MaxGuarded = 256;
Guarded g_guarded[MaxGuarded];
std::mutex g_guardLock; // taking and giving back slots, never in the handler
struct sigaction g_previous {};
uintptr_t g_page = 4096;

void OnBusError(int sig, siginfo_t *info, void *context)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Guarded &g : g_guarded) {
        const uintptr_t begin = g.begin.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= g.end.load(std::memory_order_acquire))
            continue;
        void *page = reinterpret_cast<void *>(at & ~(g_page - 1));
        if (::mmap(page, g_page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            g.faulted.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    // Nobody else wanted it: the fault comes again and ends the program as it would have.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &fallback, nullptr);
}

int Guard(const uint8_t *data, int64_t length)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_page = uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
    std::lock_guard<std::mutex> lock(g_guardLock);
    for (int i = 0; i < MaxGuarded; ++i) {
        Guarded &g = g_guarded[i];
        if (g.begin.load() != 0)
            continue;
        g.faulted.store(false);
        g.end.store(reinterpret_cast<uintptr_t>(data) + uintptr_t(length), std::memory_order_release);
        g.begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
        return i;
    }
    return -1;
}

void Unguard(int slot)
{
    if (slot < 0)
        return;
    std::lock_guard<std::mutex> lock(g_guardLock);
    g_guarded[slot].begin.store(0, std::memory_order_release);
    g_guarded[slot].end.store(0, std::memory_order_release);
}

int64_t PageSize()
{
    static const int64_t page = int64_t(::sysconf(_SC_PAGESIZE));
    return page;
}

int64_t RoundUp(int64_t n, int64_t unit)
{
    return (n + unit - 1) / unit * unit;
}

int64_t Nanoseconds(const struct timespec &t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Blocks of 64 KiB, more where the file would have more than 16384 of them: every copied block
// splits the mapping, and the system allows a process about 65000 pieces.
constexpr int64_t SmallestBlock = 64 * 1024;
constexpr int64_t MostBlocks = 16384;

} // namespace

std::unique_ptr<MappedFile> MappedFile::Map(int fd, int64_t size, int *error)
{
    struct stat st {};
    if (size <= 0 || ::fstat(fd, &st) != 0) {
        if (error)
            *error = size <= 0 ? EINVAL : errno;
        ::close(fd);
        return nullptr;
    }
    void *at = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
        if (error)
            *error = errno;
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<MappedFile> file(new MappedFile);
    file->m_data = static_cast<uint8_t *>(at);
    file->m_size = size;
    file->m_mapped = RoundUp(size, PageSize());
    file->m_zeroedFrom = file->m_mapped;
    file->m_fd = fd;
    file->m_block = std::max(SmallestBlock, PageSize());
    while (RoundUp(size, file->m_block) / file->m_block > MostBlocks)
        file->m_block *= 2;
    file->m_own.assign(size_t(RoundUp(size, file->m_block) / file->m_block), false);
    file->m_openedSize = int64_t(st.st_size);
    file->m_openedTime = Nanoseconds(st.st_mtim);
    file->m_guard = Guard(file->m_data, file->m_mapped);
    if (file->m_guard < 0) {
        // More mapped files at once than the guard can watch: better refused than unguarded.
        if (error)
            *error = EMFILE;
        return nullptr;
    }
    return file;
}

MappedFile::~MappedFile()
{
    Unguard(m_guard);
    if (m_data)
        ::munmap(m_data, size_t(m_mapped));
    if (m_fd >= 0)
        ::close(m_fd);
}

uint8_t *MappedFile::Writable(int64_t first, int64_t last)
{
    if (first < 0 || last < first || last >= m_size)
        return nullptr;
    for (int64_t b = first / m_block; b <= last / m_block; ++b)
        if (!m_own[size_t(b)] && !Own(b))
            return nullptr;
    return m_data + first;
}

bool MappedFile::Own(int64_t block)
{
    const int64_t start = block * m_block;
    const int64_t bytes = std::min(m_block, m_size - start);
    const int64_t length = RoundUp(bytes, PageSize());
    void *fresh =
        ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (fresh == MAP_FAILED)
        return false;
    // A page the file has lost reads as zeros here (the guard), so the copy always completes.
    std::memcpy(fresh, m_data + start, size_t(bytes));
    // Moved over the file's pages in one step: a reader never sees the block half replaced.
    if (::mremap(fresh, size_t(length), size_t(length), MREMAP_MAYMOVE | MREMAP_FIXED, m_data + start) == MAP_FAILED) {
        ::munmap(fresh, size_t(length));
        return false;
    }
    m_own[size_t(block)] = true;
    m_ownBytes += length;
    return true;
}

void MappedFile::ZeroFrom(int64_t size)
{
    const int64_t from = RoundUp(std::max<int64_t>(size, 0), PageSize());
    if (from >= m_zeroedFrom)
        return;
    // Blocks of the program's own keep what they hold; every other page past the end becomes zeros.
    for (int64_t at = from; at < m_zeroedFrom;) {
        const int64_t block = at / m_block;
        const int64_t end = std::min((block + 1) * m_block, m_zeroedFrom);
        if (!m_own[size_t(block)])
            ::mmap(m_data + at, size_t(end - at), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        at = end;
    }
    m_zeroedFrom = from;
}

bool MappedFile::Check()
{
    if (m_guard >= 0 && g_guarded[m_guard].faulted.load(std::memory_order_acquire))
        m_changed = true;
    struct stat st {};
    if (::fstat(m_fd, &st) == 0) {
        if (int64_t(st.st_size) != m_openedSize || Nanoseconds(st.st_mtim) != m_openedTime)
            m_changed = true;
        if (int64_t(st.st_size) < m_size)
            ZeroFrom(int64_t(st.st_size));
    }
    return m_changed;
}
