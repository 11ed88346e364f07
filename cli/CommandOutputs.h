// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the commands write: standard output as a run goes, and output files through the safe
// writer (or to standard output for "-o -"), with the checks every output gets first.

#include "snapshot/Transparency.h"
#include "snapshot/ViewExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <utility>

class SafeFileBatch;
struct ViewState;

namespace cli {

// Standard output as a command writes it, piece by piece as its text is made; false when it
// could not take the bytes (errno says why).
using OutputSink = std::function<bool(const char *data, qint64 size)>;

// A warning for standard error: the run goes on, the exit code stays.
using WarningSink = std::function<void(const QString &message)>;

// The message for standard output that failed, from errno.
QString StandardOutputFailure();

// Hands bytes (text in the local encoding) to out; a failure stops the run with a file error.
void Print(const OutputSink &out, const char *data, qint64 size);
void Print(const OutputSink &out, const QString &text);

// Gives an encoder's bytes to the safe writer (one of a batch when batch is set), or to
// standard output for "-"; false with *error the one-line reason.
bool WriteOutput(const QString &path, const std::function<bool(const ByteSink &)> &encode, QString *error,
                 SafeFileBatch *batch = nullptr);

// The picture a view's window shows and exports, in the chosen format (bmp or png): at 1:1
// (upside down applied), magnified while written. A PNG file takes the chosen transparency
// (with none, the same bytes as the PNG of the rendered picture); a bitmap takes none.
bool WritePicture(const QString &path, const QString &format, const ViewState &view, const QByteArray &bytes,
                  int attribute, const std::array<uint32_t, 16> &palette, const TransparencyChoice &transparency,
                  QString *error, SafeFileBatch *batch = nullptr);

// --format sheet: -o names the sheet's PNG file, and its frame data goes beside it
// (SheetJsonPath); a folder or standard output cannot take the two.
void CheckSheetOutput(const QString &output);
// Neither file of a sheet may be one of the inputs.
void RefuseSheetOverInputs(const QString &output, const QStringList &inputs);

// Refuses a zoom that makes a picture side too long for the formats.
void CheckPictureFits(const ViewState &view);

// An output that is one of the inputs (the same device and inode, through any link or
// second name) would destroy that input before it is read, or while it is.
void RefuseSameFile(const QString &output, const QStringList &inputs);

// Device and inode: one file whatever the name it is reached by.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const QString &path);

} // namespace cli
