// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window may ask of the frame that holds it. The frame hands itself over as this
// when it makes a window, so no window includes the frame or reaches it through a global.
// The frame learns what to show from the windows (DocumentWindow); nothing here pushes state.

#include <QStringList>

class DocumentWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QString;
class QWidget;
class ToolManager;

class FrameServices {
public:
    virtual ~FrameServices() = default;

    // The frame as a widget: the parent of the dialogs a window opens.
    virtual QWidget *FrameWidget() = 0;
    // The area the document windows live in.
    virtual QMdiArea *mdiArea() const = 0;
    // Takes a document window into the workspace, in a sub-window of its own, and follows its
    // state from then on.
    virtual QMdiSubWindow *AddDocument(DocumentWindow *window) = 0;
    // The snapshot or animation window that became active last, or null.
    virtual QWidget *ActiveDocument() const = 0;
    // Puts a new document window inside the visible workspace, cascading from the top left.
    virtual void PlaceNewWindow(QMdiSubWindow *sub) = 0;

    virtual void SetStatusText(const QString &text) = 0;
    virtual void ShowCoords(int index, double x, double y) = 0;
    // The Snapshot menu, which the snapshot window's Options button pops up.
    virtual QMenu *SnapshotMenu() const = 0;
    // The real paths of the files the open snapshot windows hold, oldest window first.
    virtual QStringList OpenDocumentFiles() const = 0;
    // The image tools every window of the frame works with; their actions are the frame's
    // tool buttons.
    virtual ToolManager &Tools() = 0;
};
