// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/NavigationRules.h"

#include "renderer/vyrLayout.h"

#include "app/NumberReading.h"
#include "app/Program.h"

#include <algorithm>
#include <cmath>

namespace Navigation {

// Works out the numbers behind a view's controls, with every limit applied here rather than by the
// caller. Box text passes through BoxNumber before CheckOffset or CheckRange compares it, and
// ScrollOffset gets its distance from ScrollStep. ThumbTop and DragThumb map offset to pixels and
// back, both rounding down. Nothing is remembered between calls, so the file length or view is
// passed in each time. Sums and products are made in 64 bits and narrowed after limiting.
void SpinnerTables::Fill(int32_t fileLength)
{
    ValueMin = {0, vyr::SpinnerWidths.min, vyr::SpinnerLines.min, vyr::ViewColumns.min};
    ValueMax = {fileLength - 1, vyr::SpinnerWidths.max, vyr::SpinnerLines.max, vyr::ViewColumns.max};
    ValueStep = {1, vyr::SpinnerStep, vyr::SpinnerStep, 1};
}

int32_t SpinnerStep(int64_t value, int direction, int32_t min, int32_t max, int32_t step)
{
    // A step that would pass the bound lands on it: with min 8 and step 8, down from 10 gives 8,
    // not 2.
    if (direction < 0)
        return value - step < min ? min : int32_t(value - step);
    if (direction > 0)
        return value + step > max ? max : int32_t(value + step);
    // Direction 0 takes no step and ignores min and max; the value is only made to fit 32 bits.
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t BoxNumber(const QString &text)
{
    const double v = ReadNumber(text);
    // Infinity and NaN have no integer value, so they must be caught before the rounding.
    if (!std::isfinite(v))
        return 0;
    return std::clamp<int64_t>(RoundHalfEven(v), INT32_MIN, INT32_MAX);
}

BoxValue CheckOffset(const QString &text, int32_t fileLength)
{
    BoxValue r;
    r.value = BoxNumber(text);
    if (r.value > int64_t(fileLength) - 1) {
        r.fault = QStringLiteral("Offset must be between 0 and %1!").arg(int64_t(fileLength) - 1);
        r.value = int64_t(fileLength) - 1;
    }
    return r;
}

// "<what> must be between <min> and <max>!" when the text is out of range.
static BoxValue CheckRange(const QString &text, vyr::ValueRange range, const QString &what)
{
    BoxValue r;
    // A blank box counts as 1 here, not as BoxNumber's 0, and is then checked like typed text.
    r.value = text.trimmed().isEmpty() ? 1 : BoxNumber(text);
    if (!range.Holds(r.value)) {
        r.fault = QStringLiteral("%1 must be between %2 and %3!").arg(what).arg(range.min).arg(range.max);
        r.value = r.value < range.min ? range.min : range.max;
    }
    return r;
}

BoxValue CheckLines(const QString &text)
{
    return CheckRange(text, vyr::ViewLines, QStringLiteral("Lines"));
}

BoxValue CheckColumns(const QString &text)
{
    return CheckRange(text, vyr::ViewColumns, QStringLiteral("Columns"));
}

int16_t TextModeLines(int16_t lines)
{
    return int16_t(vyr::LinesInMode(vyr::TextMode::Description, lines));
}

bool PictureFits(const ViewState &view)
{
    const QSize size = ZoomedPictureSize(view);
    return size.width() <= MaxPictureSide && size.height() <= MaxPictureSide;
}

QString PictureTooLargeMessage()
{
    return QStringLiteral("The picture would be larger than %1 pixels across or down, so this change is not applied.")
        .arg(MaxPictureSide);
}

int64_t ScrollStep(int d, int16_t viewWidth, int16_t viewLines, int16_t smallChange, int16_t largeChange)
{
    // Kept fractional until the end: width 100 is 12.5 bytes, so two lines move 25, where rounding
    // first would give 24 or 26.
    const double bytesPerLine = viewWidth / 8.0;
    if (d == -1 || d == 1)
        return RoundHalfEven(bytesPerLine * smallChange);
    if (d == -2 || d == 2) {
        // A divisor the preferences never store would be 0 here: a whole page then.
        const int divisor = largeChange > 0 ? largeChange : 1;
        // A page is rounded to whole lines first, then to bytes: 192 lines with divisor 4 make 48
        // lines, which at width 256 is 1536 bytes.
        const int64_t lines = RoundHalfEven(double(viewLines) / divisor);
        return RoundHalfEven(double(lines) * bytesPerLine);
    }
    return 0;
}

int32_t ScrollOffset(int32_t offset, int d, int16_t viewWidth, int16_t viewLines, int16_t smallChange,
                     int16_t largeChange, int32_t fileLength)
{
    if (d < -2 || d > 2 || d == 0)
        return offset;
    const int64_t step = ScrollStep(d, viewWidth, viewLines, smallChange, largeChange);
    // The 64-bit sum cannot wrap near the 32-bit limit. In a 100-byte file, offset 90 plus 32
    // stops at 99.
    if (d > 0)
        return int32_t(std::min<int64_t>(int64_t(offset) + step, int64_t(fileLength) - 1));
    return int32_t(std::max<int64_t>(int64_t(offset) - step, 0));
}

int ThumbTop(int32_t offset, int32_t fileLength, const ThumbTrack &track)
{
    const int range = track.Range();
    // A bar too short to move the thumb, or an empty file, which would divide by zero below.
    if (range <= 0 || fileLength <= 0)
        return track.TopMost();
    // offset / (fileLength / range), in whole numbers so large files lose nothing.
    const int64_t down = int64_t(std::max<int32_t>(offset, 0)) * range / fileLength;
    // Offset 500 of 1000 with a range of 200 goes 100 pixels down. The cap keeps an offset beyond
    // the file at BottomMost.
    return track.TopMost() + int(std::min<int64_t>(down, range));
}

ThumbDrag DragThumb(int wantedTop, int32_t fileLength, const ThumbTrack &track)
{
    ThumbDrag r;
    const int range = track.Range();
    // Testing the range here also keeps the division further down from dividing by zero.
    if (wantedTop < track.TopMost() || range <= 0) {
        r.top = track.TopMost();
        r.offset = 0;
        return r;
    }
    if (wantedTop > track.BottomMost()) {
        r.top = track.BottomMost();
        r.offset = fileLength - 1;
        return r;
    }
    // The wanted top is kept, not recomputed by ThumbTop: with 1000 bytes over 300 pixels, pixel 1
    // gives offset 3, which maps back to pixel 0.
    r.top = wantedTop;
    const int64_t off = int64_t(wantedTop - track.TopMost()) * fileLength / range;
    // At BottomMost the quotient is fileLength itself, one past the last byte.
    r.offset = int32_t(std::min<int64_t>(off, int64_t(fileLength) - 1));
    return r;
}

std::array<int, 4> PanelWidths(int barWidth)
{
    const int bytes = Px(2117), zoom = Px(794), attribute = Px(1058);
    const int first = barWidth - bytes - zoom - attribute;
    if (first >= Px(2117))
        return {first, bytes, zoom, attribute};
    // Too narrow for all four at their widths (a window at its least size): the zoom and
    // attribute panels, which take clicks, stay whole; the path (its tooltip holds all of it)
    // gives way first, down to a stub, then the size.
    const int stub = Px(600);
    const int room = std::max(0, barWidth - zoom - attribute);
    // The lower bound never exceeds room, so the size panel's width cannot go negative. With bytes
    // 141 and stub 40 pixels, room 150 gives 40 and 110; room 30 gives 30 and 0.
    const int path = std::clamp(room - bytes, std::min(stub, room), Px(2117));
    return {path, room - path, zoom, attribute};
}

int PanelAt(const std::array<int, 4> &widths, int x)
{
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        const int right = left + widths[size_t(i)];
        // With a first panel 100 wide, x = 0 and x = 100 hit nothing and 101 is panel 2.
        if (x > left && x < right)
            return i + 1;
        left = right;
    }
    return 0;
}

int16_t ZoomAfterPanelClick(int16_t zoomIndex, int button)
{
    if (button == 1 && zoomIndex < vyr::ZoomIndices.max)
        return int16_t(zoomIndex + 1);
    if (button == 2 && zoomIndex > vyr::ZoomIndices.min)
        return int16_t(zoomIndex - 1);
    return zoomIndex;
}

} // namespace Navigation
