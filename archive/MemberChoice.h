// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which member of an archive opens: the only one at once; from several the user chooses in a
// list that shows the Spectrum files first, and the command line takes the first Spectrum file.

#include "archive/ArchiveReader.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The place of the name's suffix among the Spectrum files, .z80 .szx .sna .sp .snp .slt .tap
// .tzx (0 to 7, whatever the case); -1 for any other name.
int SpectrumFileRank(std::string_view name);

// The members as the choice list shows them (places in `members`): the Spectrum files first,
// by the order of their suffixes, then the others; the archive's order within each.
std::vector<size_t> ChoiceOrder(const std::vector<ArchiveMember> &members);

// The member opened without asking: the only one; none when there are none or several.
std::optional<size_t> OnlyMember(const std::vector<ArchiveMember> &members);

// The command line's choice when no member is named: the only member, else the first
// Spectrum file in the archive's order; none when there is none.
std::optional<size_t> FirstSpectrumMember(const std::vector<ArchiveMember> &members);
