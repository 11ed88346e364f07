// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back the PNG files the program writes: the pixels through libpng's own reader, the
// chunks and header fields by hand, so a test sees what any other program would.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <png.h>

#include <cstdint>
#include <vector>

struct DecodedPng {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = -1;
    QStringList chunks;      // names in file order
    QByteArray palette;      // PLTE's bytes, three a colour
    QByteArray transparency; // tRNS's bytes
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top to bottom

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline DecodedPng DecodePng(const QByteArray &bytes)
{
    DecodedPng d;
    if (bytes.size() < 8 || !bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return d;
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray name = bytes.mid(at + 4, 4);
        const QByteArray data = bytes.mid(at + 8, qsizetype(length));
        d.chunks << QString::fromLatin1(name);
        if (name == "IHDR" && data.size() >= 10) {
            d.bitDepth = uchar(data[8]);
            d.colourType = uchar(data[9]);
        } else if (name == "PLTE") {
            d.palette = data;
        } else if (name == "tRNS") {
            d.transparency = data;
        }
        at += 12 + qsizetype(length);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), size_t(bytes.size())))
        return d;
    image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB
    d.pixels.resize(size_t(image.width) * size_t(image.height));
    if (!png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return d;
    }
    d.width = int(image.width);
    d.height = int(image.height);
    d.ok = true;
    return d;
}

// What pngcheck says of the file, when pngcheck is installed: empty when it finds the file
// valid or is not there, else its report.
inline QString PngcheckComplaint(const QByteArray &bytes)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (tool.isEmpty())
        return QString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("checked.png"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QStringLiteral("the file for pngcheck could not be written");
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {QStringLiteral("-q"), path});
    if (!p.waitForFinished(30000))
        return QStringLiteral("pngcheck did not finish");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}
