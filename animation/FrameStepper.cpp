// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/FrameStepper.h"

#include "animation/AnimationSettings.h"

bool FrameStepper::Next(int16_t frames, int16_t repeatType)
{
    bool stop = false;
    CurrentFrame = int16_t(CurrentFrame + Direction);
    switch (repeatType) {
    case RepeatOnce:
        if (CurrentFrame >= frames) {
            CurrentFrame = 0;
            stop = true;
        }
        break;
    case RepeatContinuous:
        if (CurrentFrame >= frames)
            CurrentFrame = 0;
        break;
    case RepeatPingPong:
        if (CurrentFrame == frames - 1 || CurrentFrame == 0)
            Direction = int16_t(-Direction);
        break;
    }
    keepInRange(frames);
    return stop;
}

bool FrameStepper::Previous(int16_t frames, int16_t repeatType)
{
    bool stop = false;
    switch (repeatType) {
    case RepeatOnce:
    case RepeatContinuous:
        CurrentFrame = int16_t(CurrentFrame - Direction);
        if (CurrentFrame <= -1) {
            CurrentFrame = int16_t(frames - 1);
            stop = repeatType == RepeatOnce;
        }
        break;
    case RepeatPingPong:
        // Next turned the direction round when it arrived at an end frame, so arriving
        // here at an end means the step that brought us went the other way.
        if (CurrentFrame == frames - 1 || CurrentFrame == 0)
            Direction = int16_t(-Direction);
        CurrentFrame = int16_t(CurrentFrame - Direction);
        break;
    }
    keepInRange(frames);
    return stop;
}

void FrameStepper::keepInRange(int16_t frames)
{
    // Only a state no step can make (frames changed under a running stepper) gets here.
    if (frames < 1 || CurrentFrame < 0 || CurrentFrame >= frames)
        Restart();
    if (Direction != 1 && Direction != -1)
        Direction = 1;
}
