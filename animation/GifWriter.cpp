// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/GifWriter.h"

#include "animation/FrameStepper.h"
#include "app/SafeFile.h"
#include "snapshot/ViewAddressing.h"

#include <QDir>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// GIF sides are 16-bit.
constexpr qint64 MaxSide = 65535;

// Travels through giflib as the user data of the open file. The failed flag separates a sink that
// stopped from an error of the encoder itself, which decides whether a reason is reported.
struct Output {
    const ByteSink *sink = nullptr;
    bool failed = false;
};

int writeBytes(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<Output *>(gif->UserData);
    // After one failure the sink is not called again, even if giflib goes on writing while it
    // closes. Returning 0 instead of the length is how giflib learns that the write failed.
    if (out->failed || !(*out->sink)(reinterpret_cast<const char *>(data), length)) {
        out->failed = true;
        return 0;
    }
    return length;
}

// One frame at 1:1, drawn as the player draws it.
void drawFrame(const AnimationSettings &a, const QByteArray &snapshot, const std::array<uint32_t, 16> &palette,
               int frame, std::vector<uint32_t> &pixels)
{
    // The buffer must already hold Width * Lines pixels; its rows follow each other without a gap,
    // hence Width again as the row stride.
    DrawView(FrameView(a, frame, snapshot.size()), reinterpret_cast<const uint8_t *>(snapshot.constData()), a.Attribute,
             palette, false, pixels.data(), a.Width, a.Lines, a.Width);
}

QString gifReason(int code)
{
    // giflib returns null for a code it does not know, and the bare number is shown then.
    const char *text = GifErrorString(code);
    return QStringLiteral("the animation could not be encoded: %1")
        .arg(text ? QString::fromLatin1(text) : QString::number(code));
}

void failWith(const QString &path, const QString &reason, QString *error)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString refusal(const AnimationSettings &a, int zoom)
{
    if (a.Width < 1 || a.Lines < 1 || a.Frames < 1)
        return QStringLiteral("there is no picture to save");
    // Multiplied in 64 bits so that a huge zoom cannot overflow before the comparison. A width of
    // 256 passes at zoom 255 (65280) and is refused at 256 (65536).
    if (qint64(a.Width) * zoom > MaxSide || qint64(a.Lines) * zoom > MaxSide)
        return QStringLiteral("the frames are too large for a GIF file");
    return {};
}
} // namespace

std::vector<int> GifFrameOrder(int16_t frames, int16_t repeatType)
{
    // The player's own stepping, one pass from frame 0 until it stops or comes round again.
    std::vector<int> order;
    if (frames < 1)
        return order;
    FrameStepper stepper;
    order.push_back(stepper.CurrentFrame);
    for (;;) {
        const bool stopped = stepper.Next(frames, repeatType);
        // Ping-Pong with 3 frames collects 0, 1, 2, 1 and ends when the next step arrives at 0
        // facing forward again. Frame 0 is not repeated at the end, since the loop supplies it.
        if (stopped || (stepper.CurrentFrame == 0 && stepper.Direction == 1))
            break;
        order.push_back(stepper.CurrentFrame);
        if (order.size() > size_t(2 * frames)) // a stepper that never comes round
            break;
    }
    return order;
}

int GifDelayCentiseconds(int pauseMilliseconds)
{
    // Adding 5 before the division rounds to the nearest hundredth: 125 ms gives 13 and 14 ms
    // gives 1, raised to 2. A negative pause counts as 0 and also ends at 2.
    return std::max(2, (std::max(pauseMilliseconds, 0) + 5) / 10);
}

