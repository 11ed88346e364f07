// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString resolvedTarget(const QString &path)
{
    // Saving through a symbolic link replaces the file it points to and keeps the link.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

QString reasonOf(const QFileDevice &file)
{
    const QString reason = file.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        return QStringLiteral("the file could not be written completely");
    return reason;
}
} // namespace

SafeFileWriter::SafeFileWriter(const QString &path)
    : m_path(path), m_file(resolvedTarget(path))
{
    m_file.setDirectWriteFallback(false);
}

SafeFileWriter::SafeFileWriter(const QString &path, SafeFileBatch *batch)
    : SafeFileWriter(path)
{
    m_batch = batch;
}

SafeFileWriter::~SafeFileWriter()
{
    cancel();
}

bool SafeFileWriter::fail(const QString &reason)
{
    if (!m_failed) {
        m_failed = true;
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), reason);
        if (m_batch)
            m_batch->writerFailed(m_error);
    }
    cancel();
    return false;
}

bool SafeFileWriter::open()
{
    const QFileInfo info(m_file.fileName());
    if (info.exists() && info.isDir())
        return fail(QStringLiteral("a folder of that name is in the way"));
    if (!info.dir().exists())
        return fail(QStringLiteral("the folder does not exist"));
    // The rename would put a plain file in the place of a pipe or a device.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("it is not an ordinary file"));
    // Qt says "not writable" for any reason the file may not be written; name the real one
    // (a read-only file system, say) when it is not a lack of permission.
    if (info.exists() && ::access(QFile::encodeName(info.filePath()).constData(), W_OK) != 0 && errno != EACCES)
        return fail(qt_error_string(errno));
    if (m_batch) {
        m_fd = m_batch->create(QFile::encodeName(info.filePath()), m_staged);
        if (m_fd < 0)
            return fail(qt_error_string(errno));
    } else if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Unbuffered, so a short or failed write is seen at the write that caused it, with its reason.
        return fail(m_file.errorString());
    }
    struct stat st {};
    if (info.exists() && ::stat(QFile::encodeName(info.filePath()).constData(), &st) == 0)
        m_keepMode = st.st_mode & 07777;
    return true;
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    if (m_fd >= 0) {
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(n < 0 ? qt_error_string(errno) : QStringLiteral("the file could not be written completely"));
            done += n;
        }
        return true;
    }
    if (m_failed || !m_file.isOpen())
        return false;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(data + done, size - done);
        if (n <= 0)
            return fail(reasonOf(m_file));
        done += n;
    }
    return true;
}

bool SafeFileWriter::write(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool SafeFileWriter::commit()
{
    if (m_fd >= 0) {
        if (m_keepMode && ::fchmod(m_fd, mode_t(*m_keepMode)) != 0)
            return fail(qt_error_string(errno));
        const int fd = m_fd;
        m_fd = -1; // the batch's from here on
        if (!m_batch->add({fd, m_staged, QFile::encodeName(m_file.fileName()), m_path}))
            return fail(qt_error_string(ECANCELED));
        return true;
    }
    if (m_failed || !m_file.isOpen())
        return false;
    // QSaveFile::commit() can report success after a failed final flush, leaving an
    // empty target, so flush and check first.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(reasonOf(m_file));
    // The temporary file is made writable for its owner; give it the old file's mode before
    // it takes the old file's place.
    if (m_keepMode && ::fchmod(m_file.handle(), mode_t(*m_keepMode)) != 0)
        return fail(qt_error_string(errno));
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

void SafeFileWriter::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_staged.constData());
        m_fd = -1;
        // Staged but never committed: for files placed together that is a failure too.
        if (!m_failed)
            m_batch->writerFailed(QStringLiteral("%1: was not written completely").arg(QDir::toNativeSeparators(m_path)));
    }
}

// ---- Many files at once -------------------------------------------------------------------

namespace {
// Staged files kept open at once: each holds a descriptor until its sync.
constexpr size_t MaxStaged = 256;

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

bool SyncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}
} // namespace

SafeFileBatch::SafeFileBatch(Sync sync, Placing placing) : m_sync(sync), m_placing(placing) {}

SafeFileBatch::~SafeFileBatch()
{
    removeStaged();
}

int SafeFileBatch::create(const QByteArray &target, QByteArray &staged)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopped) {
        errno = ECANCELED;
        return -1;
    }
    const QByteArray folder = FolderOf(target);
    auto at = m_staging.find(folder);
    if (at == m_staging.end()) {
        // Beside the target, so the rename stays on its file system.
        QByteArray name = folder + "/.vyrograph-staging-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr)
            return -1;
        at = m_staging.emplace(folder, name).first;
    }
    staged = at->second + '/' + QByteArray::number(m_count++);
    // As any new file: 0666 less the umask (a replaced file's mode is set at commit).
    return ::open(staged.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool SafeFileBatch::add(Staged file)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopped) {
        ::close(file.fd);
        ::unlink(file.staged.constData());
        return false;
    }
    m_committed.push_back(std::move(file));
    // Files placed together are all kept until the end.
    if (m_committed.size() >= MaxStaged && m_placing == Placing::EachOnItsOwn)
        settle(false);
    return true;
}

