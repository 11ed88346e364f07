// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The navigation panel of a snapshot window: the four value boxes with their captions and
// spinners, the address bar with its thumb, and the Options button. Writing a box's text is
// the one way a view value is applied; the rules and messages are NavigationRules'. The
// boxes follow the document, so a change made elsewhere shows in them.

#include "snapshot/NavigationRules.h"

#include <QObject>

class FrameServices;
class MemoryMapStrip;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QScrollBar;
class QWidget;
class SnapshotDocument;
struct DocumentChange;

class NavigationPanel : public QObject {
    Q_OBJECT
public:
    // host: the window the controls sit in; frame: whose Snapshot menu Options pops up.
    NavigationPanel(SnapshotDocument &doc, QWidget *host, FrameServices *frame);

    QLabel *lblCaption(int i) const { return m_lblCaption[i]; }
    QLineEdit *txtValue(int i) const { return m_txtValue[i]; }
    QScrollBar *scrValue(int i) const { return m_scrValue[i]; }
    QScrollBar *scrAddr() const { return m_scrAddr; }
    QLineEdit *txtScroll() const { return m_txtScroll; }
    QPushButton *cmdScroll() const { return m_cmdScroll; }
    QPushButton *cmdOptions() const { return m_cmdOptions; }
    // The memory map beside the address bar.
    MemoryMapStrip *picMemoryMap() const { return m_memoryMap; }

    const Navigation::SpinnerTables &Tables() const { return m_tables; }
    // The spinners' limits for the file as loaded.
    void FillTables() { m_tables.Fill(FileLength()); }

    // Puts the view values into the boxes (each box applies what it is given).
    void ShowViewValues();
    // Writes a box's text; only a real change runs the box's change handler.
    void SetBoxText(int index, const QString &text);
    // Width and Lines as the mode allows them; Columns when the mode has no fixed columns.
    void EnableForMode(int16_t mode);
    // Places the controls right of a picture container of that size.
    void Layout(int containerWidth, int containerHeight);
    void PositionScrollThumb();

private:
    int32_t FileLength() const;
    // The boxes show the values in force, except the one being applied keeps what was typed.
    void OnDocumentChanged(const DocumentChange &change);
    bool eventFilter(QObject *watched, QEvent *event) override;

    void txtValue_Change(int index);
    bool txtValue_KeyPress(int index, QKeyEvent *event); // true: the key is discarded
    void txtValue_GotFocus(int index);
    void scrValue_Change(int index, int value);
    void scrAddr_Change(int d);
    void cmdScroll_MouseDown(QMouseEvent *event);
    void cmdScroll_MouseMove(QMouseEvent *event);
    void cmdScroll_MouseUp(QMouseEvent *event);
    void cmdOptions_Click();
    Navigation::ThumbTrack Track() const;

    SnapshotDocument &m_doc;
    FrameServices *m_frame;
    Navigation::SpinnerTables m_tables;
    int m_boxBeingApplied = -1; // the value box whose text is being applied
    int m_scrAddrTag = 0;       // the thumb's position when the bar last settled
    int m_grabPoint = 0;        // where in the thumb a drag took hold

    QLabel *m_lblCaption[4] = {};
    QLineEdit *m_txtValue[4] = {};
    QScrollBar *m_scrValue[4] = {};
    QScrollBar *m_scrAddr = nullptr;
    QLineEdit *m_txtScroll = nullptr;
    QPushButton *m_cmdScroll = nullptr;
    QPushButton *m_cmdOptions = nullptr;
    MemoryMapStrip *m_memoryMap = nullptr;
};
