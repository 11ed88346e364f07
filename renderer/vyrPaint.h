// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing a view through the kernels: which lines and bytes reach the surface, the bytes cut
// by an edge, and the runs of whole bytes handed to the kernels in batches. zxShowMem and
// zxShowMemCells both draw through it and differ only in where each byte's colours come from.

#include "renderer/vyrSurface.h"
#include "renderer/vyrColour.h"
#include "renderer/vyrKernels.h"
#include "renderer/vyrLayout.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace vyr {

struct Target {
    uint32_t *pixels;
    int64_t width; // surface pixels of a row
    int64_t height;
    int64_t stride;
};

// One ink and paper for the whole picture (the colours policy Paint takes).
struct OneColour {
    static constexpr int PairStep = 0; // one pair serves every byte
    InkPaper colours;
    uint64_t pair;
    uint8_t cell = 0; // every byte's index into the one pair

    explicit OneColour(InkPaper c) : colours(c), pair(ColourPair(c.ink, c.paper)) {}
    // The picture byte columns [fromXb, toXb] and view lines [fromLine, toLine] that will be drawn.
    void prepare(int64_t, int64_t, int32_t, int32_t) {}
    // The view lines around `line` that have the same colours.
    LineGroup group(int32_t) const { return {0, INT32_MAX}; }
    // The view lines around `line` over which the cells of each group of eight lines lie
    // `advance` further on than those of the group before.
    LineGroup steadyRows(int32_t, int64_t &advance) const
    {
        advance = 0;
        return {0, INT32_MAX};
    }
    // Whether forLine(line) lays out other colours, over those that spans handed out so far point to.
    bool changesAt(int32_t) const { return false; }
    void forLine(int32_t) {}
    // Byte column xb's cell (an index into pairs()) and the cells after it, one a byte column.
    const uint8_t *cellsAt(int64_t) const { return &cell; }
    const uint64_t *pairs() const { return &pair; }
    InkPaper at(int64_t) const { return colours; }
};

// The 1:1 picture pixels [from, to) of one byte, one by one (bytes cut by a column edge, a
// fractional width or the surface edge), clipped to the zoomed picture pixels [left, right);
// row is the surface row, whose first pixel is picture pixel left.
template <int32_t Z>
void PaintPixels(uint32_t *row, int64_t left, int64_t right, uint8_t byte, int64_t from, int64_t to, uint32_t ink,
                 uint32_t paper)
{
    for (int64_t p = from; p < to; ++p) {
        const int64_t a = std::max(p * Z, left);
        const int64_t b = std::min(p * Z + Z, right);
        if (a < b)
            std::fill(row + (a - left), row + (b - left), (byte >> (7 - (p & 7))) & 1 ? ink : paper);
    }
}

// The bytes k of a run base, base + step, ... (count of them) that lie in the buffer: [first, end).
struct InsideRun {
    int64_t first, end;
};
inline InsideRun InsideOf(const Layout &v, int64_t base, int64_t step, int64_t count)
{
    const int64_t n = v.length;
    int64_t first = 0, end = count;
    if (step > 0) {
        first = base >= 0 ? 0 : (-base + step - 1) / step;
        end = base >= n ? 0 : std::min(count, (n - 1 - base) / step + 1);
    } else if (step < 0) {
        first = base < n ? 0 : (base - (n - 1) - step - 1) / -step;
        end = base < 0 ? 0 : std::min(count, base / -step + 1);
    } else if (!HasByte(v, base)) {
        end = 0;
    }
    first = std::min(first, count);
    return {first, std::max(first, end)};
}

// Zero bytes, read instead of the bytes a view has outside the buffer (they show as paper).
alignas(64) inline constexpr uint8_t NoBytes[4096] = {};

// Whole-byte runs waiting for their kernel, kept apart by step, so that a layout whose lines
// alternate between two steps (Zigzag) still hands over long batches.
class SpanBatches {
public:
    SpanBatches(const RunsKernel (&kernels)[StepKindCount], int64_t stride, bool stream)
        : kernels_(kernels), stride_(stride), stream_(stream)
    {
    }
    SpanBatches(const SpanBatches &) = delete;
    SpanBatches &operator=(const SpanBatches &) = delete;
    ~SpanBatches() { flush(); }

