// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export find: the memory search of the windows, for scripts. Each match is written
// as it is found, so a pattern that matches everywhere costs no memory for its matches.

#include "cli/Command.h"

namespace cli {

Command FindCommand();

} // namespace cli
