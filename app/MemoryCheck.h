// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Allocations whose size comes from outside (a file's length, a record's field, a selection
// the user drew): when the memory is not there they fail and the caller says so, instead of
// std::bad_alloc ending the program and the unsaved work of every window.

#include <QByteArray>
#include <QString>

#include <new>

namespace MemoryCheck {
// Tests: allocations of more bytes than this fail as if the memory were not there; -1 lifts it.
void SetCeilingForTests(qint64 bytes);
bool AboveCeiling(qint64 bytes);
} // namespace MemoryCheck

// Runs allocate(), which allocates about `bytes` bytes; false when the memory is not there.
template <typename Allocate>
bool TryAllocating(qint64 bytes, Allocate &&allocate)
{
    if (bytes < 0 || MemoryCheck::AboveCeiling(bytes))
        return false;
    try {
        allocate();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// bytes resized to size (new bytes unset); false, bytes as they were, when the memory is not there.
bool TryResize(QByteArray &bytes, qint64 size);

// The message for a file that cannot be held: "<name> does not fit in memory."
QString DoesNotFitInMemory(const QString &shownName);