    // Inlined, and given the fields rather than a Span: a span built on the stack and read back
    // at once waits for its stores behind the picture's, which leave the cache slowly.
    [[gnu::always_inline]] void add(int64_t step, const uint8_t *src, uint32_t *at, const uint8_t *cells,
                                    const uint64_t *pairs, int64_t count, int64_t rows, int64_t lines,
                                    int64_t srcAdvance, int64_t atAdvance, int64_t groups, int64_t srcGroupAdvance,
                                    int64_t atGroupAdvance, int64_t cellsGroupAdvance)
    {
        Batch &b = batches_[0].n == 0 || batches_[0].step == step ? batches_[0] : second(step);
        b.step = step;
        Span &span = b.spans[b.n++];
        span.src = src;
        span.at = at;
        span.cells = cells;
        span.pairs = pairs;
        span.count = count;
        span.rows = rows;
        span.lines = lines;
        span.srcAdvance = srcAdvance;
        span.atAdvance = atAdvance;
        span.groups = groups;
        span.srcGroupAdvance = srcGroupAdvance;
        span.atGroupAdvance = atGroupAdvance;
        span.cellsGroupAdvance = cellsGroupAdvance;
        if (b.n == Batch::Size)
            send(b);
    }
    // A span whose bytes do not outlive the call (gathered one by one into a scratch buffer).
    void now(const Span &span) { kernels_[StepOne](&span, 1, 1, stride_, stream_); }
    void flush()
    {
        for (Batch &b : batches_)
            if (b.n > 0)
                send(b);
    }

private:
    struct Batch {
        static constexpr int Size = 64;
        int64_t step = 0;
        int n = 0;
        Span spans[Size];
    };
    // The batch for a second step; a third one sends it off first.
    Batch &second(int64_t step)
    {
        Batch &b = batches_[1];
        if (b.n > 0 && b.step != step)
            send(b);
        return b;
    }
    void send(Batch &b)
    {
        kernels_[StepKindOf(b.step)](b.spans, b.n, b.step, stride_, stream_);
        b.n = 0;
    }

    const RunsKernel (&kernels_)[StepKindCount];
    int64_t stride_;
    bool stream_;
    Batch batches_[2];
};

