// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's bytes held against another file's, read once: which bytes differ (a byte past
// the end of either counts as different), and the steps of Next difference and Previous
// difference from the view's offset, with the status text each step shows.

#include <cstdint>
#include <string>
#include <vector>

class Comparison {
public:
    // other: the other file's bytes (flat, or the memory it decodes to); path: where it was
    // read from, so that closing its window can end the comparison.
    Comparison(std::vector<uint8_t> other, std::string path);

    const std::string &Path() const { return m_path; }
    int64_t OtherLength() const { return int64_t(m_other.size()); }
    const uint8_t *OtherBytes() const { return m_other.data(); }

    // Whether byte `address` of bytes (length long) differs from the other file's. Past the
    // end of both there is no byte to differ.
    bool Differs(const uint8_t *bytes, int64_t length, int64_t address) const
    {
        const int64_t otherLength = OtherLength();
        if (address < 0 || (address >= length && address >= otherLength))
            return false;
        return address >= length || address >= otherLength || bytes[address] != m_other[size_t(address)];
    }

    struct Step {
        bool found = false;
        int64_t offset = 0; // where the run starts: the view's new offset
        int64_t length = 0; // the whole run, past the end of bytes included
        bool wrapped = false;
        std::string status; // "Differs at N (L bytes)", with the wrap note; "No more differences"
    };
    // The next run of differing bytes that starts after `offset` (forward), or the last that
    // starts before it, wrapping at the ends as Find does. Only runs that start inside bytes
    // can be gone to, as the view's offset stays inside the file.
    Step Next(const uint8_t *bytes, int64_t length, int64_t offset, bool forward) const;

private:
    std::vector<uint8_t> m_other;
    std::string m_path;
};
