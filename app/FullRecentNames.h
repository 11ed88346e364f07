// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recent names that VYR.CFG's 100-byte fields cannot hold (names beyond the 8-bit set that
// are too long in UTF-8) are kept whole in Vyrograph.ini beside it. Each is kept with the
// field as VYR.CFG reads back, so a record written since by another program is not overruled.

#include "app/ConfigRecord.h"

#include <array>

// fullNames[1..4]: the recent names as the program knows them, uncut.
void WriteFullRecentNames(const ConfigRecord &record, const std::array<QString, 5> &fullNames);
// Puts back each whole name whose field in record still reads as it was stored.
void ReadFullRecentNames(ConfigRecord &record);
