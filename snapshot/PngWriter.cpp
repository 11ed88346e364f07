// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/PngWriter.h"

#include "app/SafeFile.h"

#include <QDir>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
// PNG allows 2^31 - 1; a picture side above that is refused before anything is written.
constexpr qint64 MaxSide = std::numeric_limits<int32_t>::max();
// The palette key of every transparent pixel: above every 24-bit colour.
constexpr uint32_t TransparentKey = 0x1000000u;
// Zooms up to this expand a packed row through a table of 256 x zoom bytes.
constexpr int TableZoom = 256;

struct Job;
using FillRow = void (*)(Job &job, int y);

// What the libpng callbacks share. Plain data: a long jump out of libpng skips no destructor.
struct Job {
    const ByteSink *sink = nullptr;
    bool sinkFailed = false;
    char message[200] = {};

    int width = 0; // the picture at 1:1
    int height = 0;
    int zoom = 1;

    // The palette keys (colours, and TransparentKey first when any pixel is transparent), in
    // order of first appearance; overflow: more than 256, the pixels are written as they are.
    uint32_t keys[256] = {};
    int count = 0;
    bool overflow = false;
    uint32_t transparentColour = 0; // the colour of the first transparent pixel
    bool anyTransparent = false;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_PALETTE;

    // The picture: 32-bit pixels or the bits of two colours, each with optional transparency.
    const PixelRows *pixels = nullptr;
    const TwoColourPicture *twoColours = nullptr;
    const BitRows *transparent = nullptr;
    FillRow fill = nullptr;
    int lastIndex = 0;    // the pixel path's last palette index
    uint32_t lastInk = 0; // the bits path's last colour pair and its indices
    uint32_t lastPaper = 0;
    int inkIndex = -1;
    int paperIndex = -1;

    png_bytep packed = nullptr; // one 1:1 row: packed indices, or RGB / RGBA bytes
    size_t packedBytes = 0;
    png_bytep row = nullptr;    // the row magnified across
    const uint8_t *expand = nullptr; // 256 x zoom bytes: each packed byte magnified, or null
};

void writeData(png_structp png, png_bytep data, size_t length)
{
    Job *job = static_cast<Job *>(png_get_io_ptr(png));
    if (!job->sinkFailed && !(*job->sink)(reinterpret_cast<const char *>(data), qint64(length)))
        job->sinkFailed = true;
}

