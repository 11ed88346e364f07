// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one hidden window that holds the program's clipboard, shared by every snapshot window.

#include "editing/ClipboardData.h"
#include "editing/ui/PictureExport.h"

#include <QStringList>
#include <QWidget>

class frmClip : public QWidget {
    Q_OBJECT
public:
    // The program's holder, made on first use; never shown.
    static frmClip &Instance();

    // The picture surface of the block (one pixel per view pixel).
    const QImage &picClip() const { return m_data.Picture(); }
    void SetPicture(const QImage &picture) { m_data.SetPicture(picture); }

    QString GetData() const { return m_data.GetData(); }
    void SetData(const QString &newData) { m_data.SetData(newData); }
    bool IsEmpty() const { return m_data.IsEmpty(); }
    const ClipboardData &ClipData() const { return m_data; }
    void Clear() { m_data.Clear(); }

    // Asks for a file name and saves picClip as a Windows bitmap file.
    void SaveToBMP() { SaveToBMP(picClip()); }
    // The same dialog and checks for a picture drawn on another surface; the dialog proposes
    // the document's name as a bitmap and never one of openFiles. With transparentFor a PNG
    // name asks which pixels are transparent (Mask offered when maskAllowed).
    static void SaveToBMP(const QImage &picture, const QString &documentFile = QString(),
                          const QStringList &openFiles = QStringList(), const TransparentFor &transparentFor = {},
                          bool maskAllowed = false);

private:
    explicit frmClip(QWidget *parent = nullptr);

    ClipboardData m_data;
};
