// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status bar of a snapshot window: the file's name, its size, the zoom and the attribute
// panels, the ink and paper swatches on the last, and the progress bar of a long job laid
// over the first. The name and the zoom follow the document.

#include <QObject>
#include <cstdint>
#include <functional>

class QLabel;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QWidget;
class SnapshotDocument;
struct DocumentChange;

class SnapshotStatusBar : public QObject {
    Q_OBJECT
public:
    // host: the window the bar runs along the bottom of.
    SnapshotStatusBar(SnapshotDocument &doc, QWidget *host);

    QWidget *sbrSnapshot() const { return m_sbrSnapshot; }
    QLabel *statusPanel(int panel) const { return m_panel[panel - 1]; } // 1..4
    QPushButton *cmdColour(int i) const { return m_cmdColour[i]; }
    QProgressBar *barProgress() const { return m_barProgress; }

    // Once the file is loaded: its name, its size and the zoom.
    void ShowFile();
    // The swatches in the attribute's ink and paper, their tags the colour numbers.
    void ShowAttribute(int16_t attribute);
    // The attribute the swatches show: their ink and paper with the document's bright bit.
    int16_t SwatchAttribute() const;
    // Lays the bar along the bottom of a host of that size.
    void Layout(int width, int height);

    // ---- Progress ------------------------------------------------------------------------
    // Shows or hides the bar, then lets pending events run (a save's progress steps do).
    void ShowProgress(bool Show);
    void SetProgress(int value);
    // Shows or hides the bar and runs nothing else: for a job that must not be interrupted.
    void PlaceProgress(bool Show);

    // A click on the zoom panel: the zoom index it asks for.
    std::function<void(int16_t zoomIndex)> zoomClicked;

signals:
    void swatchClicked(int index);

private:
    // The path panel: the name as it fits, and the whole path in its tip.
    void ShowPath();
    void OnDocumentChanged(const DocumentChange &change);
    QString StatusName() const; // panel 1: the name, and for a memory image what it holds
    bool eventFilter(QObject *watched, QEvent *event) override;
    void sbrSnapshot_MouseDown(QMouseEvent *event);
    void sbrSnapshot_PanelClick(int panel);

    SnapshotDocument &m_doc;
    QWidget *m_host;
    int m_statusButton = 0; // last button pressed on the bar: 1 left, 2 right
    QWidget *m_sbrSnapshot = nullptr;
    QLabel *m_panel[4] = {};
    QPushButton *m_cmdColour[2] = {};
    QProgressBar *m_barProgress = nullptr;
};
