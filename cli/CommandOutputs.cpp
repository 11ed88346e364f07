// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandOutputs.h"

#include "animation/SpriteSheet.h"
#include "app/SafeFile.h"
#include "cli/CommandLine.h"
#include "cli/CommandStop.h"
#include "snapshot/NavigationRules.h"
#include "snapshot/PngWriter.h"
#include "snapshot/ViewAddressing.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace cli {

// Carries a command's results out, as text through an OutputSink and as files through WriteOutput.
// WritePicture chooses the encoder and passes it on as a function that feeds a sink, so one
// encoder serves both standard output and the safe writer. Failures travel in two ways: Print and
// the checks throw Stop, while WriteOutput and WritePicture return false and fill *error. The
// checks against the inputs have to run before any output is written, because they protect files
// still to be read.
QString StandardOutputFailure()
{
    return QStringLiteral("standard output could not be written: %1").arg(qt_error_string(errno));
}

void Print(const OutputSink &out, const char *data, qint64 size)
{
    if (size > 0 && !out(data, size))
        FileError(StandardOutputFailure());
}

void Print(const OutputSink &out, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    Print(out, bytes.constData(), bytes.size());
}

// error must not be null, as it is written on any failure. For "-" the batch is not used.
bool WriteOutput(const QString &path, const std::function<bool(const ByteSink &)> &encode, QString *error,
                 SafeFileBatch *batch)
{
    if (IsStdStream(path)) {
        // fwrite may only fill the stdio buffer, so a full disk can first show at the flush; that
        // is why success also needs fflush and a clear error flag.
        const bool ok = encode([](const char *data, qint64 size) {
            return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
        }) && std::fflush(stdout) == 0 && !std::ferror(stdout);
        if (!ok)
            *error = StandardOutputFailure();
        return ok;
    }
    SafeFileWriter writer(path, batch);
    // The writer is unbuffered (each failure is seen with its reason), and encoders hand over
    // lines and chunks of a few kilobytes: gathered, a small file is one write.
    constexpr qint64 Gather = qint64(1) << 18;
    QByteArray pending;
    const auto gathered = [&](const char *data, qint64 size) {
        // Gather is 262144 bytes. With 200000 pending, a piece of 70000 would make 270000, so the
        // pending bytes are written first and the piece straight after them, which keeps the
        // order.
        if (pending.size() + size <= Gather) {
            pending.append(data, qsizetype(size));
            return true;
        }
        const bool flushed = pending.isEmpty() || writer.write(pending);
        pending.clear();
        return flushed && writer.write(data, size);
    };
    // The order matters: the gathered rest must be written before commit, and commit is reached
    // only when every earlier step succeeded, so a half-encoded file is not committed.
    const bool ok = writer.open() && encode(gathered) && (pending.isEmpty() || writer.write(pending))
                    && writer.commit();
    // An encoder can fail without any error from the writer; the text is then the memory message,
    // which WritePicture replaces when its encoder gave a reason.
    if (!ok)
        *error = writer.errorString().isEmpty()
                     ? QStringLiteral("%1: there is not enough memory to write it").arg(Shown(path))
                     : writer.errorString();
    return ok;
}

// Any format other than exactly "png" is written as a bitmap, and transparency is not looked at on
// that path.
bool WritePicture(const QString &path, const QString &format, const ViewState &view, const QByteArray &bytes,
                  int attribute, const std::array<uint32_t, 16> &palette, const TransparencyChoice &transparency,
                  QString *error, SafeFileBatch *batch)
{
    const auto *buffer = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int zoom = view.ZoomFactor();
    if (format == QLatin1String("png")) {
        // Straight from the view's bits: no pixel is drawn to be looked up again.
        const TransparentPicture picture = ViewTransparentPicture(view, buffer, attribute, palette, transparency);
        if (!picture.ok()) {
            *error = QStringLiteral("%1: %2").arg(Shown(path), QString::fromStdString(picture.error));
            return false;
        }
        QString reason;
        const bool ok = WriteOutput(
            path,
            [&](const ByteSink &sink) {
                return EncodeTwoColourPng(picture.picture, picture.transparent, zoom, sink, &reason);
            },
            error, batch);
        // WriteOutput has already set a general message; the encoder's own reason is more exact,
        // so it wins.
        if (!ok && !reason.isEmpty())
            *error = QStringLiteral("%1: %2").arg(Shown(path), reason);
        return ok;
    }
    const ViewPicture picture = RenderViewPicture(view, buffer, attribute, palette, false);
    const PixelRows rows = RowsOf(picture);
    // Asked before WriteOutput is called, so a bitmap that cannot be made never gets as far as
    // opening the output.
    const QString refusal = BmpRefusal(rows, zoom);
    if (!refusal.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(Shown(path), refusal);
        return false;
    }
    return WriteOutput(path, [&](const ByteSink &sink) { return EncodeViewBmp(rows, zoom, sink); }, error, batch);
}

void CheckSheetOutput(const QString &output)
{
    // Comes first because "-" would also fail the .png test below, with a less helpful message.
    if (IsStdStream(output))
        Usage(QStringLiteral("--format sheet writes two files, not standard output; give -o SHEET.png"));
    if (!output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        Usage(QStringLiteral("--format sheet: -o must name a .png file (its frame data goes beside it, in a .json file)"));
}

void RefuseSheetOverInputs(const QString &output, const QStringList &inputs)
{
    RefuseSameFile(output, inputs);
    RefuseSameFile(SheetJsonPath(output), inputs);
}

// The sides are widened to 64 bits before they are multiplied, so the message cannot overflow: a
// plain width of 256 at zoom 4 is reported as 1024.
void CheckPictureFits(const ViewState &view)
{
    const QSize plain = PictureSize(view);
    if (!Navigation::PictureFits(view))
        Usage(QStringLiteral("--zoom %1 makes the picture %2 x %3 pixels; a side may be at most %4")
                  .arg(view.ZoomFactor())
                  .arg(qint64(plain.width()) * view.ZoomFactor())
                  .arg(qint64(plain.height()) * view.ZoomFactor())
                  .arg(Navigation::MaxPictureSide));
}

// An output that stat cannot find, usually one not created yet, matches no input. Inputs that
// cannot be examined are passed over here.
void RefuseSameFile(const QString &output, const QStringList &inputs)
{
    struct stat out {};
    if (output.isEmpty() || ::stat(QFile::encodeName(output).constData(), &out) != 0)
        return;
    for (const QString &input : inputs) {
        struct stat in {};
        if (!input.isEmpty() && ::stat(QFile::encodeName(input).constData(), &in) == 0 && in.st_dev == out.st_dev
            && in.st_ino == out.st_ino)
            Usage(QStringLiteral("%1: is the input %2; write the output to another file")
                      .arg(Shown(output), Shown(input)));
    }
}

// stat follows symbolic links, so a link and its target give the same pair. An empty path or a
// failed stat gives none.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

} // namespace cli
