// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comparing two files byte for byte at the same offsets: the runs of bytes that differ, and the
// step from one run to the next that Next difference and Previous difference take, wrapping as
// Find does. A byte past the end of the shorter file counts as different.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct DiffRun {
    int64_t offset = 0;
    int64_t length = 0;
    bool operator==(const DiffRun &) const = default;
};

// Calls `run` for each run of differing bytes at or after `from`, in ascending order, until it
// returns false. Runs are as long as they go: when the lengths differ, the last run ends at the
// longer one's end (it takes in the last common bytes if they differ too). A run that begins
// before `from` is cut to begin there.
void ForEachDiffRun(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength, int64_t from,
                    const std::function<bool(const DiffRun &)> &run);

// The same, gathered.
std::vector<DiffRun> DiffRuns(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength, int64_t from = 0);

struct DiffHit {
    DiffRun run;          // the whole run, from its first byte
    bool wrapped = false; // passed the end (or the start) of the files to find it
};

// Next difference: the first run that begins after `after`, else the first of all. Previous
// (forward false): the last run that begins before `after`, else the last of all. A lone run
// at `after` is found again, as a wrap; none when the files are the same.
std::optional<DiffHit> NextDifference(const uint8_t *a, int64_t aLength, const uint8_t *b, int64_t bLength,
                                      int64_t after, bool forward);
