// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An animation as one animated GIF file, through giflib: the frames in the order the player
// shows them, each held for the animation's pause, looping forever unless it plays once only.
// Plain C++ and QtCore over the renderer's pixels, so programs without Qt Gui write the same bytes.

#include "animation/AnimationSettings.h"
#include "snapshot/ViewExport.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The frames (0 based) one pass of the player shows: Once only and Continuous 0 to N-1,
// Ping-Pong 0 to N-1 and back down to 1, so that looping it repeats the player exactly.
std::vector<int> GifFrameOrder(int16_t frames, int16_t repeatType);

// A frame's delay in hundredths of a second: the pause rounded to 10 ms, at least 20 ms,
// since browsers slow down anything faster.
int GifDelayCentiseconds(int pauseMilliseconds);

// The GIF of animation a over the snapshot's bytes (past their end frames show paper, as in
// the player), each frame drawn as the player draws it and magnified zoom times. palette: 16
// colours red + 256 * green + 65536 * blue. False when the frames cannot be drawn or encoded
// (*reason says why) or the sink stops (reason left empty: the sink knows its own).
bool EncodeAnimatedGif(const AnimationSettings &a, const QByteArray &snapshot, const std::array<uint32_t, 16> &palette,
                       int zoom, const ByteSink &sink, QString *reason = nullptr);

// The same into a file through the safe writer: on failure the target stays as it was and
// *error (when given) names the path and the reason.
bool WriteAnimatedGif(const QString &path, const AnimationSettings &a, const QByteArray &snapshot,
                      const std::array<uint32_t, 16> &palette, int zoom, QString *error = nullptr);
