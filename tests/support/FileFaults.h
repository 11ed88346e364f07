// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Write faults for tests that run as root, where a read-only mode stops nothing.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

// Lowers the file size limit while the object lives, with SIGXFSZ ignored so an oversized
// write fails with EFBIG instead of ending the program. With ignoreSignal false the signal
// is left as the program set it, which must then ignore it itself.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes, bool ignoreSignal = true)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (!ignoreSignal)
            std::signal(SIGXFSZ, oldHandler);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

// The whole file, or a marker that cannot be mistaken for content when it cannot be read.
inline QByteArray ReadWholeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A really full disk: runs this test program again as "<program> --inside-full-disk <dir>" in
// a user and mount namespace with a tmpfs of sizeKiB mounted on dir. The child prints
// "inside" first, then what it checks, and exits with the number of faults it found.
struct FullDiskRun {
    bool available = false; // false: the machine allows no such namespace; output says why
    bool passed = false;
    QString output;
};

inline FullDiskRun RunInsideFullDisk(int sizeKiB)
{
    FullDiskRun run;
    QTemporaryDir dir;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs -o size=%1k tmpfs \"$1\" && exec \"$2\" --inside-full-disk \"$1\"")
                 .arg(sizeKiB),
             QStringLiteral("sh"), dir.path(), QCoreApplication::applicationFilePath()});
    if (!p.waitForStarted(10000)) {
        run.output = QStringLiteral("unshare could not be started");
        return run;
    }
    const bool finished = p.waitForFinished(120000);
    run.output = QString::fromLocal8Bit(p.readAll());
    run.available = run.output.contains(QLatin1String("inside\n"));
    run.passed = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}
