#pragma once
// Writing the view to a new file: as the picture shown (a 24-bit Windows bitmap) or as the
// raw bytes of the view. Both go through the safe writer, so a failed export leaves any
// file of that name as it was.

#include "snapshot/ViewAddressing.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

// Writes picture (the view rendered at 1:1, upside down already applied when the view is)
// magnified zoom times, as a 24-bit bottom-up Windows bitmap. Rows are magnified one at a
// time, so a large zoom never needs the whole zoomed picture in memory. On failure *error
// (when given) names the path and the reason.
bool WriteViewBmp(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);

// Called after each line of the raw export with 100 x (bytes written before that line) / total.
using ExportProgress = std::function<void(int percent)>;

// Writes the view's bytes in the RAW export order (zoom and upside down play no part; 0 past
// the end of the file). bytes is the caller's own copy of the buffer, so edits made while
// events run cannot reach the file half-way. On failure *error names the path and the reason.
bool WriteViewRaw(const QString &path, const ViewState &view, const QByteArray &bytes,
                  const ExportProgress &progress, QString *error = nullptr);
