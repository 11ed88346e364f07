// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/MemoryMapStrip.h"

#include "help/ui/HelpFilter.h"
#include "snapshot/SnapshotDocument.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

namespace {
// A turn maps this much at a time between looks at the clock.
constexpr int64_t StepBytes = 64 * 1024;
} // namespace

const QColor MemoryMapStrip::NotMappedYet(192, 192, 192);

QColor MemoryMapStrip::ColourOf(BlockClass c)
{
    switch (c) {
    case BlockClass::Empty:
        return QColor(64, 64, 64);
    case BlockClass::Text:
        return QColor(235, 190, 30);
    case BlockClass::Graphics:
        return QColor(40, 175, 70);
    // Other leaves the switch, so it shares the blue with any value outside the four classes.
    case BlockClass::Other:
        break;
    }
    return QColor(80, 120, 210);
}

MemoryMapStrip::MemoryMapStrip(SnapshotDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("picMemoryMap"));
    setToolTip(QStringLiteral("Memory map, the whole file from top to bottom: dark grey empty, yellow text, "
                              "green graphics, blue other; light grey not mapped yet. The frame marks what is "
                              "in view. Click to go there."));
    setCursor(Qt::PointingHandCursor);
    SetHelpId(this, HelpId::MemoryMap);
    // An interval of 0 fires as soon as the event loop has no other events waiting, so mapping
    // fills the gaps between them.
    m_turns.setInterval(0);
    connect(&m_turns, &QTimer::timeout, this, &MemoryMapStrip::Turn);
    m_remap.setSingleShot(true);
    m_remap.setInterval(RemapDelayMs);
    connect(&m_remap, &QTimer::timeout, this, &MemoryMapStrip::Restart);
    connect(&m_doc, &SnapshotDocument::changed, this, &MemoryMapStrip::OnDocumentChanged);
    Restart();
}

MemoryMapStrip::~MemoryMapStrip() = default;

// Sets a new mapper going at the file's first byte and does the first turn at once; the timer
// starts only if that turn didn't finish the file.
void MemoryMapStrip::Restart()
{
    // What shows now stays shown until the new map reaches it.
    if (m_rows.size() == size_t(Rows())) {
        if (m_previous.size() != m_rows.size())
            m_previous.assign(m_rows.size(), -1);
        // Only finished rows are saved. With 30 of 100 rows done, those 30 replace their old
        // entries and the other 70 keep the map before, so repeated restarts don't blank the lower
        // rows.
        std::copy(m_rows.begin(), m_rows.begin() + m_finalRows, m_previous.begin());
    }
    // Turn compares these two with the document and calls Restart when they differ, so they must
    // be set before Turn runs, or the two would call each other without end.
    m_base = m_doc.Bytes();
    m_length = m_doc.GetFileLength();
    m_mapper = std::make_unique<MemoryMapper>(m_base, m_length);
    m_rows.assign(size_t(Rows()), -1);
    m_finalRows = 0;
    Turn();
    if (!Done())
        m_turns.start();
}

bool MemoryMapStrip::Done() const
{
    return m_mapper && m_mapper->Done();
}

int64_t MemoryMapStrip::Mapped() const
{
    return m_mapper ? m_mapper->Mapped() : 0;
}

