// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/AnimationSettings.h"

#include "app/RecordCodec.h"
#include "renderer/vyrLayout.h"
#include "snapshot/ViewAddressing.h"

#include <QStringList>
#include <limits>

namespace {
// "0, 3, 4, 5 or 6": the modes the player draws in, those it shows as themselves.
QString PlayerModeList()
{
    QStringList numbers;
    // A mode that the player shows as another one is left out, so the message follows the
    // description table when modes are added.
    for (const vyr::ModeDescription &d : vyr::AllModes::Descriptions)
        if (d.playerMode == d.mode)
            numbers << QString::number(d.mode);
    // Needs at least one mode that plays as itself, since takeLast must not be called on an empty
    // list.
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}
} // namespace

AnimationSettings SharedAnimSettings;
bool AnimSettingsChanged = false;

// Fields follow one another without padding: 230 bytes of names and title, 25 of numbers, 500 of
// notes and 4 for the last two numbers make 759. Decode reads the same order and widths, so a
// change to one must be made in the other.
QByteArray AnimationSettings::Encode() const
{
    RecordWriter w(Size);
    w.name(AnimFile, FileNameWidth);
    w.name(SnapshotFile, FileNameWidth);
    w.text(Title, TitleWidth);
    w.i16(Width);
    w.i16(Lines);
    w.i16(Zoom);
    w.i32(Offset);
    w.i16(Frames);
    w.i32(Step);
    w.i16(Pause);
    w.i16(RepeatType);
    w.i32(SnapshotLength);
    w.u8(Attribute);
    w.text(Notes, NotesWidth);
    w.i16(Mode);
    w.i16(UpsideDown);
    return w.bytes();
}

bool AnimationSettings::Decode(const QByteArray &bytes)
{
    if (bytes.size() != Size)
        return false;
    RecordReader r(bytes);
    AnimFile = r.text(FileNameWidth);
    SnapshotFile = r.text(FileNameWidth);
    Title = r.text(TitleWidth);
    Width = r.i16();
    Lines = r.i16();
    Zoom = r.i16();
    Offset = r.i32();
    Frames = r.i16();
    Step = r.i32();
    Pause = r.i16();
    RepeatType = r.i16();
    SnapshotLength = r.i32();
    Attribute = r.u8();
    Notes = r.text(NotesWidth);
    Mode = r.i16();
    UpsideDown = r.i16();
    return true;
}

QString AnimationSettings::StorableFault() const
{
    if (Width < 8 || Width > 256 || Width % 8 != 0)
        return QStringLiteral("the width %1 is not a multiple of 8 from 8 to 256").arg(Width);
    if (Lines < 1 || Lines > 192)
        return QStringLiteral("the number of lines %1 is not between 1 and 192").arg(Lines);
    if (Zoom < 1 || Zoom > 5)
        return QStringLiteral("the zoom %1 is not between 1 and 5").arg(Zoom);
    // An unknown mode has no description and is refused, as is a known one that plays as something
    // else, such as 1 or 2.
    if (const vyr::ModeDescription *d = vyr::DescriptionOf(Mode); !d || d->playerMode != Mode)
        return QStringLiteral("the display mode %1 is not %2").arg(Mode).arg(PlayerModeList());
    if (RepeatType < 0 || RepeatType > 2)
        return QStringLiteral("the repeat type %1 is not 0, 1 or 2").arg(RepeatType);
    if (Frames < 2)
        return QStringLiteral("the number of frames %1 is less than 2").arg(Frames);
    if (Step < 2)
        return QStringLiteral("the frame step %1 is less than 2").arg(Step);
    if (Pause < 2)
        return QStringLiteral("the pause %1 is less than 2").arg(Pause);
    if (SnapshotLength < 1)
        return QStringLiteral("the snapshot length %1 is less than 1").arg(SnapshotLength);
    if (Offset < 0)
        return QStringLiteral("the offset %1 is negative").arg(Offset);
    if (UpsideDown != 0 && UpsideDown != 1)
        return QStringLiteral("the upside-down flag %1 is not 0 or 1").arg(UpsideDown);
    return {};
}

int32_t AnimationSettings::FrameOffset(int frame) const
{
    // The sum is made in 64 bits because it can pass the 32-bit range: offset 2147483000 plus one
    // step of 1000 is 2147484000, which becomes 2147483647 below.
    const long long at = static_cast<long long>(Offset) + static_cast<long long>(frame) * Step;
    if (at > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (at < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(at);
}

int32_t AnimationSettings::ViewFlags() const
{
    // For storable values the parts do not overlap: mode and zoom together reach at most 6 + 80 =
    // 86, below 128. Mode 3 at zoom 2 upside down gives 3 + 32 + 128 = 163.
    return Mode + 16 * Zoom + 128 * UpsideDown;
}

void CopyExchangedFields(const AnimationSettings &from, AnimationSettings &to)
{
    // Copying everything and then putting back the three kept fields means that a field added
    // later is exchanged without a change here.
    AnimationSettings copy = from;
    copy.AnimFile = to.AnimFile;
    copy.Zoom = to.Zoom;
    copy.SnapshotLength = to.SnapshotLength;
    to = copy;
}

ViewState FrameView(const AnimationSettings &a, int frame, qint64 snapshotLength)
{
    ViewState view;
    view.offset = a.FrameOffset(frame);
    view.width = a.Width;
    view.lines = a.Lines;
    view.columns = 1;
    view.mode = a.Mode;
    view.upsideDown = a.UpsideDown != 0;
    // The length comes from the caller rather than from SnapshotLength, because the bytes really
    // loaded may be fewer than the record says.
    view.fileLength = snapshotLength;
    return view;
}