// Draws the zoomed picture pixels [left, left + width) x [top, top + height) into the surface.
// Every byte comes from the mode's Address. Where the address grows by the same step from byte
// to byte (as the mode's steadyAt says for the width) the step is taken from two of its results;
// where it also grows evenly from line to line and from group to group of lines (the mode's
// Lines and Groups), a whole such block goes to the kernel as one span, bounds-checked at its
// corners. What lies beyond the picture is outsidePaper.
template <class M, int32_t Z, class C>
void Paint(const Target &t, const Layout &view, const uint8_t *buffer, bool upsideDown, C &colours,
           uint32_t outsidePaper, int64_t left, int64_t top)
{
    const KernelOps &ops = Ops();
    const int64_t limit = StreamingFrom();
    const bool stream = limit >= 0 && t.width * t.height * int64_t(sizeof(uint32_t)) >= limit;
    const Layout v = view; // a copy no store can alias, kept in registers by the line loop
    const int64_t stride = t.stride;

    const int64_t w = v.width;
    const int64_t pictureWidth = v.pictureWidth() * Z;
    const int64_t pictureHeight = v.pictureHeight() * Z;
    const int64_t right = std::min(left + t.width, pictureWidth);
    const int64_t shownWidth = std::max<int64_t>(right - left, 0);
    const int64_t shownHeight = std::max<int64_t>(std::min(t.height, pictureHeight - top), 0);
    const bool steady = M::Description.steadyAt(v.width);

    // The part of each column that reaches [left, right): the same on every line.
    struct Part {
        int32_t c;
        bool edges;                   // some shown byte is cut by the column's or the surface's edge
        int64_t x0, x1;               // the column's 1:1 pixels
        int64_t firstXb, lastXb;      // picture byte columns with a pixel shown
        int64_t wholeFrom, wholeTo;   // those whose eight pixels all lie in the column and are shown
        int64_t count;                // wholeTo - wholeFrom
        int64_t at;                   // where byte wholeFrom starts in a surface row
    };
    std::vector<Part> parts;
    if (shownWidth > 0 && shownHeight > 0) {
        const int64_t firstPixel = left / Z;
        const int64_t endPixel = (right + Z - 1) / Z;
        for (int64_t c = std::min<int64_t>(firstPixel / w, v.columns); c < v.columns && c * w < endPixel; ++c) {
            Part p;
            p.c = int32_t(c);
            p.x0 = c * w;
            p.x1 = p.x0 + w;
            p.firstXb = std::max(p.x0, firstPixel) >> 3;
            p.lastXb = (std::min(p.x1, endPixel) - 1) >> 3;
            p.wholeFrom = std::max((p.x0 + 7) >> 3, (left + 8 * Z - 1) / (8 * Z));
            p.wholeTo = std::max(p.wholeFrom, std::min(p.x1 >> 3, right / (8 * Z)));
            p.count = p.wholeTo - p.wholeFrom;
            p.at = 8 * Z * p.wholeFrom - left;
            p.edges = p.firstXb < p.wholeFrom || p.lastXb >= p.wholeTo;
            parts.push_back(p);
        }
        const int64_t firstShown = top / Z, lastShown = (top + shownHeight - 1) / Z;
        const auto lineOf = [&](int64_t shown) { return int32_t(upsideDown ? v.lines - 1 - shown : shown); };
        colours.prepare((left / Z) >> 3, ((right - 1) / Z) >> 3, std::min(lineOf(firstShown), lineOf(lastShown)),
                        std::max(lineOf(firstShown), lineOf(lastShown)));
    }

    SpanBatches batches(ops.runs[ZoomSlot(Z)][C::PairStep], stride, stream);
    std::vector<uint8_t> gathered;
    constexpr int32_t P = M::LinePeriod;
    const int32_t dir = upsideDown ? -1 : 1; // the view line's change from one surface line to the next
    const int64_t lineRows = Z * stride;     // pixels from one view line's first row to the next's
    constexpr int64_t BandBytes = 64 << 10;
    const int64_t bandLines = std::max<int64_t>(1, BandBytes / (lineRows * int64_t(sizeof(uint32_t))));

    // The bytes cut by an edge, pixel by pixel, and whole bytes that are not one steady run
    // inside the buffer, byte by byte: kept out of the line loop, which they seldom reach.
    const auto edges = [&](const Part &p, int32_t line, uint32_t *row, int64_t rows) __attribute__((noinline)) {
        auto partial = [&](int64_t xb) {
            const uint8_t byte = ByteAt(v, buffer, ByteAddressIn<M>(v, p.c, line, xb));
            const InkPaper ip = colours.at(xb);
            for (int64_t r = 0; r < rows; ++r)
                PaintPixels<Z>(row + r * stride, left, right, byte, std::max(8 * xb, p.x0), std::min(8 * xb + 8, p.x1),
                               ip.ink, ip.paper);
        };
        for (int64_t xb = p.firstXb; xb < std::min(p.wholeFrom, p.lastXb + 1); ++xb)
            partial(xb);
        for (int64_t xb = std::max(p.wholeTo, p.firstXb); xb <= p.lastXb; ++xb)
            partial(xb);
    };
    const auto gather = [&](const Part &p, int32_t line, uint32_t *row, int64_t rows, const uint8_t *cells)
                            __attribute__((noinline)) {
        gathered.resize(size_t(p.count));
        for (int64_t k = 0; k < p.count; ++k)
            gathered[size_t(k)] = ByteAt(v, buffer, ByteAddressIn<M>(v, p.c, line, p.wholeFrom + k));
        const Span span{gathered.data(), row + p.at, cells, colours.pairs(), p.count, rows, 1, 0, 0, 1, 0, 0, 0};
        batches.now(span);
    };
    // Part p's whole bytes on `lines` view lines from `line` on, P lines apart, and on the same
    // lines of the `groups` - 1 groups of `size` lines that follow: one span when the line
    // groups (the caller keeps to them) have all their bytes in the buffer, else line by line.
    const auto run = [&](const Part &p, int32_t line, int64_t lines, uint32_t *row, int64_t rows, int64_t groups,
                         int64_t size, int64_t cellsGroupAdvance) {
        const int64_t base = ByteAddressIn<M>(v, p.c, line, p.wholeFrom);
        const int64_t step = ByteAddressIn<M>(v, p.c, line, p.wholeFrom + 1) - base;
        const int64_t advance = lines > 1 ? ByteAddressIn<M>(v, p.c, line + dir * P, p.wholeFrom) - base : 0;
        const int64_t groupAdvance =
            groups > 1 ? ByteAddressIn<M>(v, p.c, line + int32_t(dir * size), p.wholeFrom) - base : 0;
        const int64_t along = step * (p.count - 1);
        const int64_t down = advance * (lines - 1);
        const int64_t across = groupAdvance * (groups - 1);
        const uint8_t *cells = colours.cellsAt(p.wholeFrom);
        // The addresses are even in every direction, so the corners bound them all.
        const auto inside = [&](int64_t b) { return HasByte(v, b) && HasByte(v, b + along); };
        if (steady && inside(base) && inside(base + down) && inside(base + across) && inside(base + down + across)) {
            batches.add(step, buffer + base, row + p.at, cells, colours.pairs(), p.count, rows, lines, advance,
                        P * lineRows, groups, groupAdvance, size * lineRows, cellsGroupAdvance);
            return;
        }
        // No byte in the buffer at all: zeros, that is paper in the cells' colours.
        const int64_t corners[] = {base, base + along, base + down, base + down + along, base + across,
                                   base + across + along, base + down + across, base + down + across + along};
        if (steady && p.count <= int64_t(sizeof NoBytes)
            && (*std::max_element(std::begin(corners), std::end(corners)) < 0
                || *std::min_element(std::begin(corners), std::end(corners)) >= v.length)) {
            batches.add(1, NoBytes, row + p.at, cells, colours.pairs(), p.count, rows, lines, 0, P * lineRows, groups, 0,
                        size * lineRows, cellsGroupAdvance);
            return;
        }
        for (int64_t g = 0; g < groups; ++g)
            for (int64_t j = 0; j < lines; ++j) {
                const int32_t l = line + int32_t(g * size + j * P) * dir;
                uint32_t *r = row + (g * size + j * P) * lineRows + p.at;
                const uint8_t *c = cells + g * cellsGroupAdvance;
                if (!steady) {
                    gather(p, l, r - p.at, rows, c);
                    continue;
                }
                // The bytes in the buffer as a run, those before and after it as zeros.
                const int64_t b = ByteAddressIn<M>(v, p.c, l, p.wholeFrom);
                const InsideRun in = InsideOf(v, b, step, p.count);
                const auto zeros = [&](int64_t from, int64_t to) {
                    for (int64_t k = from; k < to; k += int64_t(sizeof NoBytes)) {
                        const int64_t n = std::min<int64_t>(to - k, sizeof NoBytes);
                        batches.add(1, NoBytes, r + 8 * Z * k, c + C::PairStep * k, colours.pairs(), n, rows, 1, 0, 0,
                                    1, 0, 0, 0);
                    }
                };
                zeros(0, in.first);
                if (in.end > in.first)
                    batches.add(step, buffer + b + step * in.first, r + 8 * Z * in.first, c + C::PairStep * in.first,
                                colours.pairs(), in.end - in.first, rows, 1, 0, 0, 1, 0, 0, 0);
                zeros(in.end, p.count);
            }
    };

    int64_t y = 0;
    while (y < shownHeight) {
        const int64_t shownLine = (top + y) / Z; // counted from the top of the picture
        const int32_t line = int32_t(upsideDown ? v.lines - 1 - shownLine : shownLine);
        const int64_t rows = std::min<int64_t>(Z - (top + y) % Z, t.height - y);
        // The lines that follow in the same line group and colours, each with all its rows on
        // the surface, are painted together; so are the groups after them where the layout
        // repeats its groups. Several columns go down together, a band of rows at a time, so
        // that the picture is still written from top to bottom and not once down every column.
        int64_t lines = 1, groups = 1, size = 1, cellsGroupAdvance = 0;
        if (rows == Z && !parts.empty()) {
            const int64_t wholeLines = (shownHeight - y) / Z;
            const auto ahead = [&](LineGroup g) -> int64_t { return upsideDown ? int64_t(line) - g.first + 1 : int64_t(g.last) - line + 1; };
            const LineGroup g = M::Lines(v, line);
            lines = std::max<int64_t>(1, std::min({ahead(g), ahead(colours.group(line)), wholeLines, bandLines}));
            size = g.last - g.first + 1;
            if constexpr (requires { M::Groups(v, line); }) {
                const LineGroup same = colours.group(line);
                // Only a whole group repeats, and cells only by rows of eight lines.
                if (lines == size && same.first <= g.first && same.last >= g.last && (C::PairStep == 0 || size == 8)) {
                    const LineGroup repeat = M::Groups(v, line);
                    const LineGroup alike = colours.steadyRows(line, cellsGroupAdvance);
                    const LineGroup both{std::max(repeat.first, alike.first), std::min(repeat.last, alike.last)};
                    groups = std::max<int64_t>(1, std::min(ahead(both), std::min(wholeLines, bandLines)) / size);
                    cellsGroupAdvance *= dir;
                }
            }
        }
        uint32_t *row = t.pixels + y * stride;
        if (colours.changesAt(line))
            batches.flush();
        colours.forLine(line);
        const int64_t painted = lines == 1 && groups == 1 ? rows : lines * groups * Z;
        bool anyEdges = false;
        for (const Part &p : parts) {
            anyEdges |= p.edges;
            if (p.count == 0)
                continue;
            for (int32_t phase = 0; phase < std::min<int64_t>(P, lines); ++phase)
                run(p, line + phase * dir, (lines - phase + P - 1) / P, row + phase * lineRows, rows, groups, size,
                    cellsGroupAdvance);
        }
        if (anyEdges)
            for (int64_t j = 0; j < painted / rows; ++j) {
                const int32_t l = line + int32_t(j) * dir;
                if (colours.changesAt(l))
                    batches.flush();
                colours.forLine(l);
                for (const Part &p : parts)
                    if (p.edges)
                        edges(p, l, row + j * lineRows, rows);
            }
        if (shownWidth < t.width)
            for (int64_t r = 0; r < painted; ++r)
                ops.fill(row + r * stride + shownWidth, t.width - shownWidth, outsidePaper, stream);
        y += painted;
    }
    batches.flush();
    for (; y < t.height; ++y)
        ops.fill(t.pixels + y * stride, t.width, outsidePaper, stream);
    if (stream)
        ops.fence();
}

