// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every vyrograph-export command, in the order --help lists them.

#include "cli/Command.h"

#include <vector>

namespace cli {

const std::vector<Command> &Commands();

// The command of that name, or nullptr.
const Command *CommandNamed(const QString &name);

} // namespace cli
