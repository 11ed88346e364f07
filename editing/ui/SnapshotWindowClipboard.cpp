// SPDX-License-Identifier: GPL-3.0-or-later
// The snapshot window and the system clipboard: a copied block goes out as a picture and a
// hex dump, a picture comes in through Paste image, and the selection's bytes go out as
// source text. The conversions are plain logic (PictureBlock, SourceListing); a pasted
// picture takes the same placement and drop as an internal paste.

#include "snapshot/ui/frmSnapshot.h"

#include "app/Prompter.h"
#include "editing/AttributeColour.h"
#include "editing/PictureBlock.h"
#include "editing/ToolManager.h"
#include "editing/BlockPicture.h"
#include "snapshot/SourceListing.h"
#include "snapshot/ViewAddressing.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Looked up through the palette at each call, so a pasted picture is matched against the colours
// in use at that moment.
QRgb inkOf(int attribute) { return PaletteColour(AttributeColour(attribute, QStringLiteral("FORE"))).rgb(); }
QRgb paperOf(int attribute) { return PaletteColour(AttributeColour(attribute, QStringLiteral("BACK"))).rgb(); }
} // namespace

// The bits must describe the same block as the picture, one character a pixel, because the
// picture's width and height tell BlockBytes how to cut the text into rows. Copy passes the text
// it read before clearing.
void frmSnapshot::PublishToSystemClipboard(const QImage &picture, const QString &bits)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return;
    // Created only after the checks, and handed over to the clipboard by setMimeData, which then
    // owns it.
    auto *data = new QMimeData;
    data->setImageData(picture);
    const QByteArray bytes = BlockBytes(bits, picture.width(), picture.height(), m_doc.GetUpsideDown() == 1);
    // Bytes in a row, rounded up so that a part-filled last byte counts: 12 pixels give 19 / 8 =
    // 2.
    data->setText(HexDump(bytes, (picture.width() + 7) / 8));
    clipboard->setMimeData(data);
}

// Turns a foreign picture into the same pair an internal paste uses, a picture and its bit text,
// and gives both to startPaste. Each refusal comes before that call, so a paste is started only
// with a readable picture that fits the view.
void frmSnapshot::PasteImage()
{
    const QString title = QStringLiteral("Paste image");
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // The order matters: data is null when there is no clipboard, and must be tested before it is
    // asked for an image.
    if (!data || !data->hasImage()) {
        MsgBox(QStringLiteral("The clipboard holds no picture to paste."), title, Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // hasImage only says that an image is offered; a failed conversion shows up here as a null
    // QImage.
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        MsgBox(QStringLiteral("The picture on the clipboard cannot be read."), title, Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    const QSize view = PictureSize(m_doc.View());
    // Each side is compared on its own, so a narrow picture that is too tall is refused as well.
    if (image.width() > view.width() || image.height() > view.height()) {
        MsgBox(QStringLiteral("The picture on the clipboard is %1 x %2 pixels, larger than this view (%3 x %4).")
                   .arg(image.width())
                   .arg(image.height())
                   .arg(view.width())
                   .arg(view.height()),
               title, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    const PictureBlock block = BlockFromPicture(image, inkOf(m_doc.GetAttribute()), paperOf(m_doc.GetAttribute()));
    m_toolManager->startPaste(*this, block.picture, block.bits);
}

void frmSnapshot::CopyAsSource(bool cArray)
{
    const QString title = QStringLiteral("Copy as source");
    const SelectionBlock block = m_doc.GetSelection().Block(m_doc.View());
    // An invisible net counts as no selection, even if its block still has columns and rows.
    if (!m_doc.GetSelection().IsVisible() || block.Columns() < 1 || block.Rows() < 1) {
        MsgBox(QStringLiteral("There is no selection: draw a net around the bytes to copy first."), title,
               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
    if (!BlockFitsInMemory(block)) {
        MsgBox(QStringLiteral("The selection does not fit in memory."), title, Prompter::Buttons::Ok,
               Prompter::Icon::Exclamation);
        return;
    }
    // Reads only: nothing is cleared, so no edit is opened, and no progress is shown.
    const QString bits = WalkSelection(true, false, false);
    const QByteArray bytes = BlockBytes(bits, block.Columns(), block.Rows(), m_doc.GetUpsideDown() == 1);
    // Drops the last suffix only, so "a.b.sna" gives "a.b"; DefbListing does not take the name.
    const QString name = QFileInfo(m_doc.GetFileTitle().trimmed()).completeBaseName();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(cArray ? CArrayListing(bytes, name) : DefbListing(bytes));
}
