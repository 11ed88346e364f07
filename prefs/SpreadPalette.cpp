// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/SpreadPalette.h"

#include "app/NumberReading.h"

#include <algorithm>

uint32_t ColourOf(int red, int green, int blue)
{
    const auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return c(red) + 256 * c(green) + 65536 * c(blue);
}

namespace {

// Component i of n steps from a to b, never beyond b: a rounded step can overshoot
// when the ends are close together (251 to 255 steps by 1 and would reach 257).
int RampValue(int a, int b, int i, int n)
{
    const int step = int(RoundHalfEven(double(b - a) / n));
    return std::clamp(a + i * step, std::min(a, b), std::max(a, b));
}

} // namespace

void SpreadPalette(std::array<uint32_t, 16> &palette, int first, int last)
{
    if (first < 0 || last > 15 || first >= last)
        return;
    const int n = last - first;
    const uint32_t from = palette[first];
    const uint32_t to = palette[last];
    for (int i = 1; i < n; ++i) {
        palette[first + i] = ColourOf(RampValue(RedOf(from), RedOf(to), i, n),
                                      RampValue(GreenOf(from), GreenOf(to), i, n),
                                      RampValue(BlueOf(from), BlueOf(to), i, n));
    }
}
