// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines of decimal numbers (and a last word) for standard output, handed over a block at a
// time as they are made: a listing of millions of lines costs no memory of its own.

#include "cli/CommandOutputs.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace cli {

class LineOutput {
public:
    explicit LineOutput(const OutputSink &out) : m_out(out) {}

    // One line: the numbers a space apart, then the word after a space when there is one.
    // False when standard output failed: the work can stop.
    bool add(std::initializer_list<int64_t> numbers, std::string_view word = {});

    // Writes what is left; a failure, now or before, stops the run.
    void finish();

    // Whether any line was added.
    bool any() const { return m_any; }

private:
    bool flush();

    const OutputSink &m_out;
    std::array<char, 65536> m_block;
    size_t m_used = 0;
    bool m_any = false;
    QString m_failure;
};

} // namespace cli
