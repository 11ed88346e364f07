// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find window: a small non-modal window over the main frame that looks for hex bytes,
// text or the selection in the active snapshot window, and moves its view to each hit.

#include "search/FindInView.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmSnapshot;

class FrameServices;

class frmFind : public QDialog {
    Q_OBJECT
public:
    // frame: whose status bar and Edit menu the window reports to; it parents the window.
    explicit frmFind(FrameServices *frame);

    // The one find window of the run, made on first use over the main frame.
    static frmFind &Instance(FrameServices *frame);
    // Edit > Find...: shows the window with the pattern selected for typing.
    void ShowFind();
    // Find next (forward) or Find previous in w. Before anything was looked for (an empty
    // hex or text box) it shows the window instead.
    void FindAgain(frmSnapshot *w, bool forward);

    // ---- Controls ----------------------------------------------------------------------
    QRadioButton *optKind(int i) const { return m_optKind[i]; } // 0 hex, 1 text, 2 the selection
    QLineEdit *txtPattern() const { return m_txtPattern; }
    QCheckBox *chkBit7() const { return m_chkBit7; }
    QPushButton *cmdFind(int i) const { return m_cmdFind[i]; } // 0 next, 1 previous, 2 close

private:
    FrameServices *m_frame = nullptr;
    void cmdFind_Click(int index);
    void optKind_Click();
    FindKind Kind() const;

    QRadioButton *m_optKind[3] = {};
    QLineEdit *m_txtPattern = nullptr;
    QCheckBox *m_chkBit7 = nullptr;
    QPushButton *m_cmdFind[3] = {};
    bool m_placed = false;
};

// Snapshot > Guess width: sets w's Width box to the likeliest sprite width of the bytes
// from its offset and shows the runners-up in the status bar.
void GuessWidthCommand(frmSnapshot *w);
