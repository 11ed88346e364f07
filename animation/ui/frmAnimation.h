// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document window of one animation: the current frame in a picture, five buttons to
// step, stop, play and set up, and a timer that plays the frames.

#include "app/FileIdentity.h"
#include "app/ui/DocumentWindow.h"
#include "animation/AnimationSettings.h"
#include "animation/FrameStepper.h"
#include "snapshot/ViewAddressing.h"

#include <QByteArray>
#include <QImage>
#include <QPushButton>
#include <QTimer>

class FrameServices;
class QMdiSubWindow;

// How a save command ended.
enum class SaveOutcome { Saved, Cancelled, Failed };

// The filter of the animation file dialogs.
extern const QString AnimationFileFilter;

class frmAnimation : public DocumentWindow {
    Q_OBJECT
public:
    // frame: the frame the window lives in; null for a window on its own.
    explicit frmAnimation(FrameServices *frame, QWidget *parent = nullptr);
    ~frmAnimation() override;

    // Starts the window: an empty name sets up a new animation through the setup dialog,
    // otherwise the file is read. False when the window was given up on the way (the
    // user cancelled or the file was refused); it is then never shown nor counted.
    bool Launch(const QString &AnimFile);
    // Asks about unsaved changes (saving on Yes); true when the window may close. The close
    // that follows does not ask again unless WithdrawClose is called first.
    bool AgreeToClose() override;
    void WithdrawClose() override { m_agreed = false; }

    // Writes the record to sFilename; on success the window takes that name and is unchanged.
    // False (the user has been told why) when the file could not be written.
    bool SaveAnimation(const QString &sFilename);
    // Animation > Save: to the window's own file, or through Save as when it has none.
    SaveOutcome Save();
    // Animation > Save as: asks for the name (trimmed, lower-cased) and whether to replace an
    // existing file.
    SaveOutcome SaveAs();
    QString GetFilename() const { return m_settings.AnimFile.trimmed(); }
    void SetChanged(bool NewStatus) { m_changed = NewStatus; }
    bool GetChanged() const { return m_changed; }
    void AnimToGlobal();
    void GlobalToAnim();

    // ---- Playing -----------------------------------------------------------
    void ShowCurrentFrame();
    void ReShow() override { ShowCurrentFrame(); }
    int16_t GetZoom() const { return m_settings.Zoom; }
    void SetZoom(int NewZoom);
    void Play();
    void StopPlay();
    void PreviousFrame();
    void NextFrame();
    void SetPositions();
    bool IsPlaying() const { return m_timer->isActive(); }

    // ---- What the frame asks (DocumentWindow) --------------------------------------
    DocumentKind Kind() const override { return DocumentKind::Animation; }
    void ApplyZoom(int index) override { SetZoom(index); }

    // ---- Events ------------------------------------------------------------
    void cmdControl_Click(int index);
    void picImage_MouseDown(Qt::MouseButton button);
    void Timer1_Timer() { NextFrame(); }
    void Form_Activate();

    // ---- State and controls ------------------------------------------------
    const AnimationSettings &Settings() const { return m_settings; }
    int16_t CurrentFrame() const { return m_stepper.CurrentFrame; }
    int16_t Direction() const { return m_stepper.Direction; }
    const QByteArray &SnapshotBytes() const { return m_snapshotBytes; }
    // The frame shown, one image pixel a view pixel (drawn when asked for); the picture shows
    // it magnified.
    const QImage &FrameImage() const;
    QWidget *picImage() const { return m_picture; }
    QPushButton *cmdControl(int index) const { return m_buttons[index]; }
    QTimer *Timer1() const { return m_timer; }
    // The sub-window that frames this window in the main frame, if any.
    QMdiSubWindow *subWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FrameServices *m_host = nullptr;
    void Form_Load();
    bool Form_Unload();
    bool loadFrames();
    // SnapshotLength for a newly named snapshot: its memory's, or its file's.
    void measureSnapshot();
    void placeControls();
    void setOuterSize(int width, int height);
    QSize frameMargins() const;

    AnimationSettings m_settings;
    FrameStepper m_stepper;
    QByteArray m_snapshotBytes;
    mutable QImage m_frame;
    mutable bool m_frameStale = false;
    ViewState m_frameView; // the frame shown
    bool m_changed = false;
    FileIdentity m_animFile; // the file AnimFile named when it was opened or last saved
    bool m_agreed = false; // the user has answered the close question already
    QWidget *m_picture = nullptr;
    QPushButton *m_buttons[5] = {};
    QTimer *m_timer = nullptr;
    QMetaObject::Connection m_activation;
};
