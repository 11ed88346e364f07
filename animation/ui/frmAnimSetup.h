// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modal dialog in which the user defines or changes an animation. It reads and writes
// only SharedAnimSettings: filled from there when it opens, written back when confirmed.

#include "animation/SetupValidation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

class FrameServices;

class frmAnimSetup : public QDialog {
    Q_OBJECT
public:
    // frame: whose status bar shows the prompts and who parents the dialog; may be null.
    explicit frmAnimSetup(FrameServices *frame = nullptr);

    // Shows a fresh dialog modally, prefilled from SharedAnimSettings; true when the user
    // confirmed (SharedAnimSettings then holds the new settings).
    static bool GetAnimSettings(FrameServices *frame = nullptr);

    void GlobalToScreen();
    void ScreenToGlobal();
    bool ValidateSettings();
    void SelectSnapshotFile();
    void cmdSetup_Click(int index);
    // Escape and the close box act as Cancel.
    void reject() override;

    bool Result() const { return m_result; }

    // ---- Controls ----------------------------------------------------------
    QTabWidget *SSTab1() const { return m_tab; }
    QLineEdit *txtAnimSetup(int index) const { return m_txt[index]; } // 0..7
    QPlainTextEdit *txtNotes() const { return m_notes; }              // txtAnimSetup(8)
    QComboBox *cboAnimSetup(int index) const { return m_cbo[index]; }
    QCheckBox *chkAnimSetup(int index) const { return index == 0 ? m_chk : nullptr; }
    QLabel *lblColour(int index) const { return m_lblColour[index]; }
    QPushButton *cmdSetup(int index) const { return m_cmd[index]; }    // 0, 1, 2, 4
    // The attribute lblColour(0) holds in its tag.
    int AttributeTag() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FrameServices *m_frame = nullptr;
    void buildSettingsTab();
    void buildButtons();
    void placeLabel(const QString &text, int fieldLeft, int top, int width);
    QLineEdit *addTextBox(int index, const char *tag, int maxLength, int left, int top, int width);
    QPushButton *addPictureButton(int index, const char *tag, const char *icon, int left, int top);
    void setAttribute(int attribute);
    void txtAnimSetup_LostFocus(int index);
    void gotFocus(QObject *control);
    void SSTab1_Click(int tab);
    void Form_Activate();
    QWidget *fieldControl(SetupField field) const;

    QTabWidget *m_tab = nullptr;
    QLineEdit *m_txt[8] = {};
    QPlainTextEdit *m_notes = nullptr;
    QComboBox *m_cbo[2] = {};
    QCheckBox *m_chk = nullptr;
    QLabel *m_lblColour[2] = {};
    QPushButton *m_cmd[5] = {};
    QList<QWidget *> m_settingsControls; // shown only on the "Settings" tab
    QList<QLabel *> m_labels;
    QLabel *m_notesLabel = nullptr;
    bool m_result = false;
    bool m_activated = false;
    // The snapshot is read as the memory it decodes to: as SharedAnimSettings had it, then as
    // the last check found the named file.
    bool m_memory = false;
};
