// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory map beside the address bar: the whole file top to bottom, each row a slice of it
// coloured by what its bytes look like (empty, text, graphics, other), with the part in view
// marked. It is mapped a slice at a time from a timer, so a big file never holds up the
// window, and mapped again after edits, at most once a second. A click goes there.

#include "search/MemoryMap.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SnapshotDocument;
struct DocumentChange;

class MemoryMapStrip : public QWidget {
    Q_OBJECT
public:
    MemoryMapStrip(SnapshotDocument &doc, QWidget *parent);
    ~MemoryMapStrip() override;

    // Maps the file again from its start; what was shown stays until the new map passes it.
    void Restart();
    bool Done() const;
    int64_t Mapped() const;

    // What row r shows: none until its slice of the file has been mapped once.
    std::optional<BlockClass> RowClass(int row) const;
    // The offset a click on row r goes to: the start of its slice.
    int64_t OffsetOfRow(int row) const;
    // The rows that mark the part of the file in view, first and last.
    std::pair<int, int> RowsInView() const;

    static QColor ColourOf(BlockClass c);
    static const QColor NotMappedYet;

    // A click (or a drag) on the strip: the offset to show.
    std::function<void(int64_t offset)> jumped;

    // The longest a timer's turn maps before it lets the events run.
    static constexpr int TurnMs = 8;
    // How soon after an edit the file is mapped again.
    static constexpr int RemapDelayMs = 1000;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Turn();
    void FinishRows();
    void ResetRows();
    void OnDocumentChanged(const DocumentChange &change);
    void JumpTo(int y);
    int Rows() const { return std::max(1, height()); }
    int RowOf(int64_t address) const;
    // Row r's slice [first, end) of the file.
    std::pair<int64_t, int64_t> SliceOf(int row) const;

    SnapshotDocument &m_doc;
    std::unique_ptr<MemoryMapper> m_mapper;
    const uint8_t *m_base = nullptr; // the bytes the mapper reads
    int64_t m_length = 0;
    // Rows [0, m_finalRows) are mapped; beyond them the last map's rows show, if any.
    std::vector<int8_t> m_rows;
    std::vector<int8_t> m_previous;
    int m_finalRows = 0;
    QTimer m_turns;
    QTimer m_remap;
};
