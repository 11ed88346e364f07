// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A snapshot window: one opened file's bytes shown as a picture, with the navigation panel
// beside it and a status bar below. It composes the parts that follow its document (the
// picture, the navigation panel, the status bar) and the selection commands, lays them out,
// and answers the frame's commands by passing them on.

#include "app/ExtraSettings.h"
#include "app/ui/DocumentWindow.h"
#include "editing/FloatingBlock.h"
#include "snapshot/EditHistory.h"
#include "snapshot/PictureNavigation.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ui/SnapshotPicture.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

class FrameServices;
class NavigationPanel;
class PictureView;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QUndoStack;
class SelectionCommands;
class SnapshotComparison;
class SnapshotStatusBar;
class ToolManager;

class frmSnapshot : public DocumentWindow {
    Q_OBJECT
public:
    // frame: the frame the window lives in; null for a window on its own.
    explicit frmSnapshot(FrameServices *frame, QWidget *parent = nullptr);
    ~frmSnapshot() override;

    // ---- Life ------------------------------------------------------------------------
    // Loads the file and shows the window in the main frame. On false the user has been
    // told why, and the window has scheduled its own deletion: do not use it further.
    // An archive opens sMember, or when none is named its only file or the one the user
    // chooses from a list (Cancel opens nothing and says nothing).
    bool Launch(const QString &sFullFileName, const QString &sFileTitle, const QString &sMember = QString());
    // As Launch, but the window holds the memory the snapshot or tape decodes to.
    bool LaunchMemoryImage(const QString &sFullFileName, const QString &sFileTitle,
                           const QString &sMember = QString());

    // ---- Memory images: a tape's blocks or the 128K banks (empty for flat files) ------------
    QStringList BlockNames() const;
    // Sets the Offset to the start of block i.
    void GoToBlock(int i);

    // Asks about unsaved changes (saving on Yes); true when the window may close. The close
    // that follows does not ask again unless WithdrawClose is called first.
    bool AgreeToClose() override;
    void WithdrawClose() override { m_agreed = false; }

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
    SnapshotDocument &Document() { return m_doc; }
    const SnapshotDocument &Document() const { return m_doc; }
    EditHistory &History() { return m_history; }
    QUndoStack *UndoStack() const override { return m_history.Stack(); }
    // How many times the picture has been rendered: one user action renders it once.
    int RedrawCount() const;
    const Navigation::SpinnerTables &Tables() const;

    // ---- Drawing the view ------------------------------------------------------------
    void ShowMem();
    // Redraws after a palette change, the attribute swatches included.
    void ReShow() override;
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

    // ---- Screen colours ---------------------------------------------------------------------
    // In Screen mode every cell in its own attribute; FLASH cells swap ink and paper every
    // FlashPeriodMs while the window is shown. Exports are always unflashed.
    static constexpr int FlashPeriodMs = 320;
    void SetScreenColours(bool on);
    bool GetScreenColours() const { return m_doc.GetScreenColours(); }
    bool FlashShownSwapped() const;
    bool FlashTimerRunning() const;
    // One half-period of the flash: what the timer does.
    void FlashTick();
    // The 1:1 picture as exports write it: as shown, but never in the flash's swapped half.
    QImage PictureForExport() const;

    // ---- Comparing with another file ------------------------------------------------------
    // File > Compare with...: chooses the other file (Cancel ends a comparison on).
    void CompareWith();
    // Edit > Next difference (forward) and Previous difference.
    void StepDifference(bool forward);
    bool Comparing() const override;
    SnapshotComparison *Comparer() const { return m_comparison; }

    // ---- Undo and redo -------------------------------------------------------------------
    void Undo();
    void Redo();

