// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A snapshot window: one opened file's bytes shown as a picture, with the navigation
// panel beside it and a status bar below. The document rules live in SnapshotDocument
// and NavigationRules; this class turns widget events into calls on them.

#include "editing/ToolTarget.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/PictureNavigation.h"
#include "snapshot/EditHistory.h"
#include "snapshot/SnapshotDocument.h"
#include "app/ExtraSettings.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMouseEvent;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QUndoStack;
class QTimer;
class ToolManager;

// picImage: holds the view rendered at 1:1 (for copying and capturing) and paints the exposed
// part drawn afresh at the zoom, so its size is the full zoomed picture while memory stays that
// of 1:1 and of what is on screen.
class SnapshotPicture : public QWidget {
    Q_OBJECT
public:
    explicit SnapshotPicture(QWidget *parent = nullptr);

    // The 1:1 image of the view, rewritten by each redraw.
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    int zoomFactor() const { return m_zoom; }
    void setZoomFactor(int zoom) { m_zoom = zoom < 1 ? 1 : zoom; }

    // Drawn over the picture after it is painted (the selection net, a paste preview).
    std::function<void(QPainter &, const QRect &exposed)> paintOverlay;
    // Draws the zoomed picture pixels of part into pixels (stride pixels a row), so the exposed
    // part is painted as drawn, not magnified from the 1:1 image.
    std::function<void(uint32_t *pixels, qsizetype stride, const QRect &part)> renderPart;

    // The on-screen grid (never in exports): lines between pixels from zoom 4 up.
    void setGrid(bool shown, bool upsideDown);
    bool gridShown() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void PaintGrid(QPainter &p, const QRect &exposed) const;
    void PaintFocusFrame(QPainter &p) const;

    QImage m_image;
    QImage m_part; // what renderPart draws, grown as needed
    int m_zoom = 1;
    bool m_grid = false;
    bool m_upsideDown = false;
};

class FrameServices;

class frmSnapshot : public QWidget, public ToolTarget {
    Q_OBJECT
public:
    // frame: the frame the window lives in; null for a window on its own.
    explicit frmSnapshot(FrameServices *frame, QWidget *parent = nullptr);
    ~frmSnapshot() override;

    // ---- Life ------------------------------------------------------------------------
    // Loads the file and shows the window in the main frame. On false the user has been
    // told why, and the window has scheduled its own deletion: do not use it further.
    bool Launch(const QString &sFullFileName, const QString &sFileTitle);
    // As Launch, but the window holds the memory the snapshot or tape decodes to.
    bool LaunchMemoryImage(const QString &sFullFileName, const QString &sFileTitle);

    // ---- Memory images: a tape's blocks or the 128K banks (empty for flat files) ------------
    QStringList BlockNames() const;
    // Sets the Offset to the start of block i.
    void GoToBlock(int i);

    // Asks about unsaved changes (saving on Yes); true when the window may close. The close
    // that follows does not ask again unless WithdrawClose is called first.
    bool AgreeToClose();
    void WithdrawClose() { m_agreed = false; }

    // ---- Accessors -------------------------------------------------------------------
    QString GetFilename() const { return m_doc.GetFilename().trimmed(); }
    QString GetFileTitle() const { return m_doc.GetFileTitle().trimmed(); }
    // The path the file really has on disk, for reading and writing it.
    QString GetRealPath() const { return m_doc.GetRealPath(); }
    int32_t GetOffset() const { return m_doc.GetOffset(); }
    int16_t GetWidth() const { return m_doc.GetWidth(); }
    int16_t GetLines() const { return m_doc.GetLines(); }
    int16_t GetColumns() const { return m_doc.GetColumns(); }
    int16_t GetAttribute() const { return m_doc.GetAttribute(); }
    int16_t GetMode() const { return m_doc.GetMode(); }
    int16_t GetZoom() const { return m_doc.GetZoom(); }
    int16_t GetUpsideDown() const { return m_doc.GetUpsideDown(); }
    bool GetFlip() const { return m_doc.GetUpsideDown() == 1; }
    int32_t GetFileLength() const { return m_doc.GetFileLength(); }
    bool GetChanged() const { return m_doc.IsChanged(); }
    SnapshotDocument &Document() override { return m_doc; }
    const SnapshotDocument &Document() const { return m_doc; }
    EditHistory &History() { return m_history; }
    QUndoStack *UndoStack() const { return m_history.Stack(); }
    // How many times the picture has been rendered: one user action renders it once.
    int RedrawCount() const { return m_redraws; }
    const Navigation::SpinnerTables &Tables() const { return m_tables; }

    // ---- Drawing the view ------------------------------------------------------------
    void ShowMem();
    // After bytes [first, last] were written: draws again and repaints only what shows them.
    void ShowBytes(int64_t first, int64_t last);
    // Redraws after a palette change, the attribute swatches included.
    void ReShow();
    void SetMode(int16_t iNewMode, int16_t iRefresh);
    // False when the zoom was not applied: out of 1..5, or a picture side would pass 32767
    // (the user has been told).
    bool SetZoom(int16_t NewZoom);
    void SetFlip(int16_t NewFlip);
    void SetPosition(int16_t iLeft, int16_t iTop);
    void SetAttribute(int16_t iNewAttribute, int16_t iRefresh = 1);
    // Shows or hides the grid as the View menu's "Grid" item says.
    void ShowGrid();

