// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/MemberChoice.h"

#include <algorithm>
#include <cctype>
#include <string>

// Member names are ranked by suffix, and the choices come back as indexes into the caller's
// vector. ChoiceOrder and FirstSpectrumMember share SpectrumFileRank, so both agree on what a
// Spectrum file is; OnlyMember goes by the count alone.
int SpectrumFileRank(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // In games.z80/readme the last dot belongs to a folder, so the name has no suffix.
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos)
        return -1;
    std::string suffix(name.substr(dot + 1));
    // The cast matters for UTF-8 names: tolower is undefined for negative char values.
    for (char &c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const char *const Suffixes[] = {"z80", "szx", "sna", "sp", "snp", "slt", "tap", "tzx"};
    for (int i = 0; i < int(std::size(Suffixes)); ++i)
        if (suffix == Suffixes[i])
            return i;
    return -1;
}

std::vector<size_t> ChoiceOrder(const std::vector<ArchiveMember> &members)
{
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Other files rank after every Spectrum file.
    auto rank = [&](size_t i) {
        const int r = SpectrumFileRank(members[i].name);
        return r < 0 ? 1000 : r;
    };
    // Stability keeps the archive's order between equal ranks: b.tap, readme.txt, c.z80 gives 2,
    // 0, 1.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank(a) < rank(b); });
    return order;
}

std::optional<size_t> OnlyMember(const std::vector<ArchiveMember> &members)
{
    if (members.size() == 1)
        return 0;
    return std::nullopt;
}

std::optional<size_t> FirstSpectrumMember(const std::vector<ArchiveMember> &members)
{
    // A lone member is taken whatever its suffix.
    if (members.size() == 1)
        return 0;
    for (size_t i = 0; i < members.size(); ++i)
        if (SpectrumFileRank(members[i].name) >= 0)
            return i;
    return std::nullopt;
}
