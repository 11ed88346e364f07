// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandInputs.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "app/ConfigRecord.h"
#include "app/Program.h"
#include "app/PathLookup.h"
#include "app/TextEscape.h"
#include "cli/CommandStop.h"
#include "cli/MemoryOption.h"
#include "snapshot/ArchiveMembers.h"
#include "snapshot/SnapshotDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace cli {

// The --member callback keeps a reference to file, so file must outlive the options and is filled
// in only when the arguments are parsed.
void AddFileOptions(std::vector<Option> &options, FileOptions &file)
{
    options.push_back(Switch(QStringLiteral("--memory"), file.memory));
    options.push_back(Valued(QStringLiteral("--member"), [&file](const QString &v) { file.member = v; }));
}

QString ArchiveOptionUsage(const QStringList &commands)
{
    // The two halves are filled separately, so %1 is the command list in the first and a size in
    // the second. The sizes come from the limits in code, so the help follows when they change;
    // one is added to MaxFileLength because the text says "less a byte".
    return QStringLiteral("\n"
                          "--member NAME (%1): FILE (or the frames' snapshot)\n")
               .arg(commands.join(QStringLiteral(", "))) +
           QStringLiteral(
               "  may be an archive: .zip, .7z, .tar, or a .gz, .bz2, .xz or .zst file alone or around a tar. NAME is\n"
               "  the path of the file inside it to read (diff: inside whichever of A and B is an archive). Without\n"
               "  --member the archive's only file is read, else its first Spectrum file in the archive's order (.z80\n"
               "  .szx .sna .sp .snp .slt .tap .tzx); with --memory it is decoded as its name says. A file inside is\n"
               "  read up to %1 less a byte (%2 with --memory); an archive is unpacked up to %3 in all. Into a\n"
               "  folder, an archive's output is named after the archive: DIR/game.bmp for game.zip or game.tar.gz.\n"
               "vyrograph-export info ARCHIVE --member NAME          the fields of an .ANM file inside an archive\n")
        .arg(QString::fromStdString(LimitText(SnapshotDocument::MaxFileLength + 1)),
             QString::fromStdString(LimitText(MemberLimits(true).memberBytes)),
             QString::fromStdString(LimitText(ArchiveLimits().totalBytes)));
}

// --memory decodes a file as its name says, and a standard stream has no name to go by.
void CheckFileOptions(const QString &path, const FileOptions &file)
{
    if (file.memory && IsStdStream(path))
        Usage(MemoryNeedsAName());
}

QByteArray MemoryOf(const QString &path)
{
    QByteArray bytes;
    QString error;
    if (!MemoryImageBytes(path, bytes, &error))
        FileError(error);
    return bytes;
}

namespace {

// A message of the document's, which ends as a sentence, as one line of the command line's.
QString LineOf(QString message)
{
    // Only one full stop is taken off, so the text reads like the command line's other messages.
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message;
}

// The member to read when none is named.
QString DefaultMember(const ArchiveContents &contents, const QString &shown)
{
    // An empty archive gets its own message, since the one below would end in an empty list of
    // names. FileError does not return, which is why the function can end on a call to it.
    if (contents.members.isEmpty())
        FileError(QStringLiteral("%1 is an archive that holds no files").arg(shown));
    // No index means that nothing stands out as the default. An archive of a.txt and b.txt, for
    // example, ends in the error below, which lists both names for the user to choose from.
    if (const std::optional<int> i = DefaultMemberOf(contents))
        return contents.members[*i].name;
    QStringList names;
    for (const ArchiveEntry &e : contents.members)
        names << e.name;
    FileError(QStringLiteral("%1 holds no Spectrum file (.z80 .szx .sna .sp .snp .slt .tap .tzx); "
                             "choose one of its files with --member NAME: %2")
                  .arg(shown, names.join(QStringLiteral(", "))));
}

void RefuseMemberOfNoArchive(const QString &shown, const FileOptions &file)
{
    // With memberOfArchivesOnly set, a plain file is let through although a member was named. A
    // command with two inputs, such as diff, needs this when only one of them is an archive.
    if (file.member && !file.memberOfArchivesOnly)
        FileError(QStringLiteral("%1: is not an archive; --member names a file inside one").arg(shown));
}

// The member of the archive at real (found on disk) to read; none for a file that is no
// archive. Named by --member, the archive is not listed first: one pass through it.
std::optional<QString> MemberToRead(const QString &real, const QString &path, const FileOptions &file)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The named member is not looked up here; whether the archive holds it comes out when it is
    // loaded.
    if (file.member) {
        if (!IsArchiveFile(real))
            return std::nullopt;
        return *file.member;
    }
    const ArchiveContents contents = ListArchiveFile(real, shown, file.memory);
    // Asked before ok(), so a plain file comes back as no member, and only a real archive that
    // cannot be listed stops the run.
    if (!contents.archive)
        return std::nullopt;
    if (!contents.ok())
        FileError(contents.error);
    return DefaultMember(contents, shown);
}

