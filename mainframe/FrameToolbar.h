// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame's toolbar: the frame's own command actions in six groups the user can show
// or hide (File, Editing, Drawing, Snapshot, Animation and the coordinate display), each
// group behind its separator, and the two coordinate readouts at the right end.

#include "mainframe/Commands.h"

#include <QToolBar>
#include <array>
#include <cstdint>
#include <optional>

class CommandTable;
class QLabel;
class QToolButton;

class FrameToolbar : public QToolBar {
    Q_OBJECT
public:
    FrameToolbar(const CommandTable &commands, QWidget *parent);

    // The place of a toolbar entry: a command's button, or the separator that opens a group.
    struct Entry {
        QAction *holder;         // the toolbar's own action that shows or hides the entry
        QToolButton *button;     // null for a separator
        std::optional<Command> command;
        int group;               // 1 to 5
    };
    const QList<Entry> &Entries() const { return m_entries; }
    QToolButton *ButtonFor(Command command) const;

    // Shows each group whose flag (index 1 to 6) is not 0; 6 is the coordinate display.
    void ApplyGroups(const std::array<int16_t, 7> &groups);

    // The coordinate display: the position readout (0) and the net size readout (1).
    QWidget *picCoords() const { return m_picCoords; }
    QLabel *lblCoords(int index) const { return m_lblCoords[index]; }
    QLabel *imgCoords(int index) const { return m_imgCoords[index]; }
    // Writes x,y into readout index (0 or 1), each number in its shortest plain form.
    void ShowCoords(int index, double x, double y);
    // Keeps the coordinate display at the right end, 2715 twips from the frame's right edge
    // where the buttons leave room for it, behind the extension button where they do not.
    void PlaceCoordinates();

private:
    void buildCoordinateDisplay();

    QList<Entry> m_entries;
    QWidget *m_picCoords = nullptr;
    QAction *m_coordsHolder = nullptr;
    QWidget *m_coordsGap = nullptr;
    QAction *m_coordsGapHolder = nullptr;
    QLabel *m_lblCoords[2] = {};
    QLabel *m_imgCoords[2] = {};
};
