// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/InterruptCleanup.h"

#include <QFile>

#include <csignal>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace {
// Blocks three ending signals for the process and has one detached thread wait for them, so
// clean-up runs as ordinary code instead of inside a signal handler. The registration objects set
// and clear the two globals below under this mutex, and the watcher reads them under it.
std::mutex g_lock;
std::string g_folder;
std::function<void()> g_cleanUp;

sigset_t watchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

void watch()
{
    const sigset_t set = watchedSignals();
    int sig = 0;
    if (sigwait(&set, &sig) != 0)
        return;
    // Held to the end, so the run cannot hand over another folder meanwhile.
    g_lock.lock();
    // The callback runs with g_lock held, so it must not create or destroy a registration object:
    // this mutex is not recursive.
    if (g_cleanUp)
        g_cleanUp();
    if (!g_folder.empty()) {
        // The main thread may still be adding a file: try until the folder is gone.
        for (int i = 0; i < 100; ++i) {
            std::error_code ec;
            std::filesystem::remove_all(g_folder, ec);
            if (!std::filesystem::exists(g_folder, ec))
                break;
        }
    }
    // Default action first, then unblocking, then raise: while the signal stayed blocked, raise
    // would only leave it pending and the program would go on.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
}
} // namespace

void WatchInterrupts()
{
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watch).detach();
}

RemovedOnInterrupt::RemovedOnInterrupt(const QString &folder)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_folder = QFile::encodeName(folder).toStdString();
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_folder.clear();
}

CalledOnInterrupt::CalledOnInterrupt(std::function<void()> cleanUp)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_cleanUp = std::move(cleanUp);
}

CalledOnInterrupt::~CalledOnInterrupt()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    g_cleanUp = nullptr;
}
