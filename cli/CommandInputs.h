// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands read: FILE's bytes as the windows read them (or standard input, or with
// --memory the memory a snapshot or tape decodes to), a VYR.CFG's palette and an .ANM file.

#include "cli/CommandLine.h"

class DocumentSource;

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <cstdint>
#include <vector>

struct AnimationSettings;

namespace cli {

// What every command that reads a FILE takes besides its name.
struct FileOptions {
    bool memory = false; // --memory: FILE is decoded as a snapshot or tape
};

// Adds the options of FileOptions to a command's options.
void AddFileOptions(std::vector<Option> &options, FileOptions &file);

// Refuses options that cannot apply to path: --memory needs a name to tell the format by.
void CheckFileOptions(const QString &path, const FileOptions &file);

// The memory a snapshot or tape decodes to; a file that does not decode stops the run.
QByteArray MemoryOf(const QString &path);

// FILE's bytes: all of standard input for "-", the whole file as the snapshot window reads
// it, or with --memory the memory it decodes to. A file the windows refuse stops the run.
// A big file is mapped: keep holds the mapping, and the bytes are valid while it lives.
QByteArray InputBytes(const QString &path, const FileOptions &file, std::shared_ptr<const DocumentSource> &keep);

// The palette of a VYR.CFG as the program's start-up takes it; the default one for no path.
std::array<uint32_t, 16> PaletteFrom(const QString &configPath);

// An .ANM file, refused as the windows refuse it.
AnimationSettings AnimationFrom(const QString &path);

} // namespace cli

// FILE "-": all of standard input, with the limits a file has; false with *error the one-line
// reason (also for no bytes at all).
bool ReadStandardInput(QByteArray &bytes, QString *error);