    // ---- Moving around with the wheel and the keys -------------------------------------------
    // A wheel turn of angleDelta (eighths of a degree) over the picture, the pointer at
    // `pointer` in the picture container's pixels.
    void WheelOverPicture(int angleDelta, Qt::KeyboardModifiers modifiers, QPoint pointer);
    // A key pressed while the picture has the focus; false when it is not a navigation key.
    bool KeyOnPicture(int key, Qt::KeyboardModifiers modifiers);
    // The view as it is, for remembering it.
    RememberedView CurrentView() const;
    // Shows a remembered view, if it fits this file; the value boxes' rules decide.
    void ApplyRememberedView(const RememberedView &view);

    // ---- Screen colours (snapshot/ui/SnapshotWindowColours.cpp) ---------------------------------
    // In Screen mode every cell in its own attribute; FLASH cells swap ink and paper every
    // FlashPeriodMs while the window is shown. Exports are always unflashed.
    static constexpr int FlashPeriodMs = 320;
    void SetScreenColours(bool on);
    bool GetScreenColours() const { return m_doc.GetScreenColours(); }
    bool FlashShownSwapped() const { return m_flashSwapped; }
    bool FlashTimerRunning() const;
    // One half-period of the flash: what the timer does.
    void FlashTick();
    // The 1:1 picture as exports write it: as shown, but never in the flash's swapped half.
    QImage PictureForExport() const;

    // ---- Undo and redo -------------------------------------------------------------------
    void Undo();
    void Redo();

    // ---- Image tools, the net and the selection (editing/ui/SnapshotWindowEditing.cpp) --------
    // The picture's mouse events, each passed to the frame's current tool.
    void picImage_MouseDown(int Button, int Shift, double X, double Y);
    void picImage_MouseMove(int Button, int Shift, double X, double Y);
    void picImage_MouseUp(int Button, int Shift, double X, double Y);
    // Hides the net (the frame does so when DRAW, MAGNIFY or PAN is picked).
    void ClearNet();
    void Copy(bool iCut);
    void Delete();
    void Paste();
    // Edit > Paste image: the system clipboard's picture in ink and paper, placed as Paste places a block.
    void PasteImage();
    // Edit > Copy as source: the selection's bytes as DEFB lines or a C array on the system clipboard.
    void CopyAsSource(bool cArray);
    void ExportSelectionToBMP();
    void cmdColour_Click(int Index);
    // The floating block's rectangle on the picture, in image pixels.
    QRect imgClipRect() const;
    // The tool whose pointer the picture shows (0 before the first move over it).
    int PictureTag() const { return m_pictureTag; }

    // ---- What the tools work on ----------------------------------------------------------
    QPoint PicturePosition() const override;
    void MovePicture(QPoint topLeft) override;
    void RepaintPicture(const QRegion &region) override;
    bool Zoom(int16_t zoomIndex) override { return SetZoom(zoomIndex); }
    void MoveOver(const ToolEvent &event) override;
    QPointF LastMouse() const override { return m_lastMouse; }
    FloatingBlock &Floating() override { return m_floating; }
    void ShowCoords(int index, double x, double y) override;
    void EnableSelectionCommands(bool enabled) override;

    // ---- Single pixels (picture coordinates as the mouse reports them) -------------------
    // Ink 1 sets the bit under the point, any other value clears it; Redraw non-zero redraws.
    void PlotPixel(float X, float Y, int16_t Ink, int16_t Redraw);
    bool PixelIsSet(float X, float Y) const;

    // ---- Saving and exporting (SnapshotWindowSave.cpp) -----------------------------------
    // Writes the buffer to sFileName and makes it the window's file; the window's own shown
    // (lower-cased) name stands for its real path. False when nothing was written: the user
    // has been told why, and the window is as it was.
    bool SaveSnap(const QString &sFileName, const QString &sFileTitle);
    // Save As: asks for a name, saves there and puts it on the recent-files list.
    void SaveSnapAs();
    void ExportViewToBMP();
    void ExportViewToRaw();
    // A save or export runs with events flowing; until it ends no other may start and the
    // window does not close.
    bool IsBusy() const { return m_busy; }
    QProgressBar *barProgress() const { return m_barProgress; }

