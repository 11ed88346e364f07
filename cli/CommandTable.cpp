// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandTable.h"

#include "cli/DiffCommand.h"
#include "cli/FindCommand.h"
#include "cli/FramesCommand.h"
#include "cli/GuessWidthCommand.h"
#include "cli/InfoCommand.h"
#include "cli/MapCommand.h"
#include "cli/ViewCommand.h"

namespace cli {

// Builds the table once, on the first call, and finds commands in it by exact name; the table is
// static and never changes, so a pointer from CommandNamed stays valid while the program runs.
const std::vector<Command> &Commands()
{
    static const std::vector<Command> table = {
        ViewCommand(), RawCommand(), FramesCommand(), InfoCommand(), FindCommand(), GuessWidthCommand(),
        DiffCommand(), MapCommand(),
    };
    return table;
}

const Command *CommandNamed(const QString &name)
{
    for (const Command &c : Commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace cli
