#pragma once

#include <QDir>
#include <QImage>

namespace assets {

// The program icon: a golden spark over a red lantern-coloured tile, painted at each size for crisp edges.
QImage paintAppIcon(int size);
// Writes icons/lumora-<size>.png for 48, 64, 128 and 256 pixels.
bool writeAppIcons(const QDir& out);

}  // namespace assets
