#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace imaging {

// A baseline JPEG of the picture (4:2:0, no metadata), through libjpeg-turbo. An empty array on failure,
// with the cause in `error`. Pictures with alpha are put on white first. Thread-safe.
QByteArray encodeJpeg(const QImage& image, int quality, QString* error = nullptr);

}  // namespace imaging
