// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which frame an animation shows next: the rules of the three repeat types, forward and back.

#include <cstdint>

class FrameStepper {
public:
    int16_t CurrentFrame = 0;
    int16_t Direction = 1;

    void Restart()
    {
        CurrentFrame = 0;
        Direction = 1;
    }

    // One step forward; true when a "Once only" run came to its end (the player stops).
    bool Next(int16_t frames, int16_t repeatType);
    // One step back; true when a "Once only" run went back past frame 0 (the player stops).
    // In Ping-Pong it undoes exactly what Next did, so the frame never leaves its range.
    bool Previous(int16_t frames, int16_t repeatType);

private:
    void keepInRange(int16_t frames);
};
