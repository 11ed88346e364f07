// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small modal dialog after a PNG name is chosen for Export view or Export selection: which
// pixels of the file are transparent. None writes the file as it always was.

#include "editing/ui/TransparencyOptions.h"

#include <QDialog>
#include <QPushButton>
#include <optional>

class QHBoxLayout;

class frmPngOptions : public QDialog {
    Q_OBJECT
public:
    // maskAllowed: whether the view's mode keeps masks (Line masks, Byte masks).
    explicit frmPngOptions(bool maskAllowed, QWidget *parent = nullptr);

    // Shows a fresh dialog modally; the choice, or nothing when the user cancelled.
    static std::optional<TransparencyChoice> GetPngTransparency(bool maskAllowed, QWidget *parent = nullptr);

    TransparencyChoice Choice() const { return m_options->Choice(); }
    TransparencyOptions *Options() const { return m_options; }
    QPushButton *cmdOptions(int index) const { return m_cmd[index]; } // 0 Okay, 1 Cancel

private:
    TransparencyOptions *m_options = nullptr;
    QPushButton *m_cmd[2] = {};
};

// The Okay and Cancel buttons of the export option dialogs, in a row at the dialog's foot;
// Cancel rejects the dialog, Okay is the caller's.
QHBoxLayout *ExportDialogButtons(QDialog *dialog, QPushButton *(&buttons)[2]);
