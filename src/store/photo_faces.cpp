/*
 * Reads and writes the face rectangle stored for each photo. Empty rectangles are skipped in both
 * directions, so a photo without a usable face is simply absent from the map.
 */
#include "store/photo_faces.h"

#include "store/query.h"
#include "store/statements.h"

namespace store {

QHash<qint64, QRectF> readPhotoFaces(Connection& connection) {
    Query query(&connection);
    query.setStatement(statements::photoFaces());
    query.open();
    QHash<qint64, QRectF> faces;
    faces.reserve(query.recordCount());
    for (const QVariantList& row : query.rows()) {
        const QRectF face(row.at(1).toDouble(), row.at(2).toDouble(), row.at(3).toDouble(), row.at(4).toDouble());
        // QRectF::isEmpty is true for a zero or negative width or height, so such rows are left
        // out like a missing face.
        if (!face.isEmpty()) {
            faces.insert(row.at(0).toLongLong(), face);
        }
    }
    return faces;
}

void savePhotoFace(Connection& connection, qint64 photoId, const QRectF& face) {
    if (face.isEmpty()) {
        return;
    }
    Query query(&connection);
    query.setStatement(statements::savePhotoFace(photoId, face.x(), face.y(), face.width(), face.height()));
    query.exec();
}

}  // namespace store
