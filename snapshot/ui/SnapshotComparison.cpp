// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/ui/SnapshotComparison.h"

#include "app/DialogNames.h"
#include "app/OpenFiles.h"
#include "app/Program.h"
#include "app/Prompter.h"
#include "snapshot/Comparison.h"
#include "snapshot/SnapshotDocument.h"
#include "snapshot/ui/ClosedFiles.h"

#include <QApplication>
#include <QFileInfo>

// Holds the bytes of a second file to compare the document with, and steps the view between
// differences. CompareWith loads that file into a temporary document and swaps in a new
// Comparison; Step searches it against the document's current bytes. End, also reached when
// ClosedFiles reports the same file closed, drops it. Setting or dropping it emits changed().
SnapshotComparison::SnapshotComparison(SnapshotDocument &doc, bool memoryImage, QObject *parent)
    : QObject(parent), m_doc(doc), m_memoryImage(memoryImage)
{
    connect(&ClosedFiles::Instance(), &ClosedFiles::closed, this, &SnapshotComparison::OnFileClosed);
}

// Defined here because the header only forward-declares Comparison, and the unique_ptr needs the
// complete type to delete it.
SnapshotComparison::~SnapshotComparison() = default;

void SnapshotComparison::CompareWith()
{
    const QString path = AskOpenDialogName(QStringLiteral("Compare with..."),
                                           m_memoryImage ? MemoryImageOpenFilter : SnapshotOpenFilter, QString());
    if (path.isEmpty()) {
        End();
        return;
    }
    // Read as the window reads its own file, then let go of it: only the bytes stay.
    SnapshotDocument other;
    SnapshotDocument::LoadResult loaded;
    {
        // The override is undone before the message box below can open, so the user never answers
        // it under a wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString title = QFileInfo(path).fileName();
        loaded = m_memoryImage ? other.LoadMemoryImage(path, title, g_Config) : other.Load(path, title, g_Config);
        QApplication::restoreOverrideCursor();
    }
    if (!loaded.ok) {
        MsgBox(loaded.message, QStringLiteral("Open file"), Prompter::Buttons::Ok,
               loaded.notFound ? Prompter::Icon::Information : Prompter::Icon::Exclamation);
        return;
    }
    const uint8_t *bytes = other.Bytes();
    // Copied because the temporary document and its buffer go when this function returns.
    std::vector<uint8_t> copy(bytes, bytes + other.GetFileLength());
    m_comparison = std::make_unique<Comparison>(std::move(copy), other.GetRealPath().toStdString());
    m_identity = FileIdentity::Of(other.GetRealPath());
    emit changed();
}

void SnapshotComparison::Step(bool forward)
{
    if (!m_comparison)
        return;
    // The search starts from the view's present offset, not the last difference found, so
    // scrolling between steps changes the result.
    const Comparison::Step step = m_comparison->Next(m_doc.Bytes(), m_doc.GetFileLength(), m_doc.GetOffset(), forward);
    if (step.found && goTo)
        goTo(step.offset);
    if (showStatus)
        showStatus(QString::fromStdString(step.status));
}

void SnapshotComparison::End()
{
    if (!m_comparison)
        return;
    // Pointers handed out by Current() die here; changed() lets their holders fetch null instead.
    m_comparison.reset();
    m_identity = FileIdentity();
    emit changed();
}

void SnapshotComparison::OnFileClosed(const QString &realPath)
{
    if (!m_comparison)
        return;
    // An identity that is not known cannot match; the absolute paths then decide alone.
    const FileIdentity closed = FileIdentity::Of(realPath);
    const bool same = (closed.known && closed == m_identity)
                      || QFileInfo(realPath).absoluteFilePath()
                             == QFileInfo(QString::fromStdString(m_comparison->Path())).absoluteFilePath();
    if (same)
        End();
}
