// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FrameFolder.h"

#include "cli/CommandLine.h"
#include "cli/CommandOutputs.h"
#include "cli/CommandStop.h"
#include "cli/InterruptCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace cli {

QStringList FrameNames(int frames, const QString &format)
{
    const int digits = std::max(3, int(QString::number(frames - 1).size()));
    QStringList names;
    for (int k = 0; k < frames; ++k)
        names << QStringLiteral("frame-%1.%2").arg(k, digits, 10, QLatin1Char('0')).arg(format);
    return names;
}

namespace {

// Frames of an earlier set in folder that the new names do not replace: files (or links) of
// our naming in the same format, none of them an input.
QStringList EarlierFrames(const QString &folder, const QStringList &names, const QStringList &inputs)
{
    const QString format = QFileInfo(names.first()).suffix();
    const QRegularExpression ours(QStringLiteral("^frame-[0-9]{3,}\\.%1$").arg(QRegularExpression::escape(format)));
    const QSet<QString> kept(names.begin(), names.end());
    std::set<std::pair<dev_t, ino_t>> read;
    for (const QString &input : inputs)
        if (const auto id = FileIdentity(input))
            read.insert(*id);
    QStringList earlier;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name)) {
        if (kept.contains(name) || !ours.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        const auto id = FileIdentity(path);
        if (id && read.count(*id))
            continue;
        earlier << name;
    }
    return earlier;
}

} // namespace

void PutFramesInPlace(const QString &folder, const QStringList &names, const QStringList &inputs,
                      const FrameWriter &write)
{
    const QFileInfo dirInfo(folder);
    if (dirInfo.exists() && !dirInfo.isDir())
        FileError(QStringLiteral("%1: is a file, not a folder").arg(Shown(folder)));
    // Every frame must be replaceable before the first is written, so a failure keeps the old set whole.
    for (const QString &name : names) {
        const QString target = QDir(folder).filePath(name);
        RefuseSameFile(target, inputs);
        const QFileInfo info(target);
        if (info.isSymLink() || !info.exists())
            continue; // the rename replaces a link itself
        if (info.isDir())
            FileError(QStringLiteral("%1: cannot be replaced: a folder of that name is in the way").arg(Shown(target)));
        if (!info.isFile())
            FileError(QStringLiteral("%1: cannot be replaced: it is not an ordinary file").arg(Shown(target)));
    }
    // The folders this run makes, deepest first, so a failure can take them away again.
    QStringList made;
    for (QString p = QDir::cleanPath(dirInfo.absoluteFilePath()); !QFileInfo::exists(p);
         p = QFileInfo(p).absolutePath())
        made << p;
    std::optional<QTemporaryDir> staging;
    auto fail = [&](const QString &message) {
        staging.reset();
        for (const QString &f : made)
            QDir().rmdir(f);
        FileError(message);
    };
    if (!made.isEmpty() && !QDir().mkpath(folder))
        fail(QStringLiteral("%1: the folder cannot be made").arg(Shown(folder)));
    const QDir dir(folder);
    staging.emplace(dir.filePath(QStringLiteral(".vyrograph-export-XXXXXX")));
    if (!staging->isValid())
        fail(QStringLiteral("%1: %2").arg(Shown(folder), staging->errorString()));

    // An interrupted run takes its staged frames (which can be large) with it.
    const RemovedOnInterrupt removeStaging(staging->path());

    QString error;
    for (int k = 0; k < int(names.size()); ++k) {
        const QString staged = staging->filePath(names[k]);
        if (!write(k, staged, &error)) {
            // Name the frame's own path, not the staging copy's.
            const QString prefix = Shown(staged) + QStringLiteral(": ");
            const QString reason = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
            fail(QStringLiteral("%1: %2").arg(Shown(dir.filePath(names[k])), reason));
        }
    }

    // The old frames step aside into the staging folder and come back if any move fails; the
    // earlier set's frames beyond the new ones step aside and stay there.
    const QString keptDir = staging->filePath(QStringLiteral("old"));
    if (!QDir().mkdir(keptDir))
        fail(QStringLiteral("%1: the old frames cannot be set aside").arg(Shown(folder)));
    struct Moved {
        QByteArray target, kept;
        bool hadOld;
    };
    std::vector<Moved> moved;
    auto undo = [&moved]() {
        for (auto m = moved.rbegin(); m != moved.rend(); ++m) {
            if (m->hadOld)
                std::rename(m->kept.constData(), m->target.constData());
            else
                std::remove(m->target.constData());
        }
    };
    auto failMove = [&](const QString &name, int err) {
        undo();
        fail(QStringLiteral("%1: cannot be replaced: %2").arg(Shown(dir.filePath(name)), qt_error_string(err)));
    };
    for (const QString &name : names) {
        Moved m{QFile::encodeName(dir.filePath(name)), QFile::encodeName(QDir(keptDir).filePath(name)), false};
        const QByteArray from = QFile::encodeName(staging->filePath(name));
        struct stat st {};
        m.hadOld = ::lstat(m.target.constData(), &st) == 0;
        int err = 0;
        if (m.hadOld && std::rename(m.target.constData(), m.kept.constData()) != 0) {
            err = errno;
        } else if (std::rename(from.constData(), m.target.constData()) != 0) {
            err = errno;
            if (m.hadOld)
                std::rename(m.kept.constData(), m.target.constData());
        }
        if (err != 0)
            failMove(name, err);
        moved.push_back(m);
    }
    for (const QString &name : EarlierFrames(folder, names, inputs)) {
        const Moved m{QFile::encodeName(dir.filePath(name)), QFile::encodeName(QDir(keptDir).filePath(name)), true};
        if (std::rename(m.target.constData(), m.kept.constData()) != 0)
            failMove(name, errno);
        moved.push_back(m);
    }
}

} // namespace cli
