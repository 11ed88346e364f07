// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export view and raw: a view of FILE written as the windows' BMP or PNG export, or
// as their RAW export and source listings write its bytes; several FILEs into a folder.

#include "cli/Command.h"

namespace cli {

Command ViewCommand();
Command RawCommand();

} // namespace cli
