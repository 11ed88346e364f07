// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export map: what a file's bytes look like, block by block, as the windows' memory
// map classes them, one run of a class a line.

#include "cli/Command.h"

namespace cli {

Command MapCommand();

} // namespace cli
