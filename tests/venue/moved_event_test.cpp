/*
 * Tests how stored file paths are made relative to an event folder and resolved back, and that an
 * event still works after its folder is moved or copied. The pure path cases call
 * store::storedPath and store::filePath directly. The scenario tests build events with
 * testing::VenueEvents, move the folder, run store::updateStoredPaths over a connection and an
 * EventSettings, then inspect the database rows and settings. The draw check through
 * testing::DrawProbe runs only after the rewrite, so it sees the updated data.
 */
#include <QDir>
#include <QTest>

#include "store/event_paths.h"
#include "support/temp_event.h"
#include "venue_fixture.h"

using testing::VenueEvents;

class MovedEventTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before each test function, so testing::resetDialogs runs afresh for every
    // case and data row.
    void init() { testing::resetDialogs(); }

    // Each case pairs an input with its expected stored form: a path under the folder loses that
    // prefix once . and .. are resolved (./photos/../photos/b.jpg gives photos/b.jpg); paths
    // elsewhere, already relative paths, None and the empty string come back unchanged.
    void storedFormIsRelativeInsideTheFolderOnly() {
        // The trailing slash matters: a file counts as inside only under this exact folder, so
        // /srv/events/party-2/ is not taken for a child of /srv/events/party.
        const QString folder = QStringLiteral("/srv/events/party/");
        const struct {
            const char* file;
            const char* stored;
        } cases[] = {
            {"/srv/events/party/TempPhoto/a_1.jpg", "TempPhoto/a_1.jpg"},
            {"/srv/events/party/./photos/../photos/b.jpg", "photos/b.jpg"},
            {"/srv/events/party-2/c.jpg", "/srv/events/party-2/c.jpg"},  // a neighbour sharing the prefix
            {"/home/op/Pictures/d.jpg", "/home/op/Pictures/d.jpg"},
            {"TempPhoto/e.jpg", "TempPhoto/e.jpg"},
            {"None", "None"},
            {"", ""},
        };
        for (const auto& c : cases) {
            QCOMPARE(store::storedPath(folder, QString::fromUtf8(c.file)), QString::fromUtf8(c.stored));
        }
    }

    // A two-person event makes TempPhoto/p1_0000abcd.jpg really exist, so the moved absolute path
    // below resolves to a file present under the folder.
    void storedPathsAreFoundUnderTheFolderAndNeverOutsideIt() {
        VenueEvents events;
        events.create(QStringLiteral("a"), 2, false);
        const QString at = events.folder(QStringLiteral("a"));
        QCOMPARE(store::filePath(at, QStringLiteral("TempPhoto/p1_0000abcd.jpg")),
                 at + QStringLiteral("TempPhoto/p1_0000abcd.jpg"));
        // An absolute path of a folder that moved: found again by its trailing part.
        QCOMPARE(store::filePath(at, QStringLiteral("/gone/office/a/TempPhoto/p1_0000abcd.jpg")),
                 at + QStringLiteral("TempPhoto/p1_0000abcd.jpg"));
        // Nothing under the folder matches /gone/x.jpg, so the path comes back unchanged rather
        // than empty.
        QCOMPARE(store::filePath(at, QStringLiteral("/gone/x.jpg")), QStringLiteral("/gone/x.jpg"));
        // A stored path never climbs out of the event folder.
        QCOMPARE(store::filePath(at, QStringLiteral("../b/TempPhoto/p1_0000abcd.jpg")), QString());
        // None passes through untouched, as it does in storedPath.
        QCOMPARE(store::filePath(at, QStringLiteral("None")), QStringLiteral("None"));
    }

    // Older versions stored absolute paths: after `mv` every photo, the preset and the background are found
    // again, written back relative, and the draw shows photos, not silhouettes. A copy works the same once
    // the original is gone (another computer).
    void movedOrCopiedEventDrawsWithItsPhotos_data() {
        // The two flags give four rows: absolutePaths picks the stored format when the event is
        // created, and copy picks copy-then-delete over rename.
        QTest::addColumn<bool>("absolutePaths");
        QTest::addColumn<bool>("copy");
        QTest::newRow("older format, moved") << true << false;
        QTest::newRow("older format, copied") << true << true;
        QTest::newRow("relative, moved") << false << false;
        QTest::newRow("relative, copied") << false << true;
    }
    void movedOrCopiedEventDrawsWithItsPhotos() {
        QFETCH(bool, absolutePaths);
        QFETCH(bool, copy);
        VenueEvents events;
        events.create(QStringLiteral("office"), 6, absolutePaths);
        const QString office = events.folder(QStringLiteral("office"));
        const QString venue = events.folder(QStringLiteral("venue"));
        // Deleting the source after copying means stale absolute paths cannot still resolve
        // through the old folder.
        if (copy) {
            QVERIFY(VenueEvents::copyFolder(office, venue));
            QVERIFY(QDir(office).removeRecursively());
        } else {
            QVERIFY(QDir().rename(office, venue));
        }

        platform::MessageDesk desk;
        store::EventSettings settings(venue, desk);
        store::Connection connection;
        connection.setConnectionString(store::eventConnectionString(venue));
        // The settings object is passed in, so the background value it holds is the one checked
        // after the rewrite.
        const store::StoredPathUpdate update = store::updateStoredPaths(connection, settings);
        QVERIFY2(update.stillMissing.isEmpty(), qPrintable(update.stillMissing.join(u'\n')));
        // With six people an absolute-path event needs 6 photo rows + 1 row in zb + 1 background
        // setting = 8 rewrites, while a relative one needs 0.
        QCOMPARE(update.rewritten, absolutePaths ? 6 + 1 + 1 : 0);
        for (const QVariantList& row :
             VenueEvents::rows(venue, QStringLiteral("select filename from photo union all select filename from zb"))) {
            QVERIFY2(row.first().toString().startsWith(QStringLiteral("TempPhoto/")),
                     qPrintable(row.first().toString()));
        }
        QCOMPARE(settings.value(store::setting::background), QStringLiteral("media/hall.jpg"));
        QCOMPARE(store::settingFile(settings, store::setting::background), venue + QStringLiteral("media/hall.jpg"));

        // The probe opens its own connection after the rewrite. Rolling six from six people should
        // show six real files, and plates counts silhouettes, so zero means every photo was found.
        testing::DrawProbe probe(venue);
        const QStringList shown = probe.rollOnce(6);
        QCOMPARE(shown.size(), 6);
        QCOMPARE(probe.screen.plates, 0);
        for (const QString& file : shown) {
            QVERIFY2(file.startsWith(venue) && QFileInfo(file).isFile(), qPrintable(file));
        }
    }

    // A path outside the event folder that still exists stays as it was; one that is gone everywhere is
    // reported and left for the operator.
    void outsideAndLostPathsStayAsTheyWere() {
        VenueEvents events;
        // One person is enough, because the two rows added below are what the update acts on.
        events.create(QStringLiteral("a"), 1, false);
        const QString at = events.folder(QStringLiteral("a"));
        // outside.jpg sits in the temporary root beside the event folder, so it exists but lies
        // outside a/.
        const QString outside = events.root.path() + QStringLiteral("/outside.jpg");
        QVERIFY(testing::writePhoto(outside, Qt::blue));
        store::Connection connection;
        connection.setConnectionString(store::eventConnectionString(at));
        // Both paths are bound as parameters: the first is absolute and still resolves, the second
        // points nowhere.
        VenueEvents::run(connection, QStringLiteral("insert into photo(xm,filename) values('外',?),('丢',?)"),
                         {outside, QStringLiteral("/nowhere/lost.jpg")});
        platform::MessageDesk desk;
        store::EventSettings settings(at, desk);
        const store::StoredPathUpdate update = store::updateStoredPaths(connection, settings);
        // Only the lost path is reported, because the outside file still exists and counts neither
        // as missing nor as a path to rewrite.
        QCOMPARE(update.stillMissing, QStringList{QStringLiteral("/nowhere/lost.jpg")});
        // The outside row is found by its xm value and must still hold the exact absolute path it
        // was given.
        QCOMPARE(VenueEvents::rows(at, QStringLiteral("select filename from photo where xm='外'"))
                     .first()
                     .first()
                     .toString(),
                 outside);
    }
};

QTEST_MAIN(MovedEventTest)
#include "moved_event_test.moc"
