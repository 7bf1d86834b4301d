#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

namespace testing {

// A small portrait JPEG of one colour with a lighter band, so that decoded pictures can be told apart.
inline bool writePhoto(const QString& path, const QColor& colour, const QSize& size = QSize(60, 80)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3), colour.lighter(140));
    painter.end();
    return image.save(path, "JPEG", 90);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace testing
