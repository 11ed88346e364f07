// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a file for the bytes a document shows: the checks every reader makes (a folder, a
// device or a pipe, an empty file) and the one loop that reads the bytes. Plain C++; callers
// turn a fault into their own words.

#include <cstdint>
#include <string>

// The largest file a document holds: offsets are 32-bit signed in the windows and the files
// that store views.
constexpr int64_t MaxDocumentFileLength = 0x7FFFFFFF;

struct FileFault {
    enum Kind { None, NotFound, Folder, NotOrdinary, CannotOpen, Empty, TooLarge, NoMemory, EndedEarly, ReadFailed };
    Kind kind = None;
    int error = 0; // the system's errno, for CannotOpen and ReadFailed
};

// An ordinary file open for reading, closed with the object.
class ReadableFile {
public:
    // Opens the file at path (a file name in the system's encoding, links followed). A missing
    // name, a folder and anything but an ordinary file are faults, found before the open (a
    // pipe would block it). An empty file opens: whether that is a fault is the caller's.
    static ReadableFile Open(const std::string &path, FileFault &fault);

    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(ReadableFile &&other) noexcept;
    ReadableFile &operator=(ReadableFile &&other) noexcept;
    ReadableFile(const ReadableFile &) = delete;
    ReadableFile &operator=(const ReadableFile &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    // The size when it was opened.
    int64_t Size() const { return m_size; }
    // Hands the descriptor over: the caller closes it.
    int Release();

    // Reads `count` bytes from the start of the file into `into`; false with fault when the
    // system fails or the file ends sooner.
    bool ReadStart(char *into, int64_t count, FileFault &fault) const;

private:
    int m_fd = -1;
    int64_t m_size = 0;
};
