// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// vyrograph-export frames: every frame of an animation as the player shows it, as pictures in
// a folder or as one animated GIF.

#include "cli/Command.h"

namespace cli {

Command FramesCommand();

} // namespace cli
