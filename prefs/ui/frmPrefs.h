// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal preferences dialog: general switches, the defaults of a new snapshot window,
// the navigation steps and the palette editor, edited here and stored into g_Config by Okay.

#include "help/HelpIds.h"
#include "renderer/vyrLayout.h"

#include <QDialog>
#include <array>
#include <cstdint>

class FrameServices;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

class frmPrefs : public QDialog {
    Q_OBJECT
public:
    explicit frmPrefs(QWidget *parent = nullptr);

    // ---- Controls --------------------------------------------------------------
    QTabWidget *SSTab1() const { return m_tab; }
    QLabel *imgTab(int index) const { return m_imgTab[index]; }
    QLabel *lblHeader(int index) const { return m_lblHeader[index]; }
    QCheckBox *chkGeneral(int index) const { return m_chkGeneral[index]; }
    QLineEdit *txtDefault(int index) const { return m_txtDefault[index]; }
    QRadioButton *optMode(int index) const { return m_optMode[index]; }
    QRadioButton *optSmall(int index) const { return m_optSmall[index]; }
    QRadioButton *optLarge(int index) const { return m_optLarge[index]; }
    // 0 "OKAY", 1 "CANCEL", 2 "POPUP", 4 "ATTRIBUTE"; there is no 3.
    QPushButton *cmdPrefs(int index) const { return m_cmdPrefs[index]; }
    QScrollBar *scrCol(int index) const { return m_scrCol[index]; }
    QLabel *lblCol(int index) const { return m_lblCol[index]; }
    QLabel *lblPalette(int index) const { return m_lblPalette[index]; }
    QWidget *shpMarker() const { return m_shpMarker; }
    QMenu *menu_palettetop() const { return m_menuPalette; }
    QAction *menu_palette(int index) const { return m_menuItems[index]; }

    // ---- Palette tab state -----------------------------------------------------
    int16_t SelectedEntry() const { return m_selectedEntry; }
    // The working colour of patch index (red + 256 * green + 65536 * blue).
    uint32_t PatchColour(int index) const { return m_patches[index]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTabs();
    void buildGeneralTab(QWidget *page);
    void buildDefaultsTab(QWidget *page);
    void buildNavigationTab(QWidget *page);
    void buildPaletteTab(QWidget *page);
    QWidget *addPage(int index, const QString &caption, HelpId help, const QString &icon, const QString &header);

    void ConfigToScreen();
    void ScreenToConfig();
    bool ValidatePrefs();
    void PaletteToScreen();
    void ScreenToPalette();
    void SpreadPalette(int first, int last);
    void SetPatchColour(int index, uint32_t colour);

    void cmdPrefs_Click(int index);
    void optMode_Click(int index);
    void SSTab1_Click(int index);
    void lblPalette_Click(int index);
    void scrCol_Change(int index);
    void menu_palette_Click(int index);
    void txtDefault_LostFocus(int index);

    QTabWidget *m_tab = nullptr;
    QLabel *m_imgTab[4] = {};
    QLabel *m_lblHeader[4] = {};
    QCheckBox *m_chkGeneral[2] = {};
    QLineEdit *m_txtDefault[5] = {};
    QRadioButton *m_optMode[vyr::ModeCount] = {};
    QRadioButton *m_optSmall[4] = {};
    QRadioButton *m_optLarge[4] = {};
    QPushButton *m_cmdPrefs[5] = {};
    QScrollBar *m_scrCol[3] = {};
    QLabel *m_lblCol[3] = {};
    QLabel *m_lblPalette[16] = {};
    QWidget *m_shpMarker = nullptr;
    QMenu *m_menuPalette = nullptr;
    QAction *m_menuItems[5] = {};

    std::array<uint32_t, 16> m_patches{};
    int16_t m_selectedEntry = 0;
    bool m_updating = false;
};

// The Preferences command: a fresh dialog shown modally, then every open snapshot and
// animation window redrawn, whichever button closed it.
void ShowPreferences(FrameServices *frame);
// Redraws every open snapshot and animation window, so a changed palette shows at once.
void RedrawDocumentWindows(FrameServices *frame);
