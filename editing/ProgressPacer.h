// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a long job shows its progress: not until it has run StepMs, then at most every StepMs.
// A job that ends sooner shows nothing and pays nothing for it; one that runs long shows a
// bar that moves often enough to be seen. Time is the program's monotonic clock, which tests
// replace.

#include <QtGlobal>
#include <functional>

class ProgressPacer {
public:
    static constexpr qint64 StepMs = 30;

    // show(true) brings the bar up, show(false) takes it down; value(percent) moves it.
    ProgressPacer(std::function<void(bool shown)> show, std::function<void(int percent)> value);
    // Takes the bar down if it came up.
    ~ProgressPacer();
    ProgressPacer(const ProgressPacer &) = delete;
    ProgressPacer &operator=(const ProgressPacer &) = delete;

    // The job is percent done.
    void Step(int percent);
    bool Shown() const { return m_shown; }

private:
    std::function<void(bool)> m_show;
    std::function<void(int)> m_value;
    qint64 m_last; // when the job began, then when the bar last moved
    bool m_shown = false;
};
