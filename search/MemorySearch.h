// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a pattern in a buffer: forwards, backwards, all matches, and the wrap-around
// step that Find next and Find previous take from the view's position.

#include "search/SearchPattern.h"

#include <cstdint>
#include <functional>
#include <optional>

// The first match at an address >= from (an address is where the pattern's rel 0 sits);
// none when there is none. Overlapping matches are all found.
std::optional<int64_t> FindForward(const uint8_t *buffer, int64_t length, const SearchPattern &pattern,
                                   int64_t from);

// The last match at an address <= from.
std::optional<int64_t> FindBackward(const uint8_t *buffer, int64_t length, const SearchPattern &pattern,
                                    int64_t from);

// Every match at an address >= from, in ascending order; found returns false to stop.
void FindAll(const uint8_t *buffer, int64_t length, const SearchPattern &pattern, int64_t from,
             const std::function<bool(int64_t address)> &found);

struct SearchHit {
    int64_t address = 0;
    bool wrapped = false; // the search passed the end (or the start) of the buffer to find it
};

// Find next: the first match after `after`, else the first from the start. Find previous
// (forward false): the last match before `after`, else the last one of the buffer.
// A lone match at `after` itself is found again, as a wrap.
std::optional<SearchHit> FindWrapping(const uint8_t *buffer, int64_t length, const SearchPattern &pattern,
                                      int64_t after, bool forward);