// Standard input's bytes, or its member's when they are an archive.
QByteArray StandardInputBytes(const FileOptions &file, bool *fromArchive)
{
    // The stream cannot be rewound, so all of it is held in memory; the listing and the reading of
    // the member then both work from these bytes.
    QByteArray bytes;
    QString error;
    if (!ReadStandardInput(bytes, &error))
        FileError(error);
    const QString shown = QStringLiteral("standard input");
    // The false stands for --memory, which CheckFileOptions has refused for standard input before
    // this is reached.
    const ArchiveContents contents = ListArchiveBytes(bytes, shown, false);
    if (!contents.archive) {
        RefuseMemberOfNoArchive(shown, file);
        return bytes;
    }
    if (!contents.ok())
        FileError(contents.error);
    const QString member = file.member ? *file.member : DefaultMember(contents, shown);
    // The source is given a pointer into bytes, so bytes must stay alive and unchanged until the
    // member has been read.
    const ArchiveSource source = ArchiveSource::Memory(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                       size_t(bytes.size()), shown.toStdString());
    const ArchiveRead read = ReadArchiveMember(source, member.toStdString(), MemberLimits(false));
    if (!read.ok())
        FileError(QString::fromStdString(read.error));
    // An empty member is refused just as ReadStandardInput refuses an empty stream, so the caller
    // gets at least one byte.
    if (read.bytes.empty())
        FileError(QStringLiteral("%1 in standard input is empty: it has no bytes to show").arg(member));
    // Set only on this path; InputBytes has put it to false beforehand, which is what a plain
    // stream leaves.
    if (fromArchive)
        *fromArchive = true;
    return QByteArray(reinterpret_cast<const char *>(read.bytes.data()), qsizetype(read.bytes.size()));
}

// Opens the member when the file is an archive; false, doc untouched, when it is not.
bool OpenArchiveMember(const QString &path, const FileOptions &file, SnapshotDocument &doc)
{
    // A path that is not found counts as no archive, so OpenInput goes on to the ordinary load and
    // that reports the missing file.
    const QString real = FindPathAnyCase(path);
    if (real.isEmpty())
        return false;
    const std::optional<QString> member = MemberToRead(real, path, file);
    if (!member) {
        RefuseMemberOfNoArchive(Shown(path), file);
        return false;
    }
    const SnapshotDocument::LoadResult r =
        doc.LoadArchiveMember(path, QFileInfo(path).fileName(), *member, file.memory, ConfigRecord());
    if (!r.ok)
        FileError(r.notFound ? QStringLiteral("%1: no such file").arg(Shown(path)) : LineOf(r.message));
    return true;
}

} // namespace

// Returns only with doc loaded; each failure leaves through FileError or Usage. The archive is
// tried first because --memory applies to a member as well: OpenArchiveMember passes the flag on,
// and only a file that is no archive reaches the two plain loads below.
void OpenInput(const QString &path, const FileOptions &file, SnapshotDocument &doc)
{
    CheckFileOptions(path, file);
    if (OpenArchiveMember(path, file, doc))
        return;
    const SnapshotDocument::LoadResult r = file.memory
                                               ? doc.LoadMemoryImage(path, QFileInfo(path).fileName(), ConfigRecord())
                                               : doc.Load(path, QFileInfo(path).fileName(), ConfigRecord());
    if (r.ok)
        return;
    if (r.notFound)
        FileError(QStringLiteral("%1: no such file").arg(file.memory ? QDir::toNativeSeparators(path) : Shown(path)));
    // A refusal of --memory's reads as one line, as it always has; the others as the window words them.
    FileError(file.memory ? LineOf(r.message) : r.message);
}

// Hold keep for as long as the returned bytes are used. For standard input it is left as it was,
// since those bytes are a copy that stands alone.
QByteArray InputBytes(const QString &path, const FileOptions &file, std::shared_ptr<const DocumentSource> &keep,
                      bool *fromArchive)
{
    CheckFileOptions(path, file);
    if (fromArchive)
        *fromArchive = false;
    if (IsStdStream(path))
        return StandardInputBytes(file, fromArchive);
    SnapshotDocument doc;
    OpenInput(path, file, doc);
    if (fromArchive)
        *fromArchive = doc.IsArchiveMember();
    // doc ends with this function, so its source is handed to the caller, and bytes that rest on
    // it stay readable after the return.
    keep = doc.Source();
    return doc.Buffer();
}

