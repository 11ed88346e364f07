// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ProgressPacer.h"

#include "app/Program.h"

#include <utility>

// Holds back progress calls by time: Step passes a percent on only when StepMs has gone by since
// m_last, and the destructor undoes the show that the first passed Step made.
ProgressPacer::ProgressPacer(std::function<void(bool)> show, std::function<void(int)> value)
    : m_show(std::move(show)), m_value(std::move(value)), m_last(MonotonicNow())
{
}

ProgressPacer::~ProgressPacer()
{
    if (m_shown && m_show)
        m_show(false);
}

void ProgressPacer::Step(int percent)
{
    const qint64 now = MonotonicNow();
    if (now - m_last < StepMs)
        return;
    m_last = now;
    if (!m_shown) {
        m_shown = true;
        if (m_show)
            m_show(true);
    }
    if (m_value)
        m_value(percent);
}
