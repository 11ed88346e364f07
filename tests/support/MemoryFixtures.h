// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Snapshot and tape fixtures made at test time: a .sna built from random RAM, then turned
// into other formats by Debian's tools (snapconv, tapeconv, zmakebas), so no code of ours
// wrote the files the memory images are checked against.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace MemoryFixtures {

inline QByteArray RandomBytes(int n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(rng.bounded(256));
    return b;
}

// The 27-byte .sna header: registers 1, 2, 3 ..., SP 0x8000, IM 1, border 2.
inline QByteArray SnaHeader()
{
    QByteArray h;
    h += char(0x3f); // I
    for (int w = 1; w <= 9; ++w) {
        h += char(w);
        h += char(0);
    }
    h += char(0);    // IFF2
    h += char(0x11); // R
    h += char(0x34); // AF
    h += char(0x12);
    h += char(0x00); // SP 0x8000
    h += char(0x80);
    h += char(1); // IM
    h += char(2); // border
    return h;
}

// A 48K .sna holding ram (49152 bytes, address 16384 upwards).
inline QByteArray Sna48(const QByteArray &ram)
{
    return SnaHeader() + ram;
}

// A 128K .sna holding banks 0..7 (16384 bytes each) with paged at 49152.
inline QByteArray Sna128(const QList<QByteArray> &banks, int paged)
{
    QByteArray s = SnaHeader() + banks[5] + banks[2] + banks[paged];
    s += char(0x00); // PC 0x8000
    s += char(0x80);
    s += char(paged);
    s += char(0); // no TR-DOS
    for (int b = 0; b < 8; ++b)
        if (b != 5 && b != 2 && b != paged)
            s += banks[b];
    return s;
}

inline QList<QByteArray> RandomBanks(quint32 seed)
{
    QList<QByteArray> banks;
    for (int b = 0; b < 8; ++b)
        banks << RandomBytes(16384, seed + quint32(b));
    return banks;
}

// One .tap block: length, flag, payload, checksum (the XOR of flag and payload).
inline QByteArray TapBlock(char flag, const QByteArray &payload)
{
    QByteArray block;
    const int length = int(payload.size()) + 2;
    block += char(length & 0xff);
    block += char(length >> 8);
    block += flag;
    block += payload;
    char sum = flag;
    for (char c : payload)
        sum ^= c;
    block += sum;
    return block;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a tool; true when it exits 0.
inline bool Run(const QString &tool, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000))
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// snapdump's account of a snapshot, without the line naming the file.
inline QStringList SnapDump(const QString &path)
{
    QByteArray out;
    if (!Run(QStringLiteral("snapdump"), {path}, &out))
        return {};
    QStringList lines = QString::fromLatin1(out).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("filename:")); });
    return lines;
}

} // namespace MemoryFixtures
