#include "app/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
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

SafeFileWriter::~SafeFileWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SafeFileWriter::fail(const QString &reason)
{
    if (!m_failed) {
        m_failed = true;
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), reason);
    }
    if (m_file.isOpen())
        m_file.cancelWriting();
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
    // Unbuffered, so a short or failed write is seen at the write that caused it, with its reason.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    struct stat st {};
    if (info.exists() && ::stat(QFile::encodeName(info.filePath()).constData(), &st) == 0)
        m_keepMode = st.st_mode & 07777;
    return true;
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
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
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeFileWriter w(path);
    const bool ok = w.open() && w.write(bytes) && w.commit();
    if (!ok && error)
        *error = w.errorString();
    return ok;
}
