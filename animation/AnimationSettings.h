// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything that defines one animation, and its packed 759-byte little-endian form,
// which is the whole content of an .ANM file.

#include <QByteArray>
#include <QString>
#include <cstdint>

struct AnimationSettings {
    static constexpr int Size = 759;
    static constexpr int FileNameWidth = 100;
    static constexpr int TitleWidth = 30;
    static constexpr int NotesWidth = 500;

    // Texts are kept as given; the codec pads and cuts them, readers trim them.
    QString AnimFile;
    QString SnapshotFile;
    QString Title;
    int16_t Width = 0;
    int16_t Lines = 0;
    int16_t Zoom = 0;         // zoom index 1..5
    int32_t Offset = 0;
    int16_t Frames = 0;
    int32_t Step = 0;
    int16_t Pause = 0;        // milliseconds
    int16_t RepeatType = 0;   // 0 once only, 1 continuous, 2 ping-pong
    int32_t SnapshotLength = 0;
    uint8_t Attribute = 0;
    QString Notes;
    int16_t Mode = 0;         // 0 graphics, 3 line masks, 4 byte masks, 5 columns, 6 zigzag
    int16_t UpsideDown = 0;   // 0 or 1
    // Not in the record: the frames are cut from the memory the snapshot decodes to (File >
    // Open memory image), not from its bytes; SnapshotLength is then the memory's length.
    // Kept beside the file in Vyrograph.ini.
    bool MemoryImage = false;

    QByteArray Encode() const;
    // Reads a record of exactly Size bytes; anything else gives false and leaves the record as it was.
    bool Decode(const QByteArray &bytes);

    // Empty when every field holds a value the setup dialog (and the zoom commands) could
    // have stored; otherwise what is wrong with the first one that does not.
    QString StorableFault() const;

    // File offset of frame k: Offset + k * Step, kept inside 32 bits (a frame that far out
    // lies wholly outside any snapshot and shows paper).
    int32_t FrameOffset(int frame) const;
    // The renderer's flags for one frame: mode + 16 * zoom index + 128 * upside down.
    int32_t ViewFlags() const;

    bool operator==(const AnimationSettings &) const = default;
};

struct ViewState;

// Frame k as the one-column view of a snapshot of snapshotLength bytes that the player draws
// (at 1:1) and the GIF export encodes.
ViewState FrameView(const AnimationSettings &a, int frame, qint64 snapshotLength);

// Copies every field but AnimFile, Zoom and SnapshotLength, which stay the window's own:
// what the setup dialog exchanges with a window.
void CopyExchangedFields(const AnimationSettings &from, AnimationSettings &to);

// Repeat types.
enum : int16_t { RepeatOnce = 0, RepeatContinuous = 1, RepeatPingPong = 2 };

// The program-wide copy that carries settings between an animation window and the setup
// dialog. Empty texts and zero numbers at start-up; never reset afterwards.
extern AnimationSettings SharedAnimSettings;
// Set by the setup dialog when the user changed anything.
extern bool AnimSettingsChanged;
