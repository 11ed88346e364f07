// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/LineOutput.h"

#include "cli/CommandStop.h"

#include <charconv>
#include <cstring>

namespace cli {

// Gathers lines in a fixed block and passes it to the sink when the next line might not fit. The
// first failure is kept as text, so add() can tell the caller to stop and finish(), called last,
// can report it.
bool LineOutput::add(std::initializer_list<int64_t> numbers, std::string_view word)
{
    // 20 digits and a sign or a space for each number, the word and the line end.
    const size_t longest = numbers.size() * 21 + word.size() + 2;
    // Two numbers and the word "text" reserve 2 * 21 + 4 + 2 = 48 bytes, so the block is flushed
    // first once m_used exceeds 65488.
    if (m_used + longest > m_block.size() && !flush())
        return false;
    char *at = m_block.data() + m_used;
    char *const end = m_block.data() + m_block.size();
    bool first = true;
    for (const int64_t n : numbers) {
        if (!first)
            *at++ = ' ';
        first = false;
        at = std::to_chars(at, end, n).ptr;
    }
    if (!word.empty()) {
        *at++ = ' ';
        std::memcpy(at, word.data(), word.size());
        at += word.size();
    }
    *at++ = '\n';
    m_used = size_t(at - m_block.data());
    m_any = true;
    return true;
}

void LineOutput::finish()
{
    if (m_failure.isEmpty())
        flush();
    if (!m_failure.isEmpty())
        FileError(m_failure);
}

bool LineOutput::flush()
{
    if (m_used > 0 && !m_out(m_block.data(), qint64(m_used)))
        m_failure = StandardOutputFailure();
    m_used = 0;
    return m_failure.isEmpty();
}

} // namespace cli
