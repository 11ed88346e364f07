#pragma once
// Replacing a file atomically: the target is either the complete new content or
// byte for byte what it was. Every file the program writes goes through here.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <optional>

class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString &path);
    ~SafeFileWriter();

    // Opens a temporary file beside the target (a symbolic link's target is written, the link kept).
    bool open();
    // Appends bytes; a short write is an error.
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    // Flushes, checks, then renames over the target. After false the target is untouched.
    bool commit();
    // Drops the temporary file; the target is untouched.
    void cancel();

    // The path and the system's reason for the first failure.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
    std::optional<unsigned> m_keepMode; // the replaced file's mode bits
};

// The whole content in one call. On failure, *error (when given) names the path and the reason.
bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);