void SafeFileBatch::failed(const Staged &file, int err, const char *what)
{
    m_failures.append({file.path, QStringLiteral("%1: %2: %3")
                                      .arg(QDir::toNativeSeparators(file.path), QLatin1String(what), qt_error_string(err))});
}

std::vector<bool> SafeFileBatch::syncAll(const std::vector<Staged> &files)
{
    // First every file's data on disk, all at once; only then any rename, so a target is
    // never replaced by a file that a crash could leave empty.
    std::vector<bool> ok(files.size(), true);
    bool synced = false;
    if (m_sync == Sync::FileSystem && !files.empty()) {
        synced = true;
        std::set<QByteArray> folders;
        for (const Staged &f : files)
            folders.insert(FolderOf(f.staged));
        for (const QByteArray &folder : folders) {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::syncfs(fd) != 0)
                synced = false;
            if (fd >= 0)
                ::close(fd);
        }
    }
    std::vector<int> syncError(files.size(), 0);
    if (!synced) {
        // Writeback of every file under way before the first wait.
        for (const Staged &f : files)
            ::sync_file_range(f.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // Each file's own sync also tells which file failed when the file system's did.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!synced && ::fdatasync(files[i].fd) != 0)
            syncError[i] = errno;
        if (syncError[i] != 0) {
            failed(files[i], syncError[i], "cannot be written to disk");
            ok[i] = false;
        }
        if (::close(files[i].fd) != 0 && ok[i]) {
            failed(files[i], errno, "cannot be written to disk");
            ok[i] = false;
        }
    }
    return ok;
}

void SafeFileBatch::syncFolders(const std::vector<Staged> &files, const std::vector<bool> &placed,
                                const std::vector<QByteArray> &extra)
{
    std::set<QByteArray> targets(extra.begin(), extra.end());
    for (size_t i = 0; i < files.size(); ++i)
        if (placed[i])
            targets.insert(FolderOf(files[i].target));
    // The renames themselves are durable only once their folders are.
    for (const QByteArray &folder : targets) {
        if (SyncFolder(folder))
            continue;
        const int err = errno;
        for (size_t i = 0; i < files.size(); ++i)
            if (placed[i] && FolderOf(files[i].target) == folder)
                failed(files[i], err, "was replaced, but its folder cannot be written to disk");
    }
}

void SafeFileBatch::settle(bool last)
{
    std::vector<Staged> files;
    files.swap(m_committed);
    std::vector<bool> ok = syncAll(files);
    for (size_t i = 0; i < files.size(); ++i) {
        if (ok[i] && std::rename(files[i].staged.constData(), files[i].target.constData()) != 0) {
            failed(files[i], errno, "cannot be replaced");
            ok[i] = false;
        }
        if (!ok[i])
            ::unlink(files[i].staged.constData());
    }
    std::vector<QByteArray> staged;
    if (last) {
        for (const auto &[folder, staging] : m_staging) {
            ::rmdir(staging.constData());
            staged.push_back(folder);
        }
        m_staging.clear();
    }
    syncFolders(files, ok, staged);
}

