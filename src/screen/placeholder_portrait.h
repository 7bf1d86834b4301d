#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace screen {

// The picture a candidate rolls with when their photo cannot be read (missing, damaged, not a JPEG): a
// portrait-shaped plate with a silhouette and the name in large type, so the person keeps their chance and
// the audience still sees who it is. Fits inside area with the proportions of a portrait photo.
QImage placeholderPortrait(const QString& name, const QSize& area);

}  // namespace screen
