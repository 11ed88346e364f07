#pragma once
// Writing the view to a new file: as the picture shown (a 24-bit Windows bitmap) or as the
// raw bytes of the view. Both go through the safe writer, so a failed export leaves any
// file of that name as it was.

#include <QImage>
#include <QString>

// Writes picture (the view rendered at 1:1, upside down already applied when the view is)
// magnified zoom times, as a 24-bit bottom-up Windows bitmap. Rows are magnified one at a
// time, so a large zoom never needs the whole zoomed picture in memory. On failure *error
// (when given) names the path and the reason.
bool WriteViewBmp(const QString &path, const QImage &picture, int zoom, QString *error = nullptr);
