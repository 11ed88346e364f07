// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version: what VYR.CFG records, the About box and the command line show, and
// AppVersion holds padded to its 10 characters.

inline constexpr char ProgramVersion[] = "2.00";