void SafeFileBatch::settleTogether()
{
    std::vector<Staged> files;
    files.swap(m_committed);
    // Why nothing is replaced, as the first failure said it; every other file names it.
    QString cause = m_writerFailure;
    const qsizetype ownFrom = m_failures.size();
    const auto leaveAll = [&] {
        const QList<Failure> own = m_failures.mid(ownFrom);
        for (size_t i = 0; i < files.size(); ++i)
            if (std::none_of(own.begin(), own.end(), [&](const Failure &f) { return f.path == files[i].path; }))
                m_failures.append({files[i].path, QStringLiteral("%1: not replaced, because %2")
                                                      .arg(QDir::toNativeSeparators(files[i].path), cause)});
    };
    const auto dropStaging = [&] {
        for (const auto &[folder, staging] : m_staging)
            ::rmdir(staging.constData());
        m_staging.clear();
    };
    if (!cause.isEmpty()) {
        for (const Staged &f : files) {
            ::close(f.fd);
            ::unlink(f.staged.constData());
        }
        leaveAll();
        dropStaging();
        return;
    }
    const std::vector<bool> synced = syncAll(files);
    size_t failedAt = files.size();
    for (size_t i = 0; i < files.size() && failedAt == files.size(); ++i)
        if (!synced[i])
            failedAt = i;

    // Each old content is kept until every file is in place: exchanged with the staged file
    // where the file system can (the target never goes missing), else moved aside.
    enum class Kept { Nothing, Exchanged, MovedAside };
    std::vector<Kept> kept(files.size(), Kept::Nothing);
    std::vector<bool> placed(files.size(), false);
    const auto aside = [&](size_t i) { return files[i].staged + ".old"; };
    for (size_t i = 0; i < files.size() && failedAt == files.size(); ++i) {
        const Staged &f = files[i];
        struct stat st {};
        bool ok = true;
        int err = 0;
        if (::lstat(f.target.constData(), &st) != 0) {
            ok = std::rename(f.staged.constData(), f.target.constData()) == 0;
            err = errno;
        } else if (!S_ISREG(st.st_mode)) {
            ok = false;
            err = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        } else if (::renameat2(AT_FDCWD, f.staged.constData(), AT_FDCWD, f.target.constData(), RENAME_EXCHANGE) == 0) {
            kept[i] = Kept::Exchanged;
        } else if (std::rename(f.target.constData(), aside(i).constData()) == 0) {
            kept[i] = Kept::MovedAside;
            if (std::rename(f.staged.constData(), f.target.constData()) != 0) {
                err = errno;
                ok = false;
                std::rename(aside(i).constData(), f.target.constData());
                kept[i] = Kept::Nothing;
            }
        } else {
            ok = false;
            err = errno;
        }
        if (ok) {
            placed[i] = true;
        } else {
            failed(f, err, "cannot be replaced");
            failedAt = i;
        }
    }
    if (failedAt < files.size()) {
        cause = m_failures.value(ownFrom).message;
        // The files already in place get their old content back, the last one first.
        for (size_t j = failedAt; j-- > 0;) {
            const Staged &f = files[j];
            if (!placed[j])
                continue;
            placed[j] = false;
            bool back = true;
            if (kept[j] == Kept::Exchanged)
                back = ::renameat2(AT_FDCWD, f.staged.constData(), AT_FDCWD, f.target.constData(), RENAME_EXCHANGE) == 0;
            else if (kept[j] == Kept::MovedAside)
                back = std::rename(aside(j).constData(), f.target.constData()) == 0;
            else
                back = ::unlink(f.target.constData()) == 0;
            if (!back)
                failed(f, errno, "was replaced and its old content cannot be put back");
        }
        leaveAll();
    }
    // What is left staged: new contents not placed, old contents no longer needed.
    for (size_t i = 0; i < files.size(); ++i) {
        ::unlink(files[i].staged.constData());
        ::unlink(aside(i).constData());
    }
    std::vector<QByteArray> folders;
    for (const auto &[folder, staging] : m_staging)
        folders.push_back(folder);
    dropStaging();
    syncFolders(files, placed, folders);
}

void SafeFileBatch::writerFailed(const QString &message)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_placing == Placing::AllOrNone && m_writerFailure.isEmpty())
        m_writerFailure = message;
}

QList<SafeFileBatch::Failure> SafeFileBatch::finish()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_stopped && m_placing == Placing::AllOrNone)
        settleTogether();
    else if (!m_stopped)
        settle(true);
    QList<Failure> failures;
    failures.swap(m_failures);
    return failures;
}

void SafeFileBatch::removeStaged()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stopped = true;
    for (const Staged &f : m_committed)
        ::close(f.fd);
    m_committed.clear();
    for (const auto &[folder, staging] : m_staging) {
        std::error_code ec;
        std::filesystem::remove_all(staging.constData(), ec);
    }
    m_staging.clear();
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeFileWriter w(path);
    const bool ok = w.open() && w.write(bytes) && w.commit();
    if (!ok && error)
        *error = w.errorString();
    return ok;
}

bool WriteEncodedSafely(const QString &path, const std::function<bool(const SafeSink &sink, QString *reason)> &encode,
                        QString *error)
{
    SafeFileWriter writer(path);
    if (!writer.open()) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    QString reason;
    const bool encoded = encode([&writer](const char *data, qint64 size) { return writer.write(data, size); }, &reason);
    if (encoded && writer.commit())
        return true;
    writer.cancel();
    if (error) {
        if (writer.errorString().isEmpty() && !reason.isEmpty())
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
        else
            *error = writer.errorString();
    }
    return false;
}

bool WriteEncodedTogether(const std::vector<EncodedFile> &files, QString *error)
{
    SafeFileBatch batch(SafeFileBatch::Sync::EachFile, SafeFileBatch::Placing::AllOrNone);
    for (const EncodedFile &file : files) {
        SafeFileWriter writer(file.path, &batch);
        if (!writer.open()) {
            if (error)
                *error = writer.errorString();
            return false;
        }
        QString reason;
        const bool encoded =
            file.encode([&writer](const char *data, qint64 size) { return writer.write(data, size); }, &reason);
        if (encoded && writer.commit())
            continue;
        if (error) {
            if (writer.errorString().isEmpty() && !reason.isEmpty())
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.path), reason);
            else if (writer.errorString().isEmpty())
                *error = QStringLiteral("%1: the file could not be written completely").arg(QDir::toNativeSeparators(file.path));
            else
                *error = writer.errorString();
        }
        return false; // the batch drops what it staged
    }
    const QList<SafeFileBatch::Failure> failures = batch.finish();
    if (failures.isEmpty())
        return true;
    // The files that failed come first, then those left as they were because of them.
    if (error)
        *error = failures.first().message;
    return false;
}
