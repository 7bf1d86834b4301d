#pragma once

#include <QHash>
#include <QRectF>

namespace store {

class Connection;

// Where the face is in each photo of the pool, found when it was imported: the photo's id → the face in
// fractions of the upright photo. Photos without a known face are absent (their cards show the upper centre).
// Raises DbError when the faces cannot be read.
QHash<qint64, QRectF> readPhotoFaces(Connection& connection);
// Keeps the face of one photo; an empty face keeps nothing. Raises DbError.
void savePhotoFace(Connection& connection, qint64 photoId, const QRectF& face);

}  // namespace store