    // ---- Image tools, the net and the selection ----------------------------------------------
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
    // The tools the picture's mouse events go to: the frame's.
    ToolManager &Tools() const { return *m_toolManager; }
    // The floating block of a paste, and its rectangle on the picture in image pixels.
    FloatingBlock &Floating();
    QRect imgClipRect() const;
    // The tool whose pointer the picture shows (0 before the first move over it).
    int PictureTag() const;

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
    // Export view > Sprite sheet and Export selection as sprite sheet: the picture cut into
    // frames of a size the user gives, as SHEET.png and SHEET.json.
    void ExportViewToSheet();
    void ExportSelectionToSheet();
    void ExportViewToPng();
    // The real paths of the open snapshot windows' files, this one's included: what an export
    // never proposes and asks before replacing.
    QStringList OpenDocumentFiles() const;
    // A save or export runs with events flowing; until it ends no other may start and the
    // window does not close.
    bool IsBusy() const { return m_busy; }
    QProgressBar *barProgress() const;

    // ---- Controls ----------------------------------------------------------------------
    QMdiSubWindow *subWindow() const { return m_sub; }
    // The frame the window lives in; null for a window on its own.
    FrameServices *Frame() const { return m_frame; }
    QWidget *picContainer() const;
    SnapshotPicture *picImage() const;
    QLabel *lblCaption(int i) const;
    QLineEdit *txtValue(int i) const;
    QScrollBar *scrValue(int i) const;
    QScrollBar *scrAddr() const;
    QLineEdit *txtScroll() const;
    QPushButton *cmdScroll() const;
    QPushButton *cmdOptions() const;
    QPushButton *cmdColour(int i) const;
    QWidget *sbrSnapshot() const;
    QLabel *statusPanel(int panel) const; // 1..4

    // ---- What the frame asks (DocumentWindow) ------------------------------------------------
    DocumentKind Kind() const override { return DocumentKind::Snapshot; }
    bool HasSelection() const override { return m_hasSelection; }
    int DisplayMode() const override { return GetMode(); }
    bool UpsideDown() const override { return GetFlip(); }
    bool ScreenColours() const override { return GetScreenColours(); }
    void ApplyZoom(int index) override { SetZoom(int16_t(index)); }
    // Whether the selection commands act on the net; the frame follows.
    void SetHasSelection(bool has);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // ---- Window events ----------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_Unload(bool &Cancel);
    void Form_Resize();
    // The caption, the frame's ticks and where an undo out of sight went.
    void OnDocumentChanged(const DocumentChange &change);
    void ApplyPictureMove(const Navigation::PictureMove &move, QPoint anchor);

    // The member of the archive to open; none with *error empty on Cancel.
    std::optional<QString> MemberToOpen(const QString &archivePath, const QString &archiveTitle, QString *error);

    // ---- Saving and exporting ------------------------------------------------------------------
    bool SaveSnapTo(const QString &realPath, const QString &sFileTitle);
    bool RefuseWhileBusy();
    // Tells why a member of an archive is not saved over its archive.
    void RefuseSaveInPlace();
    void ShowProgress(bool Show);
    void SetProgress(int value);

    // ---- State -------------------------------------------------------------------------------
    SnapshotDocument m_doc;
    EditHistory m_history{m_doc};
    FrameServices *m_frame = nullptr;
    ToolManager *m_toolManager = nullptr; // the frame's
    QMdiSubWindow *m_sub = nullptr;
    QMetaObject::Connection m_activation;
    Navigation::WheelNotches m_wheel;
    bool m_loaded = false;
    bool m_asMemoryImage = false; // Launch decodes the file instead of holding its bytes
    bool m_closed = false;
    bool m_agreed = false; // the user has answered the close question already
    bool m_hasSelection = false;
    bool m_busy = false;

    // ---- Parts, made once the file is loaded ----------------------------------------------------
    PictureView *m_picture = nullptr;
    NavigationPanel *m_navigation = nullptr;
    SnapshotStatusBar *m_status = nullptr;
    std::unique_ptr<SelectionCommands> m_commands;
    SnapshotComparison *m_comparison = nullptr;
};
