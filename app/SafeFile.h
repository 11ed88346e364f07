// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file atomically: the target is either the complete new content or
// byte for byte what it was. Every file the program writes goes through here.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <QList>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class SafeFileBatch;

class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString &path);
    // One file of a batch: commit() hands the new content to the batch, which makes it durable
    // and puts it in place together with the others (SafeFileBatch::finish()). A null batch: on its own.
    SafeFileWriter(const QString &path, SafeFileBatch *batch);
    ~SafeFileWriter();

    // Opens a temporary file beside the target (a symbolic link's target is written, the link kept).
    bool open();
    // Appends bytes; a short write is an error.
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    // Flushes, checks, then renames over the target. After false the target is untouched.
    // In a batch the rename waits for the batch's finish().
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
    // In a batch: the staged file, written directly (QSaveFile would sync each file on its own).
    SafeFileBatch *m_batch = nullptr;
    int m_fd = -1;
    QByteArray m_staged;
};

// Many files replaced together, each as atomically as SafeFileWriter replaces one, but with
// one sync to disk for the lot instead of one a file (which serialises on the file system).
// Each new content is staged in a hidden folder beside its target; finish() syncs them all,
// renames each over its target and syncs each target folder. A file that fails leaves its
// target as it was and is reported; the others are still replaced. Writers may be used from
// several threads at once.
// With Placing::AllOrNone the files belong together (a picture and the data that describes
// it): one failure anywhere, from the first write to the last rename, leaves every target
// byte for byte as it was.
class SafeFileBatch {
public:
    struct Failure {
        QString path;
        QString message; // names the path
    };
    // How the staged files are made durable once all are written: one syncfs of their file
    // system (which also flushes whatever else waits there; the steadiest and quickest on
    // ext4), or an fdatasync of each. A failed syncfs falls back to the fdatasyncs, which
    // also tell which file failed.
    enum class Sync { FileSystem, EachFile };

    // Each on its own: a failing file leaves only its own target as it was. All or none: any
    // failure leaves every target as it was, and finish() reports each file. Then a writer
    // that fails, or is dropped before its commit, counts as a failure of the whole batch.
    enum class Placing { EachOnItsOwn, AllOrNone };

    explicit SafeFileBatch(Sync sync = Sync::FileSystem, Placing placing = Placing::EachOnItsOwn);
    ~SafeFileBatch(); // drops whatever finish() did not put in place
    SafeFileBatch(const SafeFileBatch &) = delete;
    SafeFileBatch &operator=(const SafeFileBatch &) = delete;

    // Puts every committed file in place; the files that could not be, since the last call.
    QList<Failure> finish();
    // Takes every staged file and staging folder away at once, and stages no more: safe from
    // another thread while writers run (an interrupted program).
    void removeStaged();

private:
    friend class SafeFileWriter;
    struct Staged {
        int fd;
        QByteArray staged, target;
        QString path; // as the caller named it
    };
    // A new staged file for target, in the staging folder beside it; -1 and errno on failure.
    int create(const QByteArray &target, QByteArray &staged);
    bool add(Staged file); // false: the batch was stopped
    void settle(bool last); // with m_lock held
    void settleTogether();   // with m_lock held
    void failed(const Staged &file, int err, const char *what);
    // A writer of an all-or-none batch failed or was dropped: message names its path and why.
    void writerFailed(const QString &message);
    // Whether the data of every file is on disk (the ones that are not are reported).
    std::vector<bool> syncAll(const std::vector<Staged> &files);
    void syncFolders(const std::vector<Staged> &files, const std::vector<bool> &placed,
                     const std::vector<QByteArray> &extra);

    std::mutex m_lock;
    const Sync m_sync;
    const Placing m_placing;
    bool m_stopped = false;
    QString m_writerFailure; // all or none: the first writer's failure
    unsigned m_count = 0;
    std::map<QByteArray, QByteArray> m_staging; // target folder -> its staging folder
    std::vector<Staged> m_committed;
    QList<Failure> m_failures;
};

// The whole content in one call. On failure, *error (when given) names the path and the reason.
bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Receives an encoded file piece by piece; false stops the encoding.
using SafeSink = std::function<bool(const char *data, qint64 size)>;
// What an encoder writes into sink, committed when it returns true; on false the target is left
// as it was. The writer's own failure comes first; else the encoder's reason (without the path),
// when it gives one. On failure, *error (when given) names the path and the reason.
bool WriteEncodedSafely(const QString &path, const std::function<bool(const SafeSink &sink, QString *reason)> &encode,
                        QString *error = nullptr);

// One file of a set written together: its path and what its encoder writes (as for
// WriteEncodedSafely).
struct EncodedFile {
    QString path;
    std::function<bool(const SafeSink &sink, QString *reason)> encode;
};
// Every file replaced, or every target left byte for byte as it was. The data of all of them
// reaches the disk before the first is put in place, and a file that cannot be put in place
// puts back the ones before it. On failure, *error (when given) names the path of the file
// that failed and the reason.
bool WriteEncodedTogether(const std::vector<EncodedFile> &files, QString *error = nullptr);
