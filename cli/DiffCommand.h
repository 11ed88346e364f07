// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export diff: where two files differ, as the windows' comparison sees it, one run of
// differing bytes a line, for scripts.

#include "cli/Command.h"

namespace cli {

Command DiffCommand();

} // namespace cli
