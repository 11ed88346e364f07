// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MemoryCheck.h"

#include <atomic>
#include <limits>

namespace {
// Holds the ceiling that TryAllocating consults before it allocates, and resizes byte arrays
// through that check. The ceiling is atomic, so one thread may set it while others read it; a
// negative value means no limit.
std::atomic<qint64> g_ceiling{-1};
} // namespace

void MemoryCheck::SetCeilingForTests(qint64 bytes)
{
    g_ceiling = bytes;
}

bool MemoryCheck::AboveCeiling(qint64 bytes)
{
    const qint64 ceiling = g_ceiling;
    return ceiling >= 0 && bytes > ceiling;
}

bool TryResize(QByteArray &bytes, qint64 size)
{
    // Tested before the cast, which could cut the size where qsizetype has 32 bits.
    if (size > qint64(std::numeric_limits<qsizetype>::max()))
        return false;
    // The allocation is made in a separate array and moved over only on success, so a failure
    // leaves bytes untouched.
    QByteArray resized;
    if (!TryAllocating(size, [&] { resized.resize(qsizetype(size)); }))
        return false;
    bytes = std::move(resized);
    return true;
}

QString DoesNotFitInMemory(const QString &shownName)
{
    return shownName + QStringLiteral(" does not fit in memory.");
}
