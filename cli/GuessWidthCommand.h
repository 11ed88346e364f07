// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export guess-width: the width guess of the windows, for scripts.

#include "cli/Command.h"

namespace cli {

Command GuessWidthCommand();

} // namespace cli
