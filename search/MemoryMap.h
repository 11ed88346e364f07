// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A map of what a file's bytes look like, block by block: one byte value over and over
// (empty), Latin-1 letters and spaces (text), rows alike at some width as Guess width finds
// them (graphics), or none of these (other); neighbouring blocks of one class are joined.
// Mapped a slice at a time, so that it can run in the background and be stopped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

enum class BlockClass : uint8_t { Empty, Text, Graphics, Other };

// "empty", "text", "graphics", "other".
const char *BlockClassName(BlockClass c);

struct MapRun {
    int64_t offset = 0;
    int64_t length = 0;
    BlockClass kind = BlockClass::Other;
    bool operator==(const MapRun &) const = default;
};

constexpr int64_t DefaultMapBlock = 256;

// What one block looks like. The rules, in order:
// - empty: every byte the same;
// - text: at least 3/4 of the bytes letters (A-Z, a-z and the Latin-1 letters, with bit 7 or
//   not, as the text search takes a string's last letter) or blanks (space, tab, line ends),
//   and at most 1/8 of them outside printable Latin-1 (zeros between strings);
// - graphics: at the width Guess width scores best, the rows resemble the rows one width
//   above (a mean likeness of at least GraphicsLikeness over MinGraphicsPairs pairs or more,
//   where random bytes give about 0.14), or at least 3/4 of the block are paper and ink bytes
//   (0 and 255), which the likeness leaves out: solid or empty parts of a picture;
// - other: the rest.
BlockClass ClassifyBlock(const uint8_t *bytes, int64_t length);
constexpr double GraphicsLikeness = 0.4;
constexpr int64_t MinGraphicsPairs = 16;

// Maps the bytes a slice at a time: each Step maps up to that many bytes more (whole blocks)
// and joins them to the runs so far. The bytes must stay as they are until the map is done.
class MemoryMapper {
public:
    MemoryMapper(const uint8_t *bytes, int64_t length, int64_t block = DefaultMapBlock);

    // Maps up to `bytes` more; true while some are left.
    bool Step(int64_t bytes);
    bool Done() const { return m_mapped >= m_length; }
    int64_t Mapped() const { return m_mapped; }
    int64_t Length() const { return m_length; }
    // The runs of the bytes mapped so far, in order; the last may grow with the next step.
    const std::vector<MapRun> &Runs() const { return m_runs; }

private:
    const uint8_t *m_bytes;
    int64_t m_length;
    int64_t m_block;
    int64_t m_mapped = 0;
    std::vector<MapRun> m_runs;
};

// The whole map. `stop` (may be null) is looked at between slices of a few MiB; a stopped map
// comes back with the runs mapped so far. `progress` (may be empty) hears the bytes mapped.
std::vector<MapRun> MapMemory(const uint8_t *bytes, int64_t length, int64_t block = DefaultMapBlock,
                              const std::atomic<bool> *stop = nullptr,
                              const std::function<void(int64_t mapped)> &progress = {});