void flushData(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp message)
{
    Job *job = static_cast<Job *>(png_get_error_ptr(png));
    std::strncpy(job->message, message ? message : "unknown error", sizeof job->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

bool bitOf(const uint8_t *row, int x)
{
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// ---- The palette -------------------------------------------------------------------------

int findKey(const Job &job, uint32_t key)
{
    int i = 0;
    while (i < job.count && job.keys[i] != key)
        ++i;
    return i;
}

// Counts key in; false once there are more than 256.
bool appear(Job &job, uint32_t key)
{
    if (findKey(job, key) < job.count)
        return true;
    if (job.count == 256) {
        job.overflow = true;
        return false;
    }
    job.keys[job.count++] = key;
    return true;
}

// The distinct keys of the pixels, up to 256. Pictures hold runs of one colour, so the last
// one found is tried first.
void collectPixelKeys(Job &job)
{
    const PixelRows &p = *job.pixels;
    int last = -1;
    for (int y = 0; y < job.height; ++y) {
        const uint32_t *line = p.pixels + qsizetype(y) * p.stride;
        const uint8_t *clear = job.transparent ? job.transparent->Row(y) : nullptr;
        for (int x = 0; x < job.width; ++x) {
            uint32_t c = line[x] & 0xFFFFFFu;
            if (clear && bitOf(clear, x)) {
                if (!job.anyTransparent)
                    job.transparentColour = c;
                job.anyTransparent = true;
                c = TransparentKey;
            }
            if (last >= 0 && job.keys[last] == c)
                continue;
            if (!appear(job, c))
                return;
            last = findKey(job, c);
        }
    }
}

// The same from the bits, a byte at a time: within a byte the class whose first pixel lies
// furthest left comes first.
void collectBitKeys(Job &job)
{
    const TwoColourPicture &pic = *job.twoColours;
    const bool cells = pic.cellColumns > 0 && pic.cellRows > 0;
    // With one pair of colours every key there can be is soon known.
    const int possible = cells ? 256 : (job.transparent ? 1 : 0) + ((pic.ink & 0xFFFFFFu) == (pic.paper & 0xFFFFFFu) ? 1 : 2);
    const size_t stride = pic.graphic.stride;
    const uint8_t lastValid = uint8_t(0xFF00u >> (((job.width - 1) & 7) + 1));
    bool first = true;
    uint8_t lastG = 0, lastT = 0;
    uint32_t lastInk = 0, lastPaper = 0;
    for (int y = 0; y < job.height && job.count < possible; ++y) {
        const uint8_t *g = pic.graphic.Row(y);
        const uint8_t *t = job.transparent ? job.transparent->Row(y) : nullptr;
        for (size_t xb = 0; xb < stride; ++xb) {
            const uint8_t gb = g[xb], tb = t ? t[xb] : 0;
            const uint32_t ink = pic.InkAt(int(xb), y) & 0xFFFFFFu, paper = pic.PaperAt(int(xb), y) & 0xFFFFFFu;
            const bool lastByte = xb + 1 == stride;
            if (!first && !lastByte && gb == lastG && tb == lastT && ink == lastInk && paper == lastPaper)
                continue;
            first = false;
            lastG = gb;
            lastT = tb;
            lastInk = ink;
            lastPaper = paper;
            const uint8_t valid = lastByte ? lastValid : 0xFF;
            struct Class {
                uint8_t bits;
                uint32_t key;
            } classes[3] = {{uint8_t(tb & valid), TransparentKey},
                            {uint8_t(gb & ~tb & valid), ink},
                            {uint8_t(~gb & ~tb & valid), paper}};
            // The classes are disjoint, so the one with the higher first bit is the larger.
            std::sort(std::begin(classes), std::end(classes),
                      [](const Class &a, const Class &b) { return a.bits > b.bits; });
            for (const Class &c : classes) {
                if (!c.bits)
                    break;
                if (c.key == TransparentKey && !job.anyTransparent) {
                    // The first transparent pixel keeps its own colour in the palette.
                    uint8_t top = 0x80;
                    while (!(c.bits & top))
                        top = uint8_t(top >> 1);
                    job.anyTransparent = true;
                    job.transparentColour = gb & top ? ink : paper;
                }
                appear(job, c.key);
            }
        }
    }
}

// The transparent entry goes first, so the tRNS chunk is one byte; the others keep their order.
void finishPalette(Job &job)
{
    const int t = findKey(job, TransparentKey);
    if (!job.overflow && t < job.count)
        std::rotate(job.keys, job.keys + t, job.keys + t + 1);
    if (job.overflow) {
        // The scan stopped early: any transparent pixel at all needs the alpha channel.
        const bool alpha = job.transparent && job.transparent->Any();
        job.colourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        job.bitDepth = 8;
        return;
    }
    job.colourType = PNG_COLOR_TYPE_PALETTE;
    job.bitDepth = job.count <= 2 ? 1 : job.count <= 4 ? 2 : job.count <= 16 ? 4 : 8;
}

int indexOf(const Job &job, uint32_t key, int &last)
{
    if (job.keys[last] == key)
        return last;
    const int i = findKey(job, key);
    last = i < job.count ? i : 0;
    return last;
}

// ---- Rows --------------------------------------------------------------------------------

// One row of 32-bit pixels as palette indices or as the colours themselves.
void fillFromPixels(Job &job, int y)
{
    const PixelRows &p = *job.pixels;
    const uint32_t *line = p.pixels + qsizetype(y) * p.stride;
    const uint8_t *clear = job.transparent ? job.transparent->Row(y) : nullptr;
    png_bytep out = job.packed;
    if (job.colourType != PNG_COLOR_TYPE_PALETTE) {
        const bool alpha = job.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
        for (int x = 0; x < job.width; ++x) {
            const uint32_t c = line[x];
            *out++ = png_byte(c >> 16);
            *out++ = png_byte(c >> 8);
            *out++ = png_byte(c);
            if (alpha)
                *out++ = clear && bitOf(clear, x) ? 0 : 255;
        }
        return;
    }
    const auto keyAt = [&](int x) { return clear && bitOf(clear, x) ? TransparentKey : line[x] & 0xFFFFFFu; };
    if (job.bitDepth == 8) {
        for (int x = 0; x < job.width; ++x)
            out[x] = png_byte(indexOf(job, keyAt(x), job.lastIndex));
        return;
    }
    // 1, 2 or 4 bits: pixels fill each byte from its top bits, the last byte padded with 0.
    const int depth = job.bitDepth;
    unsigned acc = 0;
    int filled = 0;
    for (int x = 0; x < job.width; ++x) {
        acc = (acc << depth) | unsigned(indexOf(job, keyAt(x), job.lastIndex));
        filled += depth;
        if (filled == 8) {
            *out++ = png_byte(acc);
            acc = 0;
            filled = 0;
        }
    }
    if (filled > 0)
        *out = png_byte(acc << (8 - filled));
}

// Bit j (7 the leftmost pixel) of a byte moved to bit depth x j: the 8 pixels of one byte of
// bits as 8 indices of depth bits whose lowest bit is that pixel's bit.
struct Spreads {
    std::array<uint64_t, 256> of[4]; // depth 1, 2, 4, 8
    Spreads()
    {
        for (int d = 0; d < 4; ++d)
            for (unsigned v = 0; v < 256; ++v) {
                uint64_t s = 0;
                for (int j = 0; j < 8; ++j)
                    if ((v >> j) & 1)
                        s |= uint64_t(1) << ((1 << d) * j);
                of[d][v] = s;
            }
    }
};
const Spreads &SpreadTables()
{
    static const Spreads tables;
    return tables;
}

// One row of two-colour bits as palette indices, a byte (8 pixels) at a time: each of the
// three kinds of pixel (transparent, ink, paper) takes its index bit plane by bit plane.
void fillFromBits(Job &job, int y)
{
    const TwoColourPicture &pic = *job.twoColours;
    const uint8_t *g = pic.graphic.Row(y);
    const uint8_t *t = job.transparent ? job.transparent->Row(y) : nullptr;
    const int depth = job.bitDepth;
    const int depthSlot = depth == 1 ? 0 : depth == 2 ? 1 : depth == 4 ? 2 : 3;
    const std::array<uint64_t, 256> &spread = SpreadTables().of[depthSlot];
    const size_t stride = pic.graphic.stride;
    const uint8_t lastValid = uint8_t(0xFF00u >> (((job.width - 1) & 7) + 1));
    png_bytep out = job.packed;
    if (depth == 1 && (pic.cellColumns <= 0 || pic.cellRows <= 0)) {
        // The usual case, one pair of colours in a 1-bit file: each byte of bits as it is,
        // inverted, or cleared, by which colours have index 1.
        if (job.inkIndex < 0) {
            job.inkIndex = findKey(job, pic.ink & 0xFFFFFFu) % std::max(job.count, 1);
            job.paperIndex = findKey(job, pic.paper & 0xFFFFFFu) % std::max(job.count, 1);
        }
        const uint8_t inkOne = job.inkIndex ? 0xFF : 0x00, paperOne = job.paperIndex ? 0xFF : 0x00;
        for (size_t xb = 0; xb < stride; ++xb) {
            const uint8_t tb = t ? t[xb] : 0;
            out[xb] = uint8_t(((g[xb] & inkOne) | (~g[xb] & paperOne)) & ~tb);
        }
        out[stride - 1] &= lastValid;
        return;
    }
    for (size_t xb = 0; xb < stride; ++xb) {
        const uint32_t ink = pic.InkAt(int(xb), y) & 0xFFFFFFu, paper = pic.PaperAt(int(xb), y) & 0xFFFFFFu;
        if (job.inkIndex < 0 || ink != job.lastInk || paper != job.lastPaper) {
            job.lastInk = ink;
            job.lastPaper = paper;
            // A colour no pixel shows has no entry; its bits are all 0, so any index does.
            job.inkIndex = findKey(job, ink) % std::max(job.count, 1);
            job.paperIndex = findKey(job, paper) % std::max(job.count, 1);
        }
        const uint8_t valid = xb + 1 == stride ? lastValid : 0xFF;
        const uint8_t tb = t ? uint8_t(t[xb] & valid) : 0;
        const uint8_t inkBits = uint8_t(g[xb] & ~tb & valid);
        const uint8_t paperBits = uint8_t(~g[xb] & ~tb & valid);
        uint64_t v = 0;
        // The transparent entry is index 0: it sets no plane.
        for (int plane = 0; plane < depth; ++plane) {
            const uint8_t bits = uint8_t(((job.inkIndex >> plane) & 1 ? inkBits : 0)
                                         | ((job.paperIndex >> plane) & 1 ? paperBits : 0));
            v |= spread[bits] << plane;
        }
        for (int k = depth - 1; k >= 0; --k) // big-endian: the leftmost pixels first
            *out++ = png_byte(v >> (8 * k));
    }
    // Whole bytes of bits give whole bytes of indices; the row ends where the pixels do.
}

// Each pixel of a packed row of depth bits repeated zoom times into out.
void expandPixels(const uint8_t *packed, int pixels, int depth, int zoom, uint8_t *out)
{
    const unsigned mask = (1u << depth) - 1;
    unsigned acc = 0;
    int filled = 0;
    for (int x = 0; x < pixels; ++x) {
        const int bit = x * depth;
        const unsigned index = (packed[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
        for (int k = 0; k < zoom; ++k) {
            acc = (acc << depth) | index;
            filled += depth;
            if (filled == 8) {
                *out++ = uint8_t(acc);
                acc = 0;
                filled = 0;
            }
        }
    }
    if (filled > 0)
        *out = uint8_t(acc << (8 - filled));
}

// job.packed magnified across into job.row.
void magnifyRow(Job &job)
{
    const int zoom = job.zoom;
    if (job.colourType != PNG_COLOR_TYPE_PALETTE) {
        const int bytes = job.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
        png_bytep out = job.row;
        for (int x = 0; x < job.width; ++x)
            for (int k = 0; k < zoom; ++k, out += bytes)
                std::memcpy(out, job.packed + size_t(x) * size_t(bytes), size_t(bytes));
        return;
    }
    if (!job.expand) {
        expandPixels(job.packed, job.width, job.bitDepth, zoom, job.row);
        return;
    }
    // A packed byte holds 8 / depth pixels, which magnified fill exactly zoom bytes.
    png_bytep out = job.row;
    for (size_t i = 0; i < job.packedBytes; ++i, out += zoom)
        std::memcpy(out, job.expand + size_t(job.packed[i]) * size_t(zoom), size_t(zoom));
}

// Everything libpng can jump out of. Only plain locals here, none changed after setjmp.
bool encodeRows(png_structp png, png_infop info, Job &job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &job, writeData, flushData);
    const png_uint_32 width = png_uint_32(qint64(job.width) * job.zoom);
    const png_uint_32 height = png_uint_32(qint64(job.height) * job.zoom);
    png_set_IHDR(png, info, width, height, job.bitDepth, job.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < job.count; ++i) {
            const uint32_t c = job.keys[i] == TransparentKey ? job.transparentColour : job.keys[i];
            palette[i].red = png_byte(c >> 16);
            palette[i].green = png_byte(c >> 8);
            palette[i].blue = png_byte(c);
        }
        png_set_PLTE(png, info, palette, job.count);
        if (job.count > 0 && job.keys[0] == TransparentKey) {
            png_byte alpha[1] = {0};
            png_set_tRNS(png, info, alpha, 1, nullptr);
        }
        // Palette pictures gain nothing from filters; leaving them out halves the time.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER); // 96 dots per inch, as the bitmap
    // One step below zlib's default: a third faster on sparse graphics, files 0.3% larger.
    png_set_compression_level(png, 5);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < job.height && !job.sinkFailed; ++y) {
        job.fill(job, y);
        if (job.zoom > 1)
            magnifyRow(job);
        for (int k = 0; k < job.zoom && !job.sinkFailed; ++k)
            png_write_row(png, job.row);
    }
    if (job.sinkFailed)
        return false;
    png_write_end(png, info);
    return !job.sinkFailed;
}

void say(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// The refusals that come before any byte: no picture, too large, transparency of another size.
bool refused(int width, int height, int zoom, const BitRows &transparent, QString *reason)
{
    if (width <= 0 || height <= 0) {
        say(reason, QStringLiteral("there is no picture to save"));
        return true;
    }
    if (qint64(width) * zoom > MaxSide || qint64(height) * zoom > MaxSide) {
        say(reason, QStringLiteral("the picture is too large for a PNG file"));
        return true;
    }
    if (!transparent.IsNull() && (transparent.width != width || transparent.height != height)) {
        say(reason, QStringLiteral("the transparency does not fit the picture"));
        return true;
    }
    return false;
}

// Sizes the rows, then hands the job to libpng.
bool encode(Job &job, QString *reason)
{
    const int zoom = job.zoom;
    const qint64 zoomedWidth = qint64(job.width) * zoom;
    const bool palette = job.colourType == PNG_COLOR_TYPE_PALETTE;
    const int pixelBytes = job.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    job.packedBytes = palette ? size_t((qint64(job.width) * job.bitDepth + 7) / 8) : size_t(job.width) * size_t(pixelBytes);
    // The bits path writes whole bytes of 8 pixels, and the table magnifies whole packed bytes.
    const size_t packedRoom = palette ? size_t((qint64(job.width) + 7) / 8) * size_t(job.bitDepth) : job.packedBytes;
    const size_t rowBytes = palette ? std::max(size_t((zoomedWidth * job.bitDepth + 7) / 8), job.packedBytes * size_t(zoom))
                                    : size_t(zoomedWidth) * size_t(pixelBytes);
    std::vector<png_byte> packed, row, expand;
    try {
        packed.assign(packedRoom, 0);
        if (zoom > 1)
            row.assign(rowBytes, 0);
        if (palette && zoom > 1 && zoom <= TableZoom) {
            expand.assign(size_t(256) * size_t(zoom), 0);
            for (unsigned v = 0; v < 256; ++v) {
                const uint8_t byte = uint8_t(v);
                expandPixels(&byte, 8 / job.bitDepth, job.bitDepth, zoom, expand.data() + size_t(v) * size_t(zoom));
            }
        }
    } catch (const std::bad_alloc &) {
        say(reason, QStringLiteral("there is not enough memory to write it"));
        return false;
    }
    job.packed = packed.data();
    job.row = zoom > 1 ? row.data() : packed.data();
    job.expand = expand.empty() ? nullptr : expand.data();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        say(reason, QStringLiteral("there is not enough memory to write it"));
        return false;
    }
    const bool ok = encodeRows(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok && !job.sinkFailed)
        say(reason, QStringLiteral("the picture could not be encoded: %1").arg(QString::fromLocal8Bit(job.message)));
    return ok;
}

void failWith(const QString &path, const QString &reason, QString *error)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}
} // namespace

bool EncodeViewPng(const PixelRows &picture, const BitRows &transparent, int zoom, const ByteSink &sink, QString *reason)
{
    if (reason)
        reason->clear();
    zoom = std::max(zoom, 1);
    if (!picture.pixels || picture.stride < picture.width) {
        say(reason, QStringLiteral("there is no picture to save"));
        return false;
    }
    if (refused(picture.width, picture.height, zoom, transparent, reason))
        return false;
    auto job = std::make_unique<Job>();
    job->sink = &sink;
    job->width = picture.width;
    job->height = picture.height;
    job->zoom = zoom;
    job->pixels = &picture;
    job->transparent = transparent.IsNull() ? nullptr : &transparent;
    job->fill = fillFromPixels;
    collectPixelKeys(*job);
    finishPalette(*job);
    return encode(*job, reason);
}

bool EncodeViewPng(const PixelRows &picture, int zoom, const ByteSink &sink, QString *reason)
{
    return EncodeViewPng(picture, BitRows(), zoom, sink, reason);
}

bool EncodeTwoColourPng(const TwoColourPicture &picture, const BitRows &transparent, int zoom, const ByteSink &sink,
                        QString *reason)
{
    if (reason)
        reason->clear();
    zoom = std::max(zoom, 1);
    const BitRows &g = picture.graphic;
    if (refused(g.IsNull() ? 0 : g.width, g.height, zoom, transparent, reason))
        return false;
    const size_t cells = size_t(std::max(picture.cellColumns, 0)) * size_t(std::max(picture.cellRows, 0));
    if (picture.cellInk.size() < cells || picture.cellPaper.size() < cells) {
        say(reason, QStringLiteral("there is no picture to save"));
        return false;
    }
    auto job = std::make_unique<Job>();
    job->sink = &sink;
    job->width = g.width;
    job->height = g.height;
    job->zoom = zoom;
    job->twoColours = &picture;
    job->transparent = transparent.IsNull() ? nullptr : &transparent;
    job->fill = fillFromBits;
    collectBitKeys(*job);
    finishPalette(*job);
    return encode(*job, reason);
}

bool EncodeViewPng(const ViewState &view, const uint8_t *buffer, int attribute, const std::array<uint32_t, 16> &palette,
                   const TransparencyChoice &transparency, const ByteSink &sink, QString *reason)
{
    if (reason)
        reason->clear();
    const TransparentPicture picture = ViewTransparentPicture(view, buffer, attribute, palette, transparency);
    if (!picture.ok()) {
        say(reason, QString::fromStdString(picture.error));
        return false;
    }
    return EncodeTwoColourPng(picture.picture, picture.transparent, view.ZoomFactor(), sink, reason);
}

bool WriteViewPng(const QString &path, const PixelRows &picture, const BitRows &transparent, int zoom, QString *error)
{
    // A refused picture is reported before any file is made.
    QString reason;
    if (!picture.pixels || refused(picture.width, picture.height, std::max(zoom, 1), transparent, &reason)) {
        failWith(path, reason.isEmpty() ? QStringLiteral("there is no picture to save") : reason, error);
        return false;
    }
    return WriteEncodedSafely(
        path,
        [&](const SafeSink &sink, QString *why) { return EncodeViewPng(picture, transparent, zoom, sink, why); },
        error);
}

bool WriteViewPng(const QString &path, const PixelRows &picture, int zoom, QString *error)
{
    return WriteViewPng(path, picture, BitRows(), zoom, error);
}

bool WriteViewPng(const QString &path, const ViewState &view, const uint8_t *buffer, int attribute,
                  const std::array<uint32_t, 16> &palette, const TransparencyChoice &transparency, QString *error)
{
    if (const std::string refusal = TransparencyRefusal(view, transparency); !refusal.empty()) {
        failWith(path, QString::fromStdString(refusal), error);
        return false;
    }
    if (PictureSize(view).isEmpty()) {
        failWith(path, QStringLiteral("there is no picture to save"), error);
        return false;
    }
    return WriteEncodedSafely(
        path,
        [&](const SafeSink &sink, QString *why) {
            return EncodeViewPng(view, buffer, attribute, palette, transparency, sink, why);
        },
        error);
}

QString PictureFileFilter()
{
    return QStringLiteral("Bitmap Files (*.BMP)|*.BMP|PNG image (*.png)|*.png|All files (*.*)|*.*");
}

bool IsPngName(const QString &path)
{
    return path.trimmed().endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}
