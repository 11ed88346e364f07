// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/PixelEdit.h"

#include "snapshot/SnapshotDocument.h"

void PlotPixel(SnapshotDocument &doc, double x, double y, int16_t ink, bool redraw)
{
    const ViewState view = doc.View();
    const QSize size = ZoomedPictureSize(view);
    // Past the picture's edge lie bytes the user cannot see: such points change nothing.
    if (!(x >= 0 && y >= 0 && x < size.width() && y < size.height()))
        return;
    const std::optional<PixelAddress> at = AddressOfPoint(view, x, y);
    // A point beyond the end of the file has no byte, but the edit still counts as one.
    doc.WriteBit(at ? at->address : -1, at ? at->bit : 0, ink == 1);
    if (redraw)
        doc.NotifyBytes();
}

bool PixelIsSet(const SnapshotDocument &doc, double x, double y)
{
    return PointIsInk(doc.View(), doc.Bytes(), x, y);
}
