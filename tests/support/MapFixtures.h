// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes whose memory map is known: a drawn screen (graphics), English text, random bytes.

#include "renderer/vyr.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstdint>
#include <vector>

namespace MapFixtures {

// A 256 x 192 picture drawn with the kinds of things a game screen holds: a brick wall and a
// grass strip in 8 x 8 tiles, a dithered hill, a filled sun, a house with windows, fences and
// a road, laid out in the Spectrum's display file order.
inline std::vector<uint8_t> DrawnScreen()
{
    std::vector<uint8_t> pixels(256 * 192, 0);
    auto plot = [&](int x, int y) {
        if (x >= 0 && x < 256 && y >= 0 && y < 192)
            pixels[size_t(y * 256 + x)] = 1;
    };
    auto box = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                plot(x, y);
    };
    // Sun and clouds.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            if (std::hypot(x - 210, y - 30) < 18)
                plot(x, y);
            if (std::hypot((x - 60) / 2.0, y - 20) < 9 || std::hypot((x - 90) / 2.0, y - 24) < 7)
                plot(x, y);
        }
    // A hill, dithered, with a jagged ridge.
    for (int x = 0; x < 256; ++x) {
        const int top = 70 + int(20 * std::sin(x / 23.0)) + (x * 7 % 5);
        for (int y = top; y < 120; ++y)
            if ((x + y) % 2 == 0)
                plot(x, y);
        plot(x, top - 1);
    }
    // A house: walls, roof, door and windows.
    box(150, 96, 230, 136);
    for (int i = 0; i < 40; ++i)
        box(150 + i, 96 - i / 2, 230 - i, 97 - i / 2);
    for (int wx : {160, 200})
        for (int y = 104; y < 118; ++y)
            for (int x = wx; x < wx + 14; ++x)
                if (x == wx + 7 || y == 111)
                    pixels[size_t(y * 256 + x)] = 1;
                else
                    pixels[size_t(y * 256 + x)] = 0;
    box(183, 116, 195, 136);
    // A fence along the road and the road's edge lines.
    for (int x = 0; x < 150; x += 6)
        box(x, 124, x + 2, 136);
    box(0, 126, 150, 127);
    box(0, 132, 150, 133);
    // Ground: a brick wall and a strip of grass tiles.
    const uint8_t brick[8] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    const uint8_t grass[8] = {0x00, 0x22, 0x55, 0x88, 0x00, 0x44, 0xAA, 0x11};
    for (int y = 136; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t row = y < 152 ? grass[y % 8] : brick[y % 8];
            if (row & (0x80 >> (x % 8)))
                plot(x, y);
        }

    std::vector<uint8_t> screen(6144, 0);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            if (pixels[size_t(y * 256 + x)])
                screen[size_t(zxScreenOffset(x, y))] |= uint8_t(0x80 >> (x % 8));
    return screen;
}

inline const char *const English =
    "It was a bright cold day in April, and the clocks were striking thirteen. The hall smelt of "
    "boiled cabbage and old rag mats. At one end of it a coloured poster, too large for indoor "
    "display, had been tacked to the wall. It depicted simply an enormous face, more than a metre "
    "wide: the face of a man of about forty-five, with a heavy black moustache and ruggedly "
    "handsome features. Outside, even through the shut window-pane, the world looked cold. Down in "
    "the street little eddies of wind were whirling dust and torn paper into spirals, and though "
    "the sun was shining and the sky a harsh blue, there seemed to be no colour in anything.\n";

inline std::vector<uint8_t> Text(size_t length)
{
    std::vector<uint8_t> text;
    while (text.size() < length)
        for (const char *p = English; *p && text.size() < length; ++p)
            text.push_back(uint8_t(*p));
    return text;
}

inline std::vector<uint8_t> Random(size_t length, quint32 seed)
{
    QRandomGenerator rng(seed);
    std::vector<uint8_t> b(length);
    for (uint8_t &x : b)
        x = uint8_t(rng.bounded(256));
    return b;
}

} // namespace MapFixtures
