// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/ui/SelectionCommands.h"

#include "app/DialogNames.h"
#include "app/Program.h"
#include "app/Prompter.h"
#include "editing/AttributeColour.h"
#include "editing/BlockPicture.h"
#include "editing/PictureBlock.h"
#include "editing/ProgressPacer.h"
#include "editing/SelectionSheet.h"
#include "editing/ToolManager.h"
#include "editing/ToolTarget.h"
#include "editing/ui/frmClip.h"
#include "editing/ui/frmSheetOptions.h"
#include "snapshot/SelectionWalk.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/SourceListing.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// The attribute's FORE colour as the palette shows it now. PasteImage takes it together with
// paperOf from the same attribute, so both colours belong to one pair.
QRgb inkOf(int attribute) { return PaletteColour(AttributeColour(attribute, QStringLiteral("FORE"))).rgb(); }
QRgb paperOf(int attribute) { return PaletteColour(AttributeColour(attribute, QStringLiteral("BACK"))).rgb(); }
} // namespace

// Only references are kept, so the target and the tool manager must outlive this object. The
// callbacks picture, openFiles and copied may stay unset, as each is tested before it is called.
SelectionCommands::SelectionCommands(ToolTarget &target, ToolManager &tools) : m_target(target), m_tools(tools)
{
}

// Cuts the net's block out of the export picture at zoom 1, so one pixel of the result stands for
// one view pixel. Copy relies on this when the picture's size is used to pack the bit text. With
// no picture callback a null image goes in.
QImage SelectionCommands::CaptureSelection() const
{
    const SnapshotDocument &doc = m_target.Document();
    return CaptureBlock(doc.GetSelection().Block(doc.View()), picture ? picture() : QImage(), 1,
                        paperOf(doc.GetAttribute()));
}

// WalkBlock does the walking and gets its work as callbacks; an empty one switches that step off.
// Copy reads and, for a cut, clears; Delete only clears; CopyAsSource only reads. A caller that
// clears must open the edit first, because nothing here calls BeginEdit.
QString SelectionCommands::Walk(bool read, bool clear, bool progress)
{
    // Each point is read before it is cleared, as a cut must; one write per byte.
    SnapshotDocument &doc = m_target.Document();
    // View and block are taken once, before any write, so the whole walk addresses the same bytes
    // while the document changes under it.
    const ViewState view = doc.View();
    const SelectionBlock block = doc.GetSelection().Block(view);
    // A block walked in a few milliseconds shows no progress bar at all.
    ProgressPacer pacer(showProgress, rowProgress);
    // The callbacks hold doc, pacer and block by reference, so they are good only while this call
    // runs.
    return WalkBlock(
        view, block, read, [&doc](qint64 at) { return doc.ByteAt(at); },
        clear ? ClearBitsFn([&doc](qint64 at, uint8_t mask) { doc.WriteBits(at, mask, false); }) : ClearBitsFn(),
        progress ? BlockRowFn([&pacer, &block](int row) { pacer.Step(block.progressOf(row)); }) : BlockRowFn());
}

