// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export info: the fields of an .ANM file, or with --memory what a snapshot or tape holds.

#include "cli/Command.h"

namespace cli {

Command InfoCommand();

} // namespace cli
