// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal attribute picker: eight colour patches (left click picks the ink, right click
// the paper), a Bright box and a preview, with Select and Cancel.

#include "editing/ColourChoice.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

class frmColours : public QDialog {
    Q_OBJECT
public:
    explicit frmColours(QWidget *parent = nullptr);

    // Shows a fresh picker modally, starting from iColour (-1 for none); the chosen
    // attribute, or -1 when the user cancelled or closed it any other way.
    static int16_t GetColour(int16_t iColour, QWidget *parent = nullptr);

    // Fills the dialog from iColour, as GetColour does before showing it.
    void Prepare(int16_t iColour);
    int16_t ChosenAttribute() const { return m_chosenAttribute; }
    const ColourChoice &Choice() const { return m_choice; }

    QLabel *lblColour(int index) const { return m_lblColour[index]; }
    QCheckBox *chkBright() const { return m_chkBright; }
    QPushButton *cmdColour(int index) const { return m_cmdColour[index]; }
    QTabWidget *tabColour() const { return m_tab; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void lblColour_MouseDown(int index, int button);
    void chkBright_Click();
    void cmdColour_Click(int index);
    void Form_Activate();
    void ShowPaletteColours(int bright);
    void ShowPreview();

    QTabWidget *m_tab = nullptr;
    QLabel *m_lblColour[9] = {};
    QCheckBox *m_chkBright = nullptr;
    QPushButton *m_cmdColour[2] = {};
    ColourChoice m_choice;
    int16_t m_chosenAttribute = -1;
};
