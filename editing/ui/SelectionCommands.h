// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The selection commands of a snapshot window: Copy, Cut and Delete of the net's block,
// Paste of the program's clipboard or of the system clipboard's picture, Copy as source and
// Export selection. Copied blocks go to the program's clipboard and, as a picture and a hex
// dump, to the system's; a paste floats through the frame's paste placement.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class ToolManager;
class ToolTarget;

class SelectionCommands {
public:
    // target: the window's picture, which the commands read and a paste floats over.
    SelectionCommands(ToolTarget &target, ToolManager &tools);

    // The picture as exports write it, one pixel a view pixel.
    std::function<QImage()> picture;
    // The window's progress bar, for a walk long enough to need it: shown or hidden, and its
    // value between rows.
    std::function<void(bool shown)> showProgress;
    std::function<void(int percent)> rowProgress;
    // The files of the open windows, which Export selection never proposes.
    std::function<QStringList()> openFiles;
    // A block was copied: the program's clipboard holds something to paste.
    std::function<void()> copied;

    void Copy(bool cut);
    void Delete();
    void Paste();
    // The system clipboard's picture in ink and paper, placed as Paste places a block.
    void PasteImage();
    // The selection's bytes as DEFB lines or a C array on the system clipboard.
    void CopyAsSource(bool cArray);
    void ExportSelectionToBMP();
    // Export selection as sprite sheet: the block cut into frames of a size the user gives.
    void ExportSelectionToSheet();

private:
    // The selection's "1"/"0" text when read; with clear each point is cleared after it is read.
    QString Walk(bool read, bool clear, bool progress);
    // A copied block on the system clipboard too: its picture and its bytes as a hex dump.
    void PublishToSystemClipboard(const QImage &picture, const QString &bits);
    QImage CaptureSelection() const;

    ToolTarget &m_target;
    ToolManager &m_tools;
};
