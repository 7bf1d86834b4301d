#include <QTest>

#include "store/db_error.h"
#include "store/photo_faces.h"
#include "support/temp_event.h"

// The faces found at import go with their photo's row: read back by id, replaced by a second import of the row's
// face, and gone with the row.
class PhotoFacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facesGoWithTheirRows() {
        testing::TempEvent event;
        event.addPhotoCandidates(3);
        store::Connection& connection = event.data.connection;
        const QRectF face(0.25, 0.1, 0.3, 0.4);
        store::savePhotoFace(connection, 1, face);
        store::savePhotoFace(connection, 2, QRectF());  // none found: nothing kept
        store::savePhotoFace(connection, 3, QRectF(0.1, 0.1, 0.2, 0.2));
        store::savePhotoFace(connection, 3, QRectF(0.5, 0.5, 0.2, 0.2));
        QHash<qint64, QRectF> faces = store::readPhotoFaces(connection);
        QCOMPARE(faces.size(), 2);
        QCOMPARE(faces.value(1), face);
        QCOMPARE(faces.value(3), QRectF(0.5, 0.5, 0.2, 0.2));

        event.exec(QStringLiteral("delete from photo where id=1"));
        faces = store::readPhotoFaces(connection);
        QVERIFY(!faces.contains(1));
        QVERIFY_THROWS_EXCEPTION(store::DbError, store::savePhotoFace(connection, 99, face));  // no such row
    }
};

QTEST_MAIN(PhotoFacesTest)
#include "photo_faces_test.moc"