// Paint for the view's mode and zoom (1, 2, 4, 8 or 16).
template <class C>
void PaintView(const Target &t, const Layout &v, const uint8_t *buffer, int32_t zoom, bool upsideDown, C &colours,
               uint32_t outsidePaper, int64_t left, int64_t top)
{
    AllModes::With(v.mode, [&](auto mode) {
        using M = decltype(mode);
        switch (zoom) {
        case 2: Paint<M, 2>(t, v, buffer, upsideDown, colours, outsidePaper, left, top); break;
        case 4: Paint<M, 4>(t, v, buffer, upsideDown, colours, outsidePaper, left, top); break;
        case 8: Paint<M, 8>(t, v, buffer, upsideDown, colours, outsidePaper, left, top); break;
        case 16: Paint<M, 16>(t, v, buffer, upsideDown, colours, outsidePaper, left, top); break;
        default: Paint<M, 1>(t, v, buffer, upsideDown, colours, outsidePaper, left, top); break;
        }
    });
}

// A drawing call as zxShowMemAt and zxShowMemCellsAt take it: the call's checks, its view at
// its zoom, and paper for a view that names none. makeColours(attribute's colours) gives the
// colours policy.
template <class MakeColours>
void PaintCall(zxSurface *hdc, const uint8_t *buffer, int32_t offset, int32_t length, int32_t width, int32_t lines,
               int32_t columns, int32_t viewFlags, int32_t attribute, const uint32_t *palette, int64_t left,
               int64_t top, MakeColours makeColours)
{
    if (!hdc || !hdc->pixels || !palette || hdc->width <= 0 || hdc->height <= 0 || hdc->stride < hdc->width
        || left < 0 || top < 0)
        return;
    const Target target{hdc->pixels, hdc->width, hdc->height, hdc->stride};
    const InkPaper outside = InkPaperOf(attribute, palette);
    const int32_t zoom = ZoomFactorOf((viewFlags >> 4) & 7);
    const bool upsideDown = (viewFlags & 128) != 0;
    const Layout v = MakeLayout(viewFlags & 15, offset, buffer ? length : 0, width, lines, columns);
    if (!v.valid) {
        for (int64_t y = 0; y < target.height; ++y)
            std::fill_n(target.pixels + y * target.stride, target.width, outside.paper);
        return;
    }
    auto colours = makeColours(outside);
    PaintView(target, v, buffer, zoom, upsideDown, colours, outside.paper, left, top);
}

} // namespace vyr
