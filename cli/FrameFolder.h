// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A numbered set of frames put into a folder all or nothing: every frame is staged beside its
// place and the set moves in only when all are written. An earlier set there, of our own
// naming in the same format, is replaced whole: its frames beyond the new set's go in the same
// step, and come back with the rest when a step fails.

#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

// frame-000.<format>, frame-001.<format>, ...: at least three digits, as many as the last needs.
QStringList FrameNames(int frames, const QString &format);

// Writes frame k to path, or says why not in *error (which may name path).
using FrameWriter = std::function<bool(int k, const QString &path, QString *error)>;

// Puts the frames write makes in folder (made when missing, and taken away again on failure)
// under names. inputs are never replaced nor removed. Throws Stop when anything fails; the
// folder then holds what it held before.
void PutFramesInPlace(const QString &folder, const QStringList &names, const QStringList &inputs,
                      const FrameWriter &write);

} // namespace cli