// Maps for about TurnMs, then colours the rows that are ready. An edit in place changes neither
// address nor length, so it passes the first test; m_remap takes care of that one.
void MemoryMapStrip::Turn()
{
    // A write may have moved the bytes: the map starts again on where they are now.
    if (m_doc.Bytes() != m_base || m_doc.GetFileLength() != m_length) {
        Restart();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // The step comes before the look at the clock, so each turn gets on by at least one step and
    // can overrun by the length of one.
    while (m_mapper->Step(StepBytes) && clock.elapsed() < TurnMs) {
    }
    FinishRows();
    if (Done()) {
        m_turns.stop();
        m_previous.clear();
    }
    update();
}

// A row starts at length * row / rows rounded up, the inverse of RowOf's rounding down. With 10
// bytes on 4 rows the slices are [0,3), [3,5), [5,8) and [8,10), and RowOf(3) is 12 / 10 = 1. An
// empty file gives {0, 0}.
std::pair<int64_t, int64_t> MemoryMapStrip::SliceOf(int row) const
{
    // The bytes RowOf puts on the row; a file shorter than the strip gives some rows one byte.
    const int64_t rows = Rows();
    auto start = [&](int64_t r) { return (m_length * r + rows - 1) / rows; };
    const int64_t first = std::min<int64_t>(std::max<int64_t>(0, m_length - 1), start(row));
    const int64_t end = std::min<int64_t>(m_length, std::max(first + 1, start(row + 1)));
    return {first, end};
}

int MemoryMapStrip::RowOf(int64_t address) const
{
    if (m_length <= 0)
        return 0;
    // An address at or past the end lands on the last row.
    return int(std::clamp<int64_t>(address * Rows() / m_length, 0, Rows() - 1));
}

void MemoryMapStrip::FinishRows()
{
    const std::vector<MapRun> &runs = m_mapper->Runs();
    const int64_t mapped = m_mapper->Mapped();
    while (m_finalRows < int(m_rows.size())) {
        const auto [first, end] = SliceOf(m_finalRows);
        // A slice mapped in part would show a colour that might still change, so the row waits;
        // once the mapper is done nothing holds it back.
        if (end > mapped && !m_mapper->Done())
            return;
        // The class that holds most of the slice's bytes.
        std::array<int64_t, 4> bytes{};
        // Finds the first run that starts after the slice does, then steps back to the one that
        // covers its start. This needs the runs in rising order of offset.
        auto it = std::upper_bound(runs.begin(), runs.end(), first,
                                   [](int64_t at, const MapRun &r) { return at < r.offset; });
        if (it != runs.begin())
            --it;
        // Adds the overlap of run and slice: for slice [100,200) and a run of 50 bytes at 80 it is
        // 130 - 100 = 30.
        for (; it != runs.end() && it->offset < end; ++it)
            bytes[size_t(it->kind)] += std::min(end, it->offset + it->length) - std::max(first, it->offset);
        const auto most = std::max_element(bytes.begin(), bytes.end());
        // On a tie the class with the lowest number wins, as max_element returns the first of
        // equals.
        m_rows[size_t(m_finalRows)] = *most > 0 ? int8_t(most - bytes.begin()) : int8_t(-1);
        ++m_finalRows;
    }
}

// Recolours for a new height from the runs found so far, without reading the file again. The
// previous rows are dropped because their indexes belong to the old height.
void MemoryMapStrip::ResetRows()
{
    m_previous.clear();
    m_rows.assign(size_t(Rows()), -1);
    m_finalRows = 0;
    if (m_mapper)
        FinishRows();
}

std::optional<BlockClass> MemoryMapStrip::RowClass(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return std::nullopt;
    const int8_t c = row < m_finalRows ? m_rows[size_t(row)]
                                       : (size_t(row) < m_previous.size() ? m_previous[size_t(row)] : int8_t(-1));
    if (c < 0)
        return std::nullopt;
    return BlockClass(c);
}

int64_t MemoryMapStrip::OffsetOfRow(int row) const
{
    // A drag can leave the strip, so y may be negative or below the last row; it is taken as the
    // nearest row.
    return std::clamp<int64_t>(SliceOf(std::clamp(row, 0, Rows() - 1)).first, 0, std::max<int64_t>(0, m_length - 1));
}

// The last row comes from the address of the picture's bottom right pixel. With no picture, or no
// address there, the view counts as its offset alone.
std::pair<int, int> MemoryMapStrip::RowsInView() const
{
    const ViewState v = m_doc.View();
    const QSize size = PictureSize(v);
    int64_t last = v.offset;
    if (!size.isEmpty())
        if (const auto high = AddressOfViewPixel(v, size.width() - 1, size.height() - 1))
            last = high->address;
    if (last < v.offset)
        last = std::min<int64_t>(m_length - 1, v.offset);
    return {RowOf(v.offset), RowOf(last)};
}

void MemoryMapStrip::OnDocumentChanged(const DocumentChange &change)
{
    // A running timer is left alone, so steady editing is mapped a second after its first change
    // and can't put the map off for ever.
    if (change.Has(DocumentChange::Bytes) && !m_remap.isActive())
        m_remap.start();
    if (change.Has(DocumentChange::View))
        update();
}

void MemoryMapStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A change of width alone keeps the rows, as slices depend on the height only.
    if (m_rows.size() != size_t(Rows()))
        ResetRows();
}

void MemoryMapStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    for (int row = 0; row < height(); ++row) {
        const auto c = RowClass(row);
        p.fillRect(QRect(0, row, w, 1), c ? ColourOf(*c) : NotMappedYet);
    }
    // The part in view: a white frame inside a black one, at least three rows high.
    auto [top, bottom] = RowsInView();
    if (bottom - top < 2) {
        // Near the bottom the frame moves up to stay whole: row 99 of 100 gives top 97 and bottom
        // 99.
        top = std::max(0, std::min(top, height() - 3));
        bottom = top + 2;
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, hence
    // the -1 on both.
    p.drawRect(QRect(0, top, w, bottom - top + 1).adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    if (w > 2 && bottom - top > 1)
        p.drawRect(QRect(1, top + 1, w - 2, bottom - top - 1).adjusted(0, 0, -1, -1));
}

void MemoryMapStrip::JumpTo(int y)
{
    if (jumped && m_length > 0)
        jumped(OffsetOfRow(y));
}

void MemoryMapStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        JumpTo(int(event->position().y()));
}

void MemoryMapStrip::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        JumpTo(int(event->position().y()));
}
