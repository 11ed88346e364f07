// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchRun.h"

#include "app/PathLookup.h"
#include "app/SafeFile.h"
#include "app/TextEscape.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "cli/InterruptCleanup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cli {
namespace {

// Files done of the total, redrawn in place on standard error; only when that is a terminal.
class Progress {
public:
    explicit Progress(int total) : m_total(total), m_shown(::isatty(STDERR_FILENO) == 1) { draw(); }

    // Worker threads call this, so the lock keeps the count, the message and the redraw together.
    // The newline after the last file leaves the counter on its own line, so what is printed later
    // starts on a fresh one.
    void done(const QString &failure)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        ++m_done;
        if (!failure.isEmpty())
            line(failure);
        draw();
        if (m_shown && m_done == m_total)
            std::fputs("\n", stderr);
    }

    // A line that does not count a file done.
    void note(const QString &message)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        line(message);
        draw();
    }

private:
    void line(const QString &text) const
    {
        // Goes back to the first column and erases the counter, which would otherwise run into the
        // message. The caller holds m_lock and draws the counter again below.
        if (m_shown)
            std::fputs("\r\033[K", stderr);
        std::fprintf(stderr, "vyrograph-export: %s\n", EscapedForDisplay(text).toLocal8Bit().constData());
    }

    void draw() const
    {
        if (m_shown)
            std::fprintf(stderr, "\r%d/%d files", m_done, m_total);
    }

    std::mutex m_lock;
    int m_done = 0;
    const int m_total;
    const bool m_shown;
};

} // namespace

void RunBatch(const Batch &b, const BatchConvert &convert)
{
    // Files are compared by device and inode rather than by path, so an input reached through
    // another spelling or a hard link is still recognised.
    std::set<std::pair<dev_t, ino_t>> inputs;
    for (const QString &f : b.files)
        if (const auto id = FileIdentity(FindPathAnyCase(f)))
            inputs.insert(*id);
    if (const auto id = FileIdentity(b.config))
        inputs.insert(*id);
    // An output that does not exist yet has no identity and passes. The check covers all outputs
    // before the folder is made or a file converted, so a refused run has written nothing.
    for (const QString &out : b.outputs) {
        const auto id = FileIdentity(out);
        if (id && inputs.count(*id))
            Usage(QStringLiteral("%1: is one of the inputs; write the outputs to another folder").arg(Shown(out)));
    }
    const QFileInfo dirInfo(b.folder);
    if (dirInfo.exists() && !dirInfo.isDir())
        FileError(QStringLiteral("%1: is a file, not a folder").arg(Shown(b.folder)));
    if (!dirInfo.exists() && !QDir().mkpath(b.folder))
        FileError(QStringLiteral("%1: the folder cannot be made").arg(Shown(b.folder)));

    const int total = int(b.files.size());
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // With no job count, 8 cores and 3 files this gives 3 threads. hardware_concurrency may report
    // 0, which the line above turns into 1. There must be at least one file, since std::clamp
    // needs an upper bound no lower than 1.
    const int threads = std::clamp(b.jobs > 0 ? b.jobs : cores, 1, total);
    Progress progress(total);
    const WarningSink warn = [&progress](const QString &message) { progress.note(message); };
    // One sync for all the outputs instead of one a file; an interrupted run leaves no staged file.
    SafeFileBatch safe;
    // Declared after safe and so destroyed before it, which keeps the captured reference valid for
    // as long as this object lives.
    const CalledOnInterrupt dropStaged([&safe]() { safe.removeStaged(); });
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    auto work = [&]() {
        // The atomic increment hands each index to exactly one thread, and a thread stuck on a
        // slow file does not hold up the others.
        for (int i = next++; i < total; i = next++) {
            QString message;
            // An exception that leaves a thread's function ends the whole program, so a failed
            // file is turned into a message here and the loop goes on.
            try {
                convert(i, safe, warn);
            } catch (const Stop &stop) {
                message = stop.failure.message;
            } catch (const std::bad_alloc &) {
                message = QStringLiteral("does not fit in memory");
            }
            if (!message.isEmpty()) {
                ++failed;
                // Each failure names its file.
                if (!message.contains(Shown(b.files[i])) && !message.contains(Shown(b.outputs[i])))
                    message = QStringLiteral("%1: %2").arg(Shown(b.files[i]), message);
            }
            progress.done(message);
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads are 3 in the pool and this
    // one.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    // Runs after the join, when no thread can still be adding files. These failures come after
    // their files were counted as done, so they are printed directly and added to failed.
    for (const SafeFileBatch::Failure &f : safe.finish()) {
        ++failed;
        std::fprintf(stderr, "vyrograph-export: %s\n", EscapedForDisplay(f.message).toLocal8Bit().constData());
    }
    if (failed > 0)
        FileError(QStringLiteral("%1 of %2 files failed").arg(int(failed)).arg(total));
}

} // namespace cli