    // ---- Controls ----------------------------------------------------------------------
    QMdiSubWindow *subWindow() const { return m_sub; }
    // The frame the window lives in; null for a window on its own.
    FrameServices *Frame() const { return m_frame; }
    QWidget *picContainer() const { return m_picContainer; }
    SnapshotPicture *picImage() const { return m_picImage; }
    QLabel *lblCaption(int i) const { return m_lblCaption[i]; }
    QLineEdit *txtValue(int i) const { return m_txtValue[i]; }
    QScrollBar *scrValue(int i) const { return m_scrValue[i]; }
    QScrollBar *scrAddr() const { return m_scrAddr; }
    QLineEdit *txtScroll() const { return m_txtScroll; }
    QPushButton *cmdScroll() const { return m_cmdScroll; }
    QPushButton *cmdOptions() const { return m_cmdOptions; }
    QPushButton *cmdColour(int i) const { return m_cmdColour[i]; }
    QWidget *sbrSnapshot() const { return m_sbrSnapshot; }
    QLabel *statusPanel(int panel) const { return m_panel[panel - 1]; } // 1..4

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:


    // A copied block on the system clipboard too: its picture and its bytes as a hex dump.
    void PublishToSystemClipboard(const QImage &picture, const QString &bits);

    // ---- Window events ----------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_Unload(bool &Cancel);
    void Form_Resize();

    // ---- Picture and tools -------------------------------------------------------------
    void SetUpEditing();
    void PaintEditingOverlay(QPainter &p, const QRect &exposed);
    void ShowRowProgress(int percent);
    ToolManager *m_toolManager = nullptr; // the frame's
    FloatingBlock m_floating;
    QPointF m_lastMouse;
    int m_pictureTag = 0;
    // Reads (the block's text) and clears the points of the selection, row by row.
    QString WalkSelection(bool read, bool clear, bool progress);

    // ---- Following the document ---------------------------------------------------------------
    void OnDocumentChanged(const DocumentChange &change);
    bool InView(int64_t first, int64_t last) const;
    void ApplyPictureMove(const Navigation::PictureMove &move, QPoint anchor);
    Navigation::WheelNotches m_wheel;

    // ---- Navigation panel ------------------------------------------------------------------
    void ShowViewValues();
    void FollowViewValues();
    void PositionScrollThumb();
    // Writes a box's text; only a real change runs the box's change handler.
    void SetBoxText(int index, const QString &text);
    void txtValue_Change(int index);
    bool txtValue_KeyPress(int index, QKeyEvent *event); // true: the key is discarded
    void txtValue_GotFocus(int index);
    void scrValue_Change(int index, int value);
    void scrAddr_Change(int d);
    void cmdScroll_MouseDown(QMouseEvent *event);
    void cmdScroll_MouseMove(QMouseEvent *event);
    void cmdScroll_MouseUp(QMouseEvent *event);
    void cmdOptions_Click();
    void lblCaption_Click(int index);
    Navigation::ThumbTrack Track() const;

    // ---- Status bar --------------------------------------------------------------------------
    void sbrSnapshot_MouseDown(QMouseEvent *event);
    void sbrSnapshot_MouseMove(QMouseEvent *event);
    void sbrSnapshot_PanelClick(int panel);
    void LayoutStatusBar();

    // ---- State -------------------------------------------------------------------------------
    SnapshotDocument m_doc;
    EditHistory m_history{m_doc};
    int m_redraws = 0;
    int m_boxBeingApplied = -1; // the value box whose text is being applied
    Navigation::SpinnerTables m_tables;
    FrameServices *m_frame = nullptr;
    QMdiSubWindow *m_sub = nullptr;
    QMetaObject::Connection m_activation;
    bool m_loaded = false;
    bool m_asMemoryImage = false; // Launch decodes the file instead of holding its bytes
    bool m_closed = false;
    bool m_agreed = false; // the user has answered the close question already
    int m_scrAddrTag = 0;   // the thumb's position when the bar last settled
    int m_grabPoint = 0;    // where in the thumb a drag took hold
    int m_statusButton = 0; // last button pressed on the status bar: 1 left, 2 right

    // ---- Screen colours ------------------------------------------------------------------------
    // Runs the flash timer exactly while the shown picture has a FLASH cell.
    void FollowFlash();
    QTimer *m_flashTimer = nullptr;
    bool m_flashSwapped = false;

    // ---- Saving and exporting ------------------------------------------------------------------
    bool SaveSnapTo(const QString &realPath, const QString &sFileTitle);
    QString StatusName() const; // panel 1: the name, and for a memory image what it holds
    bool RefuseWhileBusy();
    void ShowProgress(bool Show);
    void SetProgress(int value);
    bool m_busy = false;
    QProgressBar *m_barProgress = nullptr;

    // ---- Controls ----------------------------------------------------------------------------
    QWidget *m_picContainer = nullptr;
    SnapshotPicture *m_picImage = nullptr;
    QLabel *m_lblCaption[4] = {};
    QLineEdit *m_txtValue[4] = {};
    QScrollBar *m_scrValue[4] = {};
    QScrollBar *m_scrAddr = nullptr;
    QLineEdit *m_txtScroll = nullptr;
    QPushButton *m_cmdScroll = nullptr;
    QPushButton *m_cmdOptions = nullptr;
    QPushButton *m_cmdColour[2] = {};
    QWidget *m_sbrSnapshot = nullptr;
    QLabel *m_panel[4] = {};
};