// No value means that the path was not found or is not an archive, so the caller can treat it as a
// plain file. An archive that cannot be read, or lacks the member, does not return but stops the
// run.
std::optional<QByteArray> ArchiveMemberBytes(const QString &path, const FileOptions &file)
{
    SnapshotDocument doc;
    if (!OpenArchiveMember(path, file, doc))
        return std::nullopt;
    return doc.Buffer();
}

// Takes one suffix off an ordinary file: game.v2.sna gives game.v2. What counts is whether the
// file on disk is an archive, not its name, so a file merely called game.tar.gz gives game.tar,
// while a real archive of that name gives game.
QString OutputBaseNameOf(const QString &path)
{
    const QFileInfo info(path);
    const QString real = IsStdStream(path) ? QString() : FindPathAnyCase(path);
    if (real.isEmpty() || !IsArchiveFile(real))
        return info.completeBaseName();
    // game.tar.gz and game.z80.gz lose the compression's suffix first, then the next one.
    return QFileInfo(QString::fromStdString(StreamMemberName(info.fileName().toStdString()))).completeBaseName();
}

std::array<uint32_t, 16> PaletteFrom(const QString &configPath)
{
    if (configPath.isEmpty())
        return DefaultPalette();
    const QFileInfo info(configPath);
    if (!info.exists())
        FileError(QStringLiteral("%1: no such file").arg(Shown(configPath)));
    if (info.isDir())
        FileError(QStringLiteral("%1: is a folder, not a configuration file").arg(Shown(configPath)));
    // A pipe would block the open.
    if (!info.isFile())
        FileError(QStringLiteral("%1: is not an ordinary file").arg(Shown(configPath)));
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly))
        FileError(QStringLiteral("%1: cannot be read: %2").arg(Shown(configPath), f.errorString()));
    // Reads no more than one record, so a longer file is accepted and its tail ignored, while a
    // shorter one fails in Decode.
    const QByteArray bytes = f.read(ConfigRecord::Size);
    ConfigRecord record;
    if (!record.Decode(bytes))
        FileError(QStringLiteral("%1: is not a configuration file: it is shorter than %2 bytes")
                      .arg(Shown(configPath))
                      .arg(ConfigRecord::Size));
    // As at the program's start-up: a record of another version is not taken.
    if (record.Version.trimmed() != AppVersion.trimmed())
        FileError(QStringLiteral("%1: is not a configuration file of this program: its version is \"%2\", not \"%3\"")
                      .arg(Shown(configPath), EscapedForDisplay(record.Version.trimmed()), AppVersion.trimmed()));
    // The record comes from a file that may hold any values, so they are put in order before the
    // palette is taken from it.
    record.Sanitise();
    return record.Palette;
}

// A missing file is caught first so that it gets the same wording as for the other inputs; other
// failures keep the reader's own text.
AnimationSettings AnimationFrom(const QString &path)
{
    if (!QFileInfo::exists(path))
        FileError(QStringLiteral("%1: no such file").arg(Shown(path)));
    AnimationSettings settings;
    QString error;
    if (!ReadAnimationFile(path, settings, &error))
        FileError(error);
    return settings;
}

} // namespace cli

// Reads to the end of the stream and returns true only with at least one byte. On false, error,
// which may be null, gets the reason, and bytes may still hold what arrived before the failure, so
// it is not to be used.
bool ReadStandardInput(QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    bytes.clear();
    char chunk[65536];
    for (;;) {
        // fread returns less than a full chunk only at the end or on an error, so a short count
        // ends the loop. Input of exactly 65536 bytes takes two rounds: a full one, then one that
        // returns 0.
        const size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        if (n > 0) {
            // Tested before the append, so bytes never grows past the limit, and added up in 64
            // bits so that the sum cannot overflow.
            if (bytes.size() + qint64(n) > SnapshotDocument::MaxFileLength)
                return fail(QStringLiteral("standard input is larger than 2 GiB and cannot be opened"));
            bytes.append(chunk, qsizetype(n));
        }
        if (n < sizeof chunk) {
            // A short count alone does not tell the end from a failure; without this check, input
            // cut off by an error would pass as complete.
            if (std::ferror(stdin))
                return fail(QStringLiteral("standard input cannot be read: %1").arg(qt_error_string(errno)));
            break;
        }
    }
    if (bytes.isEmpty())
        return fail(QStringLiteral("standard input is empty: it has no bytes to show"));
    return true;
}
