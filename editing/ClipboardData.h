// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's own clipboard holds: the block's pixel values as "1"/"0" text, row by
// row, and its picture as it looked on screen, one pixel per view pixel.

#include <QImage>
#include <QString>

class ClipboardData {
public:
    QString GetData() const { return m_clipData; }
    void SetData(const QString &newData) { m_clipData = newData; }
    // Empty exactly when the text is.
    bool IsEmpty() const { return m_clipData.isEmpty(); }

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture) { m_picture = picture; }
    // The block's width and height in view pixels come from the picture.
    int Width() const { return m_picture.width(); }
    int Height() const { return m_picture.height(); }

    void Clear()
    {
        m_clipData.clear();
        m_picture = QImage();
    }

private:
    QString m_clipData;
    QImage m_picture;
};
