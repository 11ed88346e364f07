// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buffers and palettes for the picture tests: random bytes from a seed, and sixteen colours
// that all differ, so a wrong colour index shows as a wrong colour.

#include <array>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<uint8_t> NoiseBuffer(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t &c : b)
        c = uint8_t(rng());
    return b;
}

inline std::array<uint32_t, 16> DistinctPalette()
{
    std::array<uint32_t, 16> p{};
    for (int i = 0; i < 16; ++i)
        p[size_t(i)] = uint32_t((i * 17) | ((255 - i * 13) << 8) | ((i * 29 % 256) << 16));
    return p;
}
