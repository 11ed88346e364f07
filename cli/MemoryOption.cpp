// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MemoryOption.h"

#include "app/ConfigRecord.h"
#include "snapshot/MemoryImage.h"
#include "snapshot/SnapshotDocument.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Decodes a snapshot or tape through SnapshotDocument and gives its memory as bytes or its layout
// as text, along with the help and refusal wording for the option. Loading goes through Open,
// which turns a failed load into a one-line reason, while the description expects a document that
// is already loaded.
bool Open(const QString &path, SnapshotDocument &doc, QString *error)
{
    const SnapshotDocument::LoadResult r = doc.LoadMemoryImage(path, QFileInfo(path).fileName(), ConfigRecord());
    if (r.ok)
        return true;
    if (error) {
        *error = r.notFound ? QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(path)) : r.message;
        // One full stop at the end is dropped, so "Bad header." becomes "Bad header".
        if (error->endsWith(QLatin1Char('.')))
            error->chop(1);
    }
    return false;
}

} // namespace

bool MemoryImageBytes(const QString &path, QByteArray &bytes, QString *error)
{
    SnapshotDocument doc;
    // On failure bytes keeps what it held before.
    if (!Open(path, doc, error))
        return false;
    bytes = doc.Buffer();
    return true;
}

QString MemoryImageInfo(const SnapshotDocument &doc)
{
    // The pointer is used without a test, so doc must already hold a memory image.
    const MemoryImage *image = doc.Image();
    QString out = QStringLiteral("Machine: %1\n").arg(image->MachineName());
    out += QStringLiteral("Memory: %1 bytes (%2)\n").arg(doc.GetFileLength()).arg(image->Description());
    if (image->kind() == MemoryImage::Kind::Tape) {
        const QList<MemoryImage::Block> &blocks = image->Blocks();
        // The name goes in last: put in earlier, a "%4" inside it would be taken for a
        // placeholder.
        for (int i = 0; i < blocks.size(); ++i)
            out += QStringLiteral("%1 %2 %3 %4\n").arg(i).arg(blocks[i].offset).arg(blocks[i].length).arg(blocks[i].name);
    }
    return out;
}

QString MemoryNeedsAName()
{
    return QStringLiteral("--memory needs FILE by name: its name says which format it is");
}

QString MemoryOptionUsage(const QStringList &commands)
{
    // Only the first literal takes the command list. By the layout described below it, bank 3
    // starts at 65536 + 16384 x 3 = 114688.
    return QStringLiteral("\n"
                          "--memory (%1): FILE (or the frames' snapshot) is a .z80,\n")
               .arg(commands.join(QStringLiteral(", "))) +
           QStringLiteral(
        "  .szx, .sna, .sp, .snp, .tap or .tzx file, decoded to the memory the machine held before the view\n"
        "  is taken or the bytes are searched; offsets are then offsets in that memory:\n"
        "  48K: 65536 bytes, offset = address (ROM reads as 0); 128K: the 64K the processor sees, then\n"
        "  banks 0 to 7 at 65536 + 16384 x bank; tape: the data blocks' payloads in tape order.\n"
        "vyrograph-export info FILE --memory                  the machine, and for a tape one line per block:\n"
        "                                                     index, offset in the image, length, name\n");
}
