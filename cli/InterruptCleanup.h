// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder must not outlive a run that SIGINT, SIGTERM or SIGHUP ends: a watcher
// thread takes such a signal, removes the folder registered at that moment, and then lets
// the signal end the program as it would have.

#include <QString>

#include <functional>

// Call first in main, before any other thread starts: the signals are blocked in every
// thread but the watcher's.
void WatchInterrupts();

// Registers a folder for removal while the object lives (one at a time).
class RemovedOnInterrupt {
public:
    explicit RemovedOnInterrupt(const QString &folder);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt &) = delete;
    RemovedOnInterrupt &operator=(const RemovedOnInterrupt &) = delete;
};

// Calls a clean-up (before the folder above is removed) if a signal ends the run while the
// object lives (one at a time). It runs on the watcher thread while the run's threads go on.
class CalledOnInterrupt {
public:
    explicit CalledOnInterrupt(std::function<void()> cleanUp);
    ~CalledOnInterrupt();
    CalledOnInterrupt(const CalledOnInterrupt &) = delete;
    CalledOnInterrupt &operator=(const CalledOnInterrupt &) = delete;
};
