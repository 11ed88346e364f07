// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ArchiveMembers.h"

#include "archive/MemberChoice.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/FileRead.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Translates between the archive reader's standard C++ types and the Qt types the rest of the
// program uses. The two listing functions build a source, from a path or from memory, list it
// within MemberLimits and convert the result with ContentsOf. The choosing functions go the other
// way through MembersOf and return places in the caller's own list. The remaining functions only
// build texts and names.
ArchiveContents ContentsOf(const ArchiveListing &listing)
{
    ArchiveContents c;
    c.archive = listing.archive;
    c.error = QString::fromStdString(listing.error);
    for (const ArchiveMember &m : listing.members)
        c.members.push_back({QString::fromStdString(m.name), m.size});
    return c;
}

// Keeps the order and leaves no member out, so an index found in the result is also valid in
// contents.members.
std::vector<ArchiveMember> MembersOf(const ArchiveContents &contents)
{
    std::vector<ArchiveMember> members;
    for (const ArchiveEntry &e : contents.members)
        members.push_back({e.name.toStdString(), e.size});
    return members;
}

} // namespace

ArchiveLimits MemberLimits(bool asMemoryImage)
{
    ArchiveLimits limits;
    // Only the limit on a member's size is set here; the other limits keep the defaults of
    // ArchiveLimits.
    limits.memberBytes = asMemoryImage ? MemoryImage::MaxFileSize : MaxDocumentFileLength;
    return limits;
}

bool IsArchiveFile(const QString &realPath)
{
    // The && keeps the order: the contents are looked at only once the path is known to be an
    // ordinary file.
    return QFileInfo(realPath).isFile() && IsArchive(ArchiveSource::File(QFile::encodeName(realPath).toStdString()));
}

ArchiveContents ListArchiveFile(const QString &realPath, const QString &shown, bool asMemoryImage)
{
    // The empty result has archive false and no error, so ok() is true and callers must look at
    // archive as well.
    if (!QFileInfo(realPath).isFile())
        return {};
    const ArchiveSource source =
        ArchiveSource::File(QFile::encodeName(realPath).toStdString(), shown.toStdString());
    return ContentsOf(ListArchive(source, MemberLimits(asMemoryImage)));
}

ArchiveContents ListArchiveBytes(const QByteArray &bytes, const QString &shown, bool asMemoryImage)
{
    const ArchiveSource source = ArchiveSource::Memory(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                       size_t(bytes.size()), shown.toStdString());
    return ContentsOf(ListArchive(source, MemberLimits(asMemoryImage)));
}

std::optional<int> DefaultMemberOf(const ArchiveContents &contents)
{
    const std::optional<size_t> i = FirstSpectrumMember(MembersOf(contents));
    // An index of 0 is a valid answer, so the optional itself is tested, not its value.
    return i ? std::optional<int>(int(*i)) : std::nullopt;
}

QList<int> MemberChoiceOrder(const ArchiveContents &contents)
{
    QList<int> order;
    for (const size_t i : ChoiceOrder(MembersOf(contents)))
        order.push_back(int(i));
    return order;
}

QString ChooseMemberTitle(const QString &archiveTitle)
{
    return QStringLiteral("Choose a file from ") + archiveTitle.toLower();
}

QString ArchiveMemberCaption(const QString &archiveTitle, const QString &member)
{
    return archiveTitle.toLower() + QStringLiteral(": ") + member.toLower();
}

QString InsideArchiveMessage(const QString &member, const QString &archiveTitle)
{
    return member.toLower() + QStringLiteral(" is inside the archive ") + archiveTitle.toLower() +
           QStringLiteral("; use Save as to write it as a file of its own.");
}

QString MemberFileName(const QString &member)
{
    // Section -1 is the part after the last slash: "games/a.z80" gives "a.z80", and a name without
    // a slash comes back whole.
    return member.section(QLatin1Char('/'), -1);
}