// Fills the program's clipboard first, then the system's. Both checks stand before the first
// change, so a refused copy leaves the earlier clipboard contents as they were.
void SelectionCommands::Copy(bool cut)
{
    SnapshotDocument &doc = m_target.Document();
    // Only a net the user sees is a selection.
    if (!doc.GetSelection().IsVisible())
        return;
    // Refused before anything is read or cleared, so a cut loses nothing.
    if (!BlockFitsInMemory(doc.GetSelection().Block(doc.View()))) {
        MsgBox(QStringLiteral("The selection does not fit in memory."), cut ? QStringLiteral("Cut") : QStringLiteral("Copy"),
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    frmClip &clip = frmClip::Instance();
    // The picture first: a cut must put the block on the clipboard as it was.
    clip.SetPicture(CaptureSelection());
    // A plain copy opens no edit, since its walk writes nothing.
    if (cut)
        doc.BeginEdit(QStringLiteral("Cut"));
    const QString text = Walk(true, cut, true);
    clip.SetData(text);
    if (cut)
        doc.EndEdit(); // one step, one redraw
    // The text was read before the points were cleared, so after a cut the system clipboard still
    // gets the block's old contents.
    PublishToSystemClipboard(clip.picClip(), text);
    if (copied)
        copied();
}

// Clears the block without asking for its text, and leaves both clipboards alone.
void SelectionCommands::Delete()
{
    SnapshotDocument &doc = m_target.Document();
    if (!doc.GetSelection().IsVisible())
        return; // never a rectangle the user cannot see
    // Every early return must stay above this line, or the edit would be left open.
    doc.BeginEdit(QStringLiteral("Delete"));
    Walk(false, true, true);
    doc.EndEdit(); // one step, one redraw
}

// Writes nothing to the document itself: picture and bit text go to the tool manager together, and
// an empty clipboard ends the command silently.
void SelectionCommands::Paste()
{
    const frmClip &clip = frmClip::Instance();
    if (clip.IsEmpty())
        return;
    m_tools.startPaste(m_target, clip.picClip(), clip.GetData());
}

void SelectionCommands::ExportSelectionToBMP()
{
    // A surface of its own: the clipboard keeps the block a later Paste shows and writes.
    const SnapshotDocument &doc = m_target.Document();
    const ViewState view = doc.View();
    const QRect area = BlockArea(doc.GetSelection().Block(view));
    frmClip::SaveToBMP(
        CaptureSelection(), doc.GetRealPath(), openFiles ? openFiles() : QStringList(),
        [&doc, view, area](const TransparencyChoice &choice) {
            // The buffer is looked up when the transparency is asked for, after the file name
            // dialog, so no pointer into it is held while that dialog is open.
            const auto *bytes = reinterpret_cast<const uint8_t *>(doc.Buffer().constData());
            return SelectionTransparency(view, bytes, area, choice);
        },
        ModeHasMasks(view.mode));
}

void SelectionCommands::ExportSelectionToSheet()
{
    const QString title = QStringLiteral("Save");
    const SnapshotDocument &doc = m_target.Document();
    const ViewState view = doc.View();
    const QRect area = BlockArea(doc.GetSelection().Block(view));
    // Tested before the dialogs, so the user is not asked for a name and a frame size in vain.
    if (area.isEmpty()) {
        MsgBox(QStringLiteral("The selection holds no pixels, so there is nothing to save."), title,
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    const QString chosen =
        AskSheetFileName(QStringLiteral("Save sprite sheet as..."), SpriteSheetFilter(), LastDialogName());
    if (chosen.isEmpty())
        return;
    // Mask is on offer only where the view's mode has masks. Cancelling here, as in the name
    // dialog, ends the export before anything is written.
    const auto dialog = frmSheetOptions::ForPicture(area.width(), area.height(), ModeHasMasks(view.mode),
                                                    QApplication::activeWindow());
    const std::optional<SheetOptions> options = dialog->Ask();
    if (!options)
        return;
    QString error;
    const auto *bytes = reinterpret_cast<const uint8_t *>(doc.Buffer().constData());
    if (!WriteSelectionSheet(chosen, view, bytes, doc.GetAttribute(), g_Config.Palette, area,
                             options->frameWidth, options->frameHeight, options->transparency, &error))
        MsgBox(QStringLiteral("Could not write ") + error, title, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
}

// ---- The system clipboard ----------------------------------------------------------------------

void SelectionCommands::PublishToSystemClipboard(const QImage &picture, const QString &bits)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A block without pixels leaves the system clipboard as it was. Returning before the
    // allocation below also means there is nothing to free.
    if (!clipboard || picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return;
    auto *data = new QMimeData;
    data->setImageData(picture);
    const QByteArray bytes =
        BlockBytes(bits, picture.width(), picture.height(), m_target.Document().GetUpsideDown() == 1);
    // The second argument is the bytes in a row, rounded up: a width of 16 gives 23 / 8 = 2, a
    // width of 20 gives 27 / 8 = 3.
    data->setText(HexDump(bytes, (picture.width() + 7) / 8));
    // The clipboard takes ownership of data, so it must not be deleted here.
    clipboard->setMimeData(data);
}

void SelectionCommands::PasteImage()
{
    const QString title = QStringLiteral("Paste image");
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage()) {
        MsgBox(QStringLiteral("The clipboard holds no picture to paste."), title, Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    // A clipboard may announce an image that does not convert; the cast then yields a null QImage,
    // which the next check catches.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        MsgBox(QStringLiteral("The picture on the clipboard cannot be read."), title, Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    const SnapshotDocument &doc = m_target.Document();
    const QSize view = PictureSize(doc.View());
    // A picture of exactly the view's size passes. In a 256 x 192 view one of 256 x 200 is
    // refused, since 200 > 192.
    if (image.width() > view.width() || image.height() > view.height()) {
        MsgBox(QStringLiteral("The picture on the clipboard is %1 x %2 pixels, larger than this view (%3 x %4).")
                   .arg(image.width())
                   .arg(image.height())
                   .arg(view.width())
                   .arg(view.height()),
               title, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    const PictureBlock block = BlockFromPicture(image, inkOf(doc.GetAttribute()), paperOf(doc.GetAttribute()));
    m_tools.startPaste(m_target, block.picture, block.bits);
}

void SelectionCommands::CopyAsSource(bool cArray)
{
    const QString title = QStringLiteral("Copy as source");
    const SnapshotDocument &doc = m_target.Document();
    const SelectionBlock block = doc.GetSelection().Block(doc.View());
    // Unlike Copy, which returns silently, this command tells the user that a visible net is
    // needed.
    if (!doc.GetSelection().IsVisible() || block.Columns() < 1 || block.Rows() < 1) {
        MsgBox(QStringLiteral("There is no selection: draw a net around the bytes to copy first."), title,
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    if (!BlockFitsInMemory(block)) {
        MsgBox(QStringLiteral("The selection does not fit in memory."), title, Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    const QString bits = Walk(true, false, false);
    const QByteArray bytes = BlockBytes(bits, block.Columns(), block.Rows(), doc.GetUpsideDown() == 1);
    // Only the last suffix goes: "game.v2.sna" becomes "game.v2". The name is used for the C array
    // alone.
    const QString name = QFileInfo(doc.GetFileTitle().trimmed()).completeBaseName();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(cArray ? CArrayListing(bytes, name) : DefbListing(bytes));
}
