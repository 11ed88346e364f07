// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture part of a snapshot window: the container that clips it and the picture itself.
// It follows the document (a change of view draws it again, written bytes only the rows that
// show them), paints the net and a paste's floating block over it, flashes a screen's FLASH
// cells, and passes the mouse to the frame's current tool, for which it is the target.

#include "editing/ToolTarget.h"

#include <QImage>
#include <QObject>
#include <functional>

class Comparison;
class FrameServices;
class QTimer;
class SnapshotDocument;
class SnapshotPicture;
class ToolManager;
struct DocumentChange;
struct NetShape;

class PictureView : public QObject, public ToolTarget {
    Q_OBJECT
public:
    // host: the window the picture sits in; frame: where the tools' coordinates and commands
    // go (null for a window on its own).
    PictureView(SnapshotDocument &doc, QWidget *host, FrameServices *frame, ToolManager &tools);

    QWidget *picContainer() const { return m_picContainer; }
    SnapshotPicture *picImage() const { return m_picImage; }

    // ---- Drawing ------------------------------------------------------------------------
    void ShowMem();
    // After bytes [first, last] were written: draws again and repaints only what shows them.
    void ShowBytes(int64_t first, int64_t last);
    // How many times the picture has been rendered: one user action renders it once.
    int RedrawCount() const { return m_redraws; }
    // False when the zoom was not applied: out of 1..5, or a picture side would pass 32767
    // (the user has been told). The net grows or shrinks with the picture.
    bool SetZoom(int16_t NewZoom);
    void SetPosition(int16_t iLeft, int16_t iTop);
    // Moves the picture back to cover its container as far as it can (after a zoom or a
    // resize); MovePicture and SetPosition keep to the same bounds.
    void FitPicture();
    // Shows or hides the grid as the View menu's "Grid" item says.
    void ShowGrid();
    // Whether the view shows any of bytes [first, last].
    bool InView(int64_t first, int64_t last) const;

    // ---- A comparison with another file ------------------------------------------------------
    // Tints every pixel whose byte differs from the other file's (null: none). Painted over the
    // picture, never into it, so exports and copies never show it.
    void SetComparison(const Comparison *comparison);
    const Comparison *GetComparison() const { return m_comparison; }

    // ---- Screen colours' FLASH ---------------------------------------------------------------
    // FLASH cells swap ink and paper every FlashPeriodMs while the window is shown.
    static constexpr int FlashPeriodMs = 320;
    bool FlashShownSwapped() const { return m_flashSwapped; }
    bool FlashTimerRunning() const;
    // One half-period of the flash: what the timer does.
    void FlashTick();
    // Runs the flash timer exactly while the shown picture has a FLASH cell.
    void FollowFlash();
    // The 1:1 picture as exports write it: as shown, but never in the flash's swapped half.
    QImage PictureForExport() const;

    // ---- The keyboard focus ---------------------------------------------------------------------
    // The frame that marks the picture's keyboard focus, in the host's pixels: a band around
    // the container, so no pixel of the picture is hidden.
    QRegion FocusFrame() const;
    // Paints the frame on the host while the picture has the focus.
    void PaintFocusFrame(QPainter &p) const;

    // ---- The mouse, the wheel and the keys ----------------------------------------------------
    void picImage_MouseDown(int Button, double X, double Y);
    void picImage_MouseMove(int Button, double X, double Y);
    void picImage_MouseUp(int Button, double X, double Y);
    // A wheel turn no tool takes (eighths of a degree), the pointer in the container's pixels.
    std::function<void(int angleDelta, Qt::KeyboardModifiers modifiers, QPoint pointer)> wheelTurned;
    // A key pressed while the picture has the focus; false when it is not the window's.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> keyPressed;
    // The tools' word on whether the selection commands act on the net.
    std::function<void(bool enabled)> selectionCommandsEnabled;
    // The floating block's rectangle on the picture, in image pixels.
    QRect imgClipRect() const { return m_floating.Rect(); }
    // The tool whose pointer the picture shows (0 before the first move over it).
    int PictureTag() const { return m_pictureTag; }

    // ---- What the tools work on ----------------------------------------------------------------
    SnapshotDocument &Document() override { return m_doc; }
    QPoint PicturePosition() const override;
    void MovePicture(QPoint topLeft) override;
    void RepaintPicture(const QRegion &region) override;
    bool Zoom(int16_t zoomIndex) override { return SetZoom(zoomIndex); }
    void MoveOver(const ToolEvent &event) override;
    QPointF LastMouse() const override { return m_lastMouse; }
    FloatingBlock &Floating() override { return m_floating; }
    void ShowCoords(int index, double x, double y) override;
    void EnableSelectionCommands(bool enabled) override;

signals:
    // The picture was rendered again.
    void redrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnDocumentChanged(const DocumentChange &change);
    void OnNetChanged(const NetShape &now, const NetShape &before);
    void PaintOverlay(QPainter &p, const QRect &exposed);
    void PaintDifferences(QPainter &p, const QRect &exposed) const;
    void DrawPart(uint32_t *pixels, qsizetype stride, const QRect &part);

    SnapshotDocument &m_doc;
    QWidget *m_host;
    FrameServices *m_frame;
    ToolManager &m_tools;
    QWidget *m_picContainer = nullptr;
    SnapshotPicture *m_picImage = nullptr;
    int m_redraws = 0;

    FloatingBlock m_floating;
    QPointF m_lastMouse;
    int m_pictureTag = 0;

    const Comparison *m_comparison = nullptr;

    QTimer *m_flashTimer = nullptr;
    bool m_flashSwapped = false;
};
