// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small modal dialog after a sprite sheet's name is chosen: how the frames are laid out
// (an animation's frames a row, or the size of the frames a picture is cut into) and which
// pixels are transparent.

#include "editing/ui/TransparencyOptions.h"
#include "help/HelpIds.h"

#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <memory>
#include <optional>

struct SheetOptions {
    int columns = 0; // an animation's frames a row
    int frameWidth = 0; // a cut picture's frames, at 1:1
    int frameHeight = 0;
    TransparencyChoice transparency;
};

class frmSheetOptions : public QDialog {
    Q_OBJECT
public:
    // An animation's sheet of frames frames: Columns, all in one row at first.
    static std::unique_ptr<frmSheetOptions> ForAnimation(int frames, bool maskAllowed, QWidget *parent = nullptr);
    // A picture of width x height pixels cut into frames: the whole width and 16 lines at first.
    static std::unique_ptr<frmSheetOptions> ForPicture(int width, int height, bool maskAllowed, QWidget *parent = nullptr);

    // Shows the dialog modally; the options, or nothing when the user cancelled.
    std::optional<SheetOptions> Ask();
    SheetOptions Options() const;
    // Okay: a frame size that does not divide the picture is refused with the reason, and the
    // dialog stays open.
    void cmdOkay_Click();

    TransparencyOptions *Transparency() const { return m_transparency; }
    QSpinBox *spnColumns() const { return m_columns; }
    QSpinBox *spnFrameWidth() const { return m_frameWidth; }
    QSpinBox *spnFrameHeight() const { return m_frameHeight; }
    QPushButton *cmdOptions(int index) const { return m_cmd[index]; } // 0 Okay, 1 Cancel

private:
    frmSheetOptions(bool maskAllowed, QWidget *parent);
    QSpinBox *addNumber(const char *name, const QString &caption, int most, int value, HelpId help);
    void finish();

    QWidget *m_fields = nullptr;
    TransparencyOptions *m_transparency = nullptr;
    QSpinBox *m_columns = nullptr;
    QSpinBox *m_frameWidth = nullptr;
    QSpinBox *m_frameHeight = nullptr;
    QPushButton *m_cmd[2] = {};
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};
