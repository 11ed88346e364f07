// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archives packed at test time, by Python's zipfile, tarfile, gzip, bz2 and lzma modules and by
// the 7z and zstd tools, so that no code of ours wrote what the program reads back.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ArchivePacking {

// A name inside the archive and its bytes; a name ending in '/' is a folder.
using Files = QList<QPair<QString, QByteArray>>;

// Every format the program opens: archives, compressed tars and single compressed streams.
inline QStringList Formats()
{
    return {"zip", "7z", "tar", "tar.gz", "tar.bz2", "tar.xz", "tar.zst", "gz", "bz2", "xz", "zst"};
}

// Whether the format holds one stream: the first file alone, named by the archive's name.
inline bool IsStream(const QString &format)
{
    return !format.startsWith(QLatin1String("tar")) && format != QLatin1String("zip") &&
           format != QLatin1String("7z");
}

namespace detail {

inline bool Run(const QString &folder, const QString &program, const QStringList &args, const QString &output = {})
{
    QProcess p;
    p.setWorkingDirectory(folder);
    if (!output.isEmpty())
        p.setStandardOutputFile(output);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// zip, the tars Python writes itself, and the streams of its modules; arguments: format, the
// archive, then the names in order (the files lie under the working folder by those names).
constexpr const char *Packer = R"(
import bz2, gzip, lzma, sys, tarfile, zipfile
fmt, out, names = sys.argv[1], sys.argv[2], sys.argv[3:]
if fmt == 'zip':
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for n in names:
            z.write(n, n)
elif fmt.startswith('tar'):
    with tarfile.open(out, {'tar': 'w', 'tar.gz': 'w:gz', 'tar.bz2': 'w:bz2', 'tar.xz': 'w:xz'}[fmt]) as t:
        for n in names:
            t.add(n, arcname=n.rstrip('/'), recursive=False)
else:
    data = open(names[0], 'rb').read()
    open(out, 'wb').write({'gz': gzip, 'bz2': bz2, 'xz': lzma}[fmt].compress(data))
)";

} // namespace detail

// Packs files into `archive` in the format, in the order given; `work` is a new folder to lay
// them out in first. False when a tool fails.
inline bool Pack(const QString &format, const QString &archive, const Files &files, const QString &work)
{
    QDir().mkpath(work);
    QStringList names;
    for (const auto &[name, bytes] : files) {
        names << name;
        const QString path = QDir(work).filePath(name);
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    const QString out = QFileInfo(archive).absoluteFilePath();
    QFile::remove(out);
    if (format == QLatin1String("7z"))
        return detail::Run(work, "7z", QStringList{"a", "-bd", "-bso0", "-bsp0", out} + names);
    if (format == QLatin1String("encrypted zip"))
        return detail::Run(work, "zip", QStringList{"-q", "-X", "-P", "secret", out} + names);
    if (format == QLatin1String("zst"))
        return detail::Run(work, "zstd", {"-q", "-c", names.first()}, out);
    if (format == QLatin1String("tar.zst"))
        return detail::Run(work, "tar", QStringList{"--no-recursion", "--zstd", "-cf", out} + names);
    return detail::Run(work, "python3", QStringList{"-c", detail::Packer, format, out} + names);
}

// A test's folder of fixtures: the archives it packs, and the snapshots Debian's tools convert.
class Folder {
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The archive `name` (folders made as needed) packed from files; empty when a tool fails.
    QString pack(const QString &format, const QString &name, const Files &files)
    {
        const QString out = path(name);
        QDir().mkpath(QFileInfo(out).path());
        return Pack(format, out, files, path(QStringLiteral("work%1").arg(m_made++))) ? out : QString();
    }

    // The .z80 snapconv makes of a 48K .sna that holds ram (49152 bytes); empty when it fails.
    QByteArray z80(const QByteArray &ram, const QByteArray &snaHeader)
    {
        const QString sna = path(QStringLiteral("convert%1.sna").arg(m_made));
        const QString z80 = path(QStringLiteral("convert%1.z80").arg(m_made++));
        QFile f(sna);
        if (!f.open(QIODevice::WriteOnly) || f.write(snaHeader + ram) != snaHeader.size() + ram.size())
            return {};
        f.close();
        if (!detail::Run(m_dir.path(), "snapconv", {sna, z80}))
            return {};
        QFile out(z80);
        return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    int m_made = 0;
};

} // namespace ArchivePacking
