// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/Comparison.h"

#include "search/ByteDiff.h"
#include "search/WrapNote.h"

#include <algorithm>

Comparison::Comparison(std::vector<uint8_t> other, std::string path) : m_other(std::move(other)), m_path(std::move(path))
{
}

Comparison::Step Comparison::Next(const uint8_t *bytes, int64_t length, int64_t offset, bool forward) const
{
    Step step;
    length = std::max<int64_t>(0, bytes ? length : 0);
    // The other file's bytes past this one's end start no run the view could show at its top.
    const int64_t otherInView = std::min(OtherLength(), length);
    const auto hit = NextDifference(bytes, length, m_other.data(), otherInView, offset, forward);
    if (!hit) {
        step.status = "No more differences";
        return step;
    }
    step.found = true;
    step.offset = hit->run.offset;
    step.wrapped = hit->wrapped;
    // The run's whole length, on into the other file's bytes past this one's end.
    step.length = hit->run.length;
    ForEachDiffRun(bytes, length, m_other.data(), OtherLength(), step.offset, [&step](const DiffRun &r) {
        step.length = r.length;
        return false;
    });
    step.status = "Differs at " + std::to_string(step.offset) + " (" + std::to_string(step.length) + " bytes)";
    if (step.wrapped)
        step.status += WrapNote(forward);
    return step;
}
