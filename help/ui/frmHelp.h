// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help assistant: Mr Zorbit and his speech bubble, a borderless child of the main
// frame's client area that shows the prompt of whatever control the pointer is over.

#include <QLabel>
#include <QPointer>
#include <QWidget>

class FrameServices;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    // The one assistant of the run, or null while it is switched off.
    static frmHelp *Instance();

    // Hides the bubble and shows the window, creating it first when needed.
    static void Launch(FrameServices *frame);
    // Closes and discards the window.
    static void Kill();
    // Shows text in the bubble; an empty text hides the bubble.
    static void SetPrompt(const QString &sText);
    // Back to the bottom right corner of the main window's client area.
    static void SetPosition();

    static const QString Greeting;

    QLabel *imgZorbit(int index) const { return m_imgZorbit[index]; }
    QWidget *shpBubble(int index) const { return m_shpBubble[index]; }
    QLabel *lblBubble() const { return m_lblBubble; }
    bool BubbleShown() const { return m_bubbleShown; }

    ~frmHelp() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    explicit frmHelp(QWidget *parent);
    void ShowBubble(bool visible);
    void SetPromptText(const QString &sText);
    void PlaceAtBottomRight();
    void UpdateMask();
    void Control_MouseDown(QWidget *control, QMouseEvent *event);
    void Control_MouseMove(QWidget *control, QMouseEvent *event);

    QLabel *m_imgZorbit[2] = {};
    QWidget *m_shpBubble[2] = {};
    QLabel *m_lblBubble = nullptr;
    bool m_bubbleShown = false;

    // The press point within the control pressed, in twips, while dragging.
    int32_t GrabX = 0;
    int32_t GrabY = 0;
    QWidget *m_grabbed = nullptr;

    static QPointer<frmHelp> s_instance;
};
