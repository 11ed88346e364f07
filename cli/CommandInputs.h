// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands read: FILE's bytes as the windows read them (or standard input, or with
// --memory the memory a snapshot or tape decodes to), a VYR.CFG's palette and an .ANM file.

#include "cli/CommandLine.h"

class DocumentSource;
class SnapshotDocument;

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AnimationSettings;

namespace cli {

// What every command that reads a FILE takes besides its name.
struct FileOptions {
    bool memory = false;    // --memory: FILE is decoded as a snapshot or tape
    std::optional<QString> member; // --member: the file inside an archive to read
    // --member names the file inside whichever FILEs are archives (diff's two); otherwise a
    // FILE that is no archive refuses it.
    bool memberOfArchivesOnly = false;
};

// Adds the options of FileOptions to a command's options.
void AddFileOptions(std::vector<Option> &options, FileOptions &file);

// The lines --help adds for --member, which the commands named take.
QString ArchiveOptionUsage(const QStringList &commands);

// Refuses options that cannot apply to path: --memory needs a name to tell the format by.
void CheckFileOptions(const QString &path, const FileOptions &file);

// The memory a snapshot or tape decodes to; a file that does not decode stops the run.
QByteArray MemoryOf(const QString &path);

// FILE opened as the windows open it: its bytes, with --memory the memory it decodes to, and
// for an archive the member --member names, else the only one or the first Spectrum file
// (none: the run stops naming the members). A file the windows refuse stops the run.
void OpenInput(const QString &path, const FileOptions &file, SnapshotDocument &doc);

// FILE's bytes: all of standard input for "-" (an archive's member when it is one), or the
// bytes OpenInput gives. A big file is mapped: keep holds the mapping, and the bytes are valid
// while it lives. *fromArchive (when given) says whether they came out of an archive.
QByteArray InputBytes(const QString &path, const FileOptions &file, std::shared_ptr<const DocumentSource> &keep,
                      bool *fromArchive = nullptr);

// The member's bytes when the file at path (a name as found on disk) is an archive, as
// OpenInput chooses and reads them; none for a file that is no archive, or that is missing.
std::optional<QByteArray> ArchiveMemberBytes(const QString &path, const FileOptions &file);

// The name of FILE's own output in a folder, without the format's extension: its name without
// the last extension; for an archive, without the compression's and the archive's own
// (game.zip, game.tar.gz and game.z80.gz give "game").
QString OutputBaseNameOf(const QString &path);

// The palette of a VYR.CFG as the program's start-up takes it; the default one for no path.
std::array<uint32_t, 16> PaletteFrom(const QString &configPath);

// An .ANM file, refused as the windows refuse it.
AnimationSettings AnimationFrom(const QString &path);

} // namespace cli

// FILE "-": all of standard input, with the limits a file has; false with *error the one-line
// reason (also for no bytes at all).
bool ReadStandardInput(QByteArray &bytes, QString *error);
