// SPDX-License-Identifier: GPL-3.0-or-later
// frmSnapshot: saving the snapshot and exporting the view. The file writing is plain logic
// (SnapshotSave, ViewExport); this part asks for names, moves the progress bar and tells the
// user what failed.

#include "snapshot/ui/frmSnapshot.h"

#include "app/DialogNames.h"
#include "app/Prompter.h"
#include "app/RecentFiles.h"
#include "app/ui/FrameServices.h"
#include "app/Program.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/PngWriter.h"
#include "snapshot/SnapshotSave.h"
#include "snapshot/ViewExport.h"
#include "snapshot/ui/SnapshotStatusBar.h"
// PNG transparency and sprite sheets
#include "animation/SpriteSheet.h"
#include "editing/ui/PictureExport.h"
#include "editing/ui/SelectionCommands.h"
#include "editing/ui/frmSheetOptions.h"
#include <QApplication>


namespace {
const QString SaveTitle = QStringLiteral("Save");
const QString SnapshotSaveFilter =
    QStringLiteral("Snapshot files (*.SNA,*.Z80,*.SLT,*.SP,*.TAP)|*.SNA;*.Z80;*.SLT;*.SP;*.TAP|All files (*.*)|*.*");
const QString RawFilter = QStringLiteral("Raw files (*.RAW)|*.RAW|All files (*.*)|*.*");
const QString PngFilter = QStringLiteral("PNG images (*.PNG)|*.PNG|All files (*.*)|*.*");

// A memory image is saved only in the formats libspectrum writes for it.
QString SaveAsFilter(const SnapshotDocument &doc)
{
    if (!doc.Image())
        return SnapshotSaveFilter;
    QStringList patterns;
    for (const QString &suffix : doc.Image()->WritableSuffixes())
        patterns << QStringLiteral("*.") + suffix.toUpper();
    const QString kind =
        doc.Image()->kind() == MemoryImage::Kind::Tape ? QStringLiteral("Tape files") : QStringLiteral("Memory images");
    return QStringLiteral("%1 (%2)|%3|All files (*.*)|*.*")
        .arg(kind, patterns.join(QLatin1Char(',')), patterns.join(QLatin1Char(';')));
}

// ---- PNG transparency and sprite sheets (begin) ------------------------------------------
// The picture as shown (1:1) as its name asks; a PNG name asks for its transparency first.
PictureExportResult WriteShownPicture(const QString &path, const SnapshotDocument &doc, const QImage &picture,
                                      QString *error)
{
    const ViewState view = doc.View();
    return WritePictureAsAsked(
        path, picture, view.ZoomFactor(), ModeHasMasks(view.mode),
        [&doc, view](const TransparencyChoice &choice) {
            return TransparentBits(view, reinterpret_cast<const uint8_t *>(doc.Buffer().constData()), choice);
        },
        error);
}
// ---- PNG transparency and sprite sheets (end) --------------------------------------------

void ReportWriteFailure(const QString &error)
{
    MsgBox(QStringLiteral("Could not write ") + error, SaveTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
}

// Marks the window busy for one save or export; events run during it, so a second one, or
// closing the window, must wait until it is over.
class BusyWindow {
public:
    explicit BusyWindow(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyWindow() { m_flag = false; }
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    bool &m_flag;
};
} // namespace

bool frmSnapshot::RefuseWhileBusy()
{
    if (!m_busy)
        return false;
    MsgBox(QStringLiteral("This window is still being saved; try again when it has finished."), SaveTitle,
           Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    return true;
}

void frmSnapshot::RefuseSaveInPlace()
{
    MsgBox(m_doc.SaveInPlaceRefusal(), SaveTitle, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
}

// ---- Progress ----------------------------------------------------------------------------

void frmSnapshot::ShowProgress(bool Show)
{
    m_status->ShowProgress(Show);
}

void frmSnapshot::SetProgress(int value)
{
    m_status->SetProgress(value);
}

// ---- Saving --------------------------------------------------------------------------------

bool frmSnapshot::SaveSnap(const QString &sFileName, const QString &sFileTitle)
{
    const QString name = sFileName.trimmed();
    if (name.isEmpty())
        return false;
    // The name shown is lower-cased and may be cut; it stands for the file's real path.
    const bool ownFile = name == GetFilename() && !m_doc.GetRealPath().isEmpty();
    // A member of an archive is never written back over the archive.
    if (ownFile && m_doc.IsArchiveMember()) {
        RefuseSaveInPlace();
        return false;
    }
    // The window's own file swapped for a link since: writing would change another file.
    if (ownFile) {
        const QString elsewhere = LinkedElsewhere(m_doc.GetRealPath(), m_doc.GetRealFile());
        if (!elsewhere.isEmpty()) {
            ReportWriteFailure(elsewhere);
            return false;
        }
    }
    return SaveSnapTo(ownFile ? m_doc.GetRealPath() : name, sFileTitle);
}

bool frmSnapshot::SaveSnapTo(const QString &realPath, const QString &sFileTitle)
{
    if (RefuseWhileBusy())
        return false;
    BusyWindow busy(m_busy);
    // A stroke under way ends here: what is saved is a step of the history.
    m_doc.EndEdit();
    // The bytes as they are now: edits made while events run stay in the window, not half in the file.
    const QByteArray written = m_doc.Buffer();
    const uint64_t writes = m_doc.WriteCount();
    QString error;
    // A memory image goes back into its file's format; flat bytes go out as they are.
    const QByteArray fileBytes = m_doc.FileBytesFor(written, realPath, &error);
    if (fileBytes.isEmpty() && !error.isEmpty()) {
        if (error == m_doc.SaveInPlaceRefusal())
            RefuseSaveInPlace();
        else
            ReportWriteFailure(error);
        return false;
    }
    ShowProgress(true);
    SetProgress(20);
    const bool ok = WriteSnapshotFile(
        realPath, fileBytes, [this](qint64 done, qint64 total) { SetProgress(int(20 + 20 * done / total)); }, &error);
    if (!ok) {
        ShowProgress(false);
        ReportWriteFailure(error);
        return false;
    }
    SetProgress(40);
    SetProgress(60);
    m_doc.SetNames(realPath, sFileTitle); // the caption and the status bar follow
    SetProgress(80);
    SetProgress(100);
    // An edit made while the bytes were going out is not in the file: the saved point stays.
    // (A mapped file's bytes are not copied for the save, so only the count tells.)
    if (m_doc.WriteCount() == writes || (m_doc.Buffer().constData() != written.constData() && m_doc.Buffer() == written))
        m_history.MarkSaved();
    ShowProgress(false);
    return true;
}

void frmSnapshot::SaveSnapAs()
{
    if (RefuseWhileBusy())
        return;
    // The real path, so the dialog starts in the file's own folder under its real name.
    // A member of an archive starts at its own name beside the archive.
    const QString start = m_doc.IsArchiveMember()          ? m_doc.SaveAsProposal()
                          : m_doc.GetRealPath().isEmpty() ? GetFilename()
                                                          : m_doc.GetRealPath();
    const QString chosen = AskSaveFileName(QStringLiteral("Save snapshot file as..."), SaveAsFilter(m_doc), start);
    if (chosen.isEmpty())
        return;
    if (SaveSnapTo(chosen, FileTitleOf(chosen)))
        AddRecentFile(chosen.toLower(), chosen, m_doc.Image() != nullptr);
}

// ---- Exporting the view ------------------------------------------------------------------

void frmSnapshot::ExportViewToBMP()
{
    if (RefuseWhileBusy())
        return;
    const QString chosen = AskExportFileName(QStringLiteral("Save Bitmap file as..."), PictureFileFilter(),
                                             m_doc.GetRealPath(), QStringLiteral("bmp"), OpenDocumentFiles());
    if (chosen.isEmpty())
        return;
    BusyWindow busy(m_busy);
    QString error;
    // The picture holds the view at 1:1 as shown (upside down included); the writer magnifies it.
    if (WriteShownPicture(chosen, m_doc, PictureForExport(), &error) == PictureExportResult::Failed)
        ReportWriteFailure(error);
}

void frmSnapshot::ExportViewToRaw()
{
    if (RefuseWhileBusy())
        return;
    const QString chosen = AskExportFileName(QStringLiteral("Save Raw file as..."), RawFilter, m_doc.GetRealPath(),
                                             QStringLiteral("raw"), OpenDocumentFiles());
    if (chosen.isEmpty())
        return;
    BusyWindow busy(m_busy);
    const ViewState view = m_doc.View();
    const QByteArray bytes = m_doc.Buffer();
    ShowProgress(true);
    QString error;
    const bool ok = WriteViewRaw(chosen, view, bytes, [this](int percent) { SetProgress(percent); }, &error);
    ShowProgress(false);
    if (!ok)
        ReportWriteFailure(error);
}

void frmSnapshot::ExportViewToPng()
{
    if (RefuseWhileBusy())
        return;
    const QString chosen = AskExportFileName(QStringLiteral("Save PNG file as..."), PngFilter, m_doc.GetRealPath(),
                                             QStringLiteral("png"), OpenDocumentFiles());
    if (chosen.isEmpty())
        return;
    BusyWindow busy(m_busy);
    QString error;
    // As a PNG name in Export view > Windows Bitmap: the transparency is asked, and None gives
    // the bytes the command line writes.
    if (WriteShownPicture(chosen, m_doc, PictureForExport(), &error) == PictureExportResult::Failed)
        ReportWriteFailure(error);
}

QStringList frmSnapshot::OpenDocumentFiles() const
{
    QStringList files = m_frame ? m_frame->OpenDocumentFiles() : QStringList();
    if (!m_doc.GetRealPath().isEmpty() && !files.contains(m_doc.GetRealPath()))
        files << m_doc.GetRealPath();
    return files;
}

// ---- PNG transparency and sprite sheets (begin) ------------------------------------------

void frmSnapshot::ExportViewToSheet()
{
    if (RefuseWhileBusy())
        return;
    const QString chosen = AskSheetFileName(QStringLiteral("Save sprite sheet as..."), SpriteSheetFilter(),
                                           LastDialogName());
    if (chosen.isEmpty())
        return;
    BusyWindow busy(m_busy);
    const ViewState view = m_doc.View();
    const QSize size = PictureSize(view);
    const auto dialog = frmSheetOptions::ForPicture(size.width(), size.height(), ModeHasMasks(view.mode), this);
    const std::optional<SheetOptions> options = dialog->Ask();
    if (!options)
        return;
    QString error;
    const auto *bytes = reinterpret_cast<const uint8_t *>(m_doc.Buffer().constData());
    if (!WriteViewSheet(chosen, view, bytes, m_doc.GetAttribute(), g_Config.Palette, options->frameWidth,
                        options->frameHeight, options->transparency, &error))
        ReportWriteFailure(error);
}

void frmSnapshot::ExportSelectionToSheet()
{
    if (m_commands)
        m_commands->ExportSelectionToSheet();
}
// ---- PNG transparency and sprite sheets (end) --------------------------------------------