bool EncodeAnimatedGif(const AnimationSettings &a, const QByteArray &snapshot, const std::array<uint32_t, 16> &palette,
                       int zoom, const ByteSink &sink, QString *reason)
{
    if (reason)
        reason->clear();
    zoom = std::max(zoom, 1);
    if (const QString refused = refusal(a, zoom); !refused.isEmpty()) {
        if (reason)
            *reason = refused;
        return false;
    }
    const std::vector<int> order = GifFrameOrder(a.Frames, a.RepeatType);
    const int width = a.Width, lines = a.Lines;
    const int zoomedWidth = width * zoom, zoomedLines = lines * zoom;
    std::vector<uint32_t> pixels;
    std::vector<GifPixelType> row;
    try {
        pixels.resize(size_t(width) * size_t(lines));
        row.resize(size_t(zoomedWidth));
    } catch (const std::bad_alloc &) {
        if (reason)
            *reason = QStringLiteral("there is not enough memory to write it");
        return false;
    }

    // One colour table for every frame: the colours the frames hold, in order of first use.
    std::vector<uint32_t> colours;
    // The frames are drawn twice. This first pass only gathers colours, because the shared table
    // is written ahead of the first image; the second pass relies on finding each colour in it.
    for (int frame : order) {
        drawFrame(a, snapshot, palette, frame, pixels);
        for (uint32_t c : pixels) {
            // The top byte is no part of the colour. The second pass must mask it in the same way,
            // or its lookups would miss.
            c &= 0xFFFFFFu;
            if (std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
        if (colours.size() > 256) {
            if (reason)
                *reason = QStringLiteral("the frames hold more than 256 colours");
            return false;
        }
    }
    // A GIF table has a power of two entries: 5 colours take 3 bits and 8 entries, and a single
    // colour still takes 1 bit.
    const int bits = std::max(1, GifBitSize(int(colours.size())));
    ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) {
        if (reason)
            *reason = QStringLiteral("there is not enough memory to write it");
        return false;
    }
    // Pixels carry red in bits 16 to 23, the reverse of the palette argument, which has red in its
    // low byte.
    for (size_t i = 0; i < colours.size(); ++i)
        map->Colors[i] = GifColorType{GifByteType(colours[i] >> 16), GifByteType(colours[i] >> 8),
                                      GifByteType(colours[i])};

    // giflib keeps a pointer to this local, and through it to the sink, so both must live until
    // the file is closed.
    Output out{&sink, false};
    int code = 0;
    GifFileType *gif = EGifOpen(&out, writeBytes, &code);
    if (!gif) {
        GifFreeMapObject(map);
        if (reason)
            *reason = gifReason(code);
        return false;
    }
    // Selects GIF89a, the version that has the loop and delay extensions used below.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, zoomedWidth, zoomedLines, bits, 0, map) == GIF_OK;
    GifFreeMapObject(map); // the file keeps its own copy
    // Continuous and Ping-Pong loop forever; Once only plays its frames and stops.
    if (ok && a.RepeatType != RepeatOnce) {
        static const GifByteType loop[3] = {1, 0, 0}; // sub-block 1, loop count 0: forever
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
             && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK
             && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    GraphicsControlBlock control{};
    // Each image covers the whole screen with opaque pixels, so nothing has to be cleared between
    // frames.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = GifDelayCentiseconds(a.Pause);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    for (size_t n = 0; ok && n < order.size(); ++n) {
        drawFrame(a, snapshot, palette, order[n], pixels);
        // A control block applies only to the image after it, so the same bytes are written again
        // before each one.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(controlLength), controlBytes) == GIF_OK
             && EGifPutImageDesc(gif, 0, 0, zoomedWidth, zoomedLines, false, nullptr) == GIF_OK;
        // Remembers the index of the previous pixel, so a run of one colour is searched for once.
        // Starting at 0 is valid because a frame has at least one pixel and the table is therefore
        // not empty.
        int last = 0;
        for (int y = 0; ok && y < lines; ++y) {
            const uint32_t *line = pixels.data() + size_t(y) * size_t(width);
            GifPixelType *to = row.data();
            for (int x = 0; x < width; ++x) {
                const uint32_t c = line[x] & 0xFFFFFFu;
                if (colours[size_t(last)] != c)
                    last = int(std::find(colours.begin(), colours.end(), c) - colours.begin());
                // Widens one pixel to zoom equal bytes, which memset can do because an index is a
                // single byte. The finished row is then written zoom times to stretch it
                // downwards.
                std::memset(to, last, size_t(zoom));
                to += zoom;
            }
            for (int k = 0; ok && k < zoom; ++k)
                ok = EGifPutLine(gif, row.data(), zoomedWidth) == GIF_OK;
        }
    }
    // Must be read before the close below, which frees gif.
    if (!ok)
        code = gif->Error;
    int closeCode = 0;
    // Closing writes the trailer, so it must succeed too.
    if (EGifCloseFile(gif, &closeCode) != GIF_OK && ok) {
        ok = false;
        code = closeCode;
    }
    if (!ok && !out.failed && reason)
        *reason = gifReason(code);
    return ok && !out.failed;
}

bool WriteAnimatedGif(const QString &path, const AnimationSettings &a, const QByteArray &snapshot,
                      const std::array<uint32_t, 16> &palette, int zoom, QString *error)
{
    // A refused animation is reported before any file is made.
    if (const QString refused = refusal(a, std::max(zoom, 1)); !refused.isEmpty()) {
        failWith(path, refused, error);
        return false;
    }
    return WriteEncodedSafely(
        path,
        [&](const SafeSink &sink, QString *reason) { return EncodeAnimatedGif(a, snapshot, palette, zoom, sink, reason); },
        error);
}
