// SPDX-License-Identifier: GPL-3.0-or-later
// vyrograph-export frames on an animation made from a memory image: the frames are cut from
// the memory its snapshot decodes to, as the player shows them, without --memory.
#include "ExportProgram.h"
#include "MemoryFixtures.h"
#include "TestEnv.h"

#include "animation/AnimationFile.h"
#include "animation/AnimationSettings.h"
#include "app/ConfigRecord.h"
#include "app/ExtraSettings.h"
#include "app/Program.h"

#include <QDir>
#include <QtTest>

using namespace MemoryFixtures;
using ExportProgram::Export;

namespace {
AnimationSettings Walk(const QString &snapshot, int32_t length, int32_t offset)
{
    AnimationSettings s;
    s.SnapshotFile = snapshot;
    s.Title = QStringLiteral("Walk");
    s.Width = 16;
    s.Lines = 8;
    s.Zoom = 2;
    s.Offset = offset;
    s.Frames = 4;
    s.Step = 16;
    s.Pause = 100;
    s.RepeatType = 2;
    s.SnapshotLength = length;
    s.Attribute = 56;
    return s;
}

// The files frames wrote into dir, by name.
QMap<QString, QByteArray> Written(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files))
        files[name] = ReadFile(QDir(dir).filePath(name));
    return files;
}
} // namespace

class tst_frames_memory : public QObject {
    Q_OBJECT

    TestEnv *m_env = nullptr;
    QByteArray m_memory;
    QString m_sna;

    QString config() const
    {
        ConfigRecord c;
        c.SetDefaults(0, 0, 640, 480);
        return m_env->writeFile("VYR.CFG", c.Encode());
    }

    // frames of the animation of a flat file holding the memory, into out.
    void reference(const AnimationSettings &of, const QStringList &options, const QString &out)
    {
        AnimationSettings s = of;
        s.SnapshotFile = m_env->writeFile("memory.raw", m_memory);
        s.SnapshotLength = int32_t(m_memory.size());
        const QString anm = m_env->path("reference.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        const auto r = Export(QStringList{"frames", anm, "-o", out} + options);
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

private slots:
    void init()
    {
        m_env = new TestEnv;
        const QByteArray ram = RandomBytes(49152, 11);
        m_memory = QByteArray(16384, '\0') + ram;
        m_sna = m_env->writeFile("game.sna", Sna48(ram));
    }
    void cleanup()
    {
        delete m_env;
        m_env = nullptr;
    }

    // Made by the program, the record stores the memory's length: that alone tells it, also
    // for an .ANM with no Vyrograph.ini in sight.
    void framesOfTheMemory_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::newRow("bmp") << QStringList{} << "frames";
        QTest::newRow("png") << QStringList{"--format", "png"} << "frames";
        QTest::newRow("gif") << QStringList{"--format", "gif"} << "walk.gif";
        QTest::newRow("sheet") << QStringList{"--format", "sheet"} << "sheet.png";
    }
    void framesOfTheMemory()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        const QString z80 = m_env->path("game.z80");
        QVERIFY(Run("snapconv", {m_sna, z80}));
        const AnimationSettings s = Walk(z80, int32_t(m_memory.size()), 23296);
        const QString anm = m_env->path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        const QString mine = m_env->path("mine/" + out), theirs = m_env->path("theirs/" + out);
        QDir().mkpath(QFileInfo(mine).path());
        QDir().mkpath(QFileInfo(theirs).path());
        const auto r = Export(QStringList{"frames", anm, "-o", mine} + options);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        reference(s, options, theirs);
        const QString dir = out == "frames" ? mine : QFileInfo(mine).path();
        const QMap<QString, QByteArray> written = Written(dir);
        QVERIFY(!written.isEmpty());
        QCOMPARE(written, Written(out == "frames" ? theirs : QFileInfo(theirs).path()));
    }

    // The program's note decides where the record alone would not (here the record holds the
    // file's length): the Vyrograph.ini beside --config's VYR.CFG is read. Without the note
    // the file's own bytes are shown, as they always were.
    void theNoteBesideTheConfiguration()
    {
        const AnimationSettings s = Walk(m_sna, int32_t(QFileInfo(m_sna).size()), 27 + 4000);
        const QString anm = m_env->path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        QVERIFY(RememberMemoryAnimation(anm, true)); // the sandbox is the program's folder
        const QString cfg = config();

        auto r = Export({"frames", anm, "--config", cfg, "-o", m_env->path("noted")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        reference(s, {"--config", cfg}, m_env->path("memory"));
        QCOMPARE(Written(m_env->path("noted")), Written(m_env->path("memory")));

        r = Export({"frames", anm, "-o", m_env->path("flat")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        AnimationSettings bytes = s;
        bytes.SnapshotFile = m_env->writeFile("file.raw", ReadFile(m_sna));
        const QString flatAnm = m_env->path("bytes.anm");
        QVERIFY(WriteAnimationFile(flatAnm, bytes));
        QCOMPARE(Export({"frames", flatAnm, "-o", m_env->path("bytes")}).code, 0);
        QCOMPARE(Written(m_env->path("flat")), Written(m_env->path("bytes")));
        QVERIFY(Written(m_env->path("flat")) != Written(m_env->path("memory")));
    }

    // A memory animation whose snapshot no longer decodes says why and writes nothing.
    void snapshotThatNoLongerDecodes()
    {
        const AnimationSettings s = Walk(m_sna, int32_t(m_memory.size()), 16384);
        const QString anm = m_env->path("walk.anm");
        QVERIFY(WriteAnimationFile(anm, s));
        QVERIFY(RememberMemoryAnimation(anm, true));
        const QString cfg = config();
        WriteFile(m_sna, QByteArray(100, 'x'));
        const auto r = Export({"frames", anm, "--config", cfg, "-o", m_env->path("out")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(m_sna + " cannot be opened as a memory image: "), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(m_env->path("out")));
    }
};

QTEST_MAIN(tst_frames_memory)
#include "tst_frames_memory.moc"
