// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the frame may ask of a document window (a snapshot or an animation window). The frame
// pulls everything its commands show from the active one, and asks again whenever a window
// says its state has changed; no window tells the frame which commands to enable.

#include <QWidget>

class QUndoStack;

// The kinds of document window the frame holds.
enum class DocumentKind { None, Snapshot, Animation };

class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual DocumentKind Kind() const = 0;
    // Launched and not yet closed: the window counts among the open documents.
    bool IsOpen() const { return m_open; }

    // ---- What the commands show ---------------------------------------------------------
    // The history Undo and Redo take; null for a window without one.
    virtual QUndoStack *UndoStack() const { return nullptr; }
    // A selection the selection commands (Cut, Copy, Delete, Export selection) act on.
    virtual bool HasSelection() const { return false; }
    // The display mode the Snapshot menu ticks, -1 for none.
    virtual int DisplayMode() const { return -1; }
    virtual bool UpsideDown() const { return false; }
    virtual bool ScreenColours() const { return false; }
    // A comparison with another file is on: Next and Previous difference step through it.
    virtual bool Comparing() const { return false; }

    // ---- What the frame asks of every window -----------------------------------------------
    // Asks about unsaved changes (saving on Yes); true when the window may close. The close
    // that follows does not ask again unless WithdrawClose is called first.
    virtual bool AgreeToClose() = 0;
    virtual void WithdrawClose() = 0;
    // Draws again, as after a palette change.
    virtual void ReShow() = 0;
    // View > Zoom: index 1 to 5.
    virtual void ApplyZoom(int index) = 0;

signals:
    // Anything the frame shows of the window may have changed: it asks again.
    void stateChanged();

protected:
    void SetOpen(bool open)
    {
        if (m_open == open)
            return;
        m_open = open;
        emit stateChanged();
    }

private:
    bool m_open = false;
};
