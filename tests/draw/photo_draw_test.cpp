/*
 * Tests draw::PhotoDraw against a temporary event database, a fake screen that records what
 * reaches the stage, and a roll pacer that drives the display frames. PhotoEvent seeds the photo
 * table with rows and matching image files, and the zb table with presets. Every test builds a
 * PhotoDraw over that connection and calls arm() before anything else. It then rolls steps, stops,
 * records winners or applies presets. Results are checked both in the database and on the fake
 * screen. roll() waits until the roll has no sets left waiting, so the screen already shows the
 * step when the checks run.
 */
#include <QDir>
#include <QSet>
#include <QTest>

#include "draw/photo_draw.h"
#include "draw/roll_pacer.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"
#include "support/raised_db_error.h"
#include "support/temp_event.h"

using platform::Messages;

namespace {

// Carriage return; caption() joins the fake screen's names with it, and the tests split on it
// again to get one name per tile.
const QChar kCr(13);

// An event with photo files and their rows; names are the file names without extension.
struct PhotoEvent {
    // Creates the photos folder under the event directory, so photo() can write its files into it.
    PhotoEvent() { QDir().mkpath(event.file(QStringLiteral("photos"))); }

    // Returns the path photos/<name>.jpg. With withFile set it also writes an image whose hue is
    // qHash(name) % 360, in the range 0 to 359. Passing false only builds the path, which is how
    // tests get the expected file for a name without touching the disk.
    QString photo(const QString& name, bool withFile = true) {
        const QString file = event.file(QStringLiteral("photos/") + name + QStringLiteral(".jpg"));
        if (withFile) {
            testing::writePhoto(file, QColor::fromHsv(qHash(name) % 360, 200, 200));
        }
        return file;
    }
    // Inserts a row whose level is null unless one is given, meaning not yet won. It returns
    // max(id), taken as the new row's id.
    qint64 addRow(const QString& name, bool withFile = true, const QVariant& level = QVariant()) {
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"),
                   {name, level, photo(name, withFile)});
        return event.scalar(QStringLiteral("select max(id) from photo"));
    }
    // Returns the class column of that row, null while unwon. first().first() needs the row to
    // exist.
    QVariant levelOf(qint64 id) {
        return event.rows(QStringLiteral("select class from photo where id=?"), {id}).first().first();
    }
    // Queues a preset for a file at a level. The date is fixed, and done is left to the table.
    void addPreset(const QString& file, const QString& level) {
        event.exec(QStringLiteral("insert into zb(filename,class,rq) values(?,?,'2024-01-01')"), {file, level});
    }

    // One roll step, then the display frames until the stage shows it.
    void roll(draw::PhotoDraw& draw) {
        // rollPhotos picks the step; the shown set only arrives on later frames, hence the wait.
        draw.rollPhotos(count);
        // qWaitFor gives false on timeout, and QVERIFY then fails the test and returns from
        // roll().
        QVERIFY(QTest::qWaitFor([&draw] { return draw.photoRoll().setsWaiting() == 0; }));
    }
    QString caption() const { return screen.names.join(kCr); }

    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    draw::RollPacer pacer;
    int count = 1;  // photos a step
};

}  // namespace

class PhotoDrawTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function, so every test starts from reset dialogs.
    void init() { testing::resetDialogs(); }

    // Eight unwon candidates and one winner, six tiles, thirty steps. Each step must show six
    // different unwon names, and the tile order must agree with the caption order and the file
    // order.
    void rollShowsDistinctUnwonPhotosInTilesAndCaption() {
        PhotoEvent e;
        for (const char* name : {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"}) {
            e.addRow(QString::fromUtf8(name));
        }
        // This row already has a level, so no step may show it.
        e.addRow(QStringLiteral("已中"), true, QStringLiteral("一等奖"));
        e.count = 6;
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        for (int step = 0; step < 30; ++step) {
            e.roll(draw);
            QCOMPARE(draw.shownCount(), 6);
            const QStringList names = e.caption().split(kCr);
            QCOMPARE(names.size(), 6);
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 6);
            QVERIFY(!names.contains(QStringLiteral("已中")));
            for (int i = 0; i < 6; ++i) {
                QCOMPARE(draw.name(i), names.at(i));
                // photo(name, false) only rebuilds the expected path for that name.
                QCOMPARE(e.screen.files.at(i), e.photo(names.at(i), false));
            }
        }
        // Every step's set went to the screen whole, numbered in order.
        QCOMPARE(e.screen.shown.size(), 30);
        // Thirty sets whose serials run first..first+29 means none was skipped or repeated.
        QCOMPARE(e.screen.shown.last().serial, e.screen.shown.first().serial + 29);
        // Every candidate has a file, so no tile needed a name plate.
        QCOMPARE(e.screen.plates, 0);
    }

    // Shows that the stop keeps the set the screen settled on, not the newest one picked.
    void theStopRecordsTheSetTheScreenSettledOn() {
        PhotoEvent e;
        for (const char* name : {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛"}) {
            e.addRow(QString::fromUtf8(name));
        }
        e.count = 3;
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        e.roll(draw);
        // The set already on screen after one full step.
        const draw::PhotoSet onScreen = e.screen.shown.last();
        // Steps picked after it are still on their way when the roll stops: the set on screen wins, not the
        // last one picked.
        for (int step = 0; step < 4; ++step) {
            // No wait between steps, so these sets are still queued when endRoll runs.
            draw.rollPhotos(e.count);
        }
        draw.endRoll();
        // endRoll shows the settled set again; the ids must match the set that was on screen.
        QCOMPARE(e.screen.shown.last().ids, onScreen.ids);  // settled at full quality, still the same people
        QCOMPARE(draw.shownCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(draw.id(i), onScreen.ids.at(i));
            QCOMPARE(draw.name(i), onScreen.names.at(i));
        }
        draw.recordPhotoWinners(QStringLiteral("一等奖"));
        for (qint64 id : onScreen.ids) {
            QCOMPARE(e.levelOf(id).toString(), QStringLiteral("一等奖"));
        }
        // Only the three shown rows got a level, and none of the five that were picked later.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class is not null")), 3);
    }

    // Two candidates for six tiles, and one of them has no file.
    void fewerPhotosThanTilesAndMissingFiles() {
        PhotoEvent e;
        const qint64 shown = e.addRow(QStringLiteral("有照片"));
        // The row's filename points to a path where no file was written.
        const qint64 missing = e.addRow(QStringLiteral("无照片"), false);
        e.count = 6;
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        e.roll(draw);
        // The candidate without a file keeps the place: the stage shows a plate with the name.
        QCOMPARE(draw.shownCount(), 2);
        QCOMPARE(QSet<QString>(e.screen.names.begin(), e.screen.names.end()),
                 (QSet<QString>{QStringLiteral("有照片"), QStringLiteral("无照片")}));
        // Exactly one plate, for the candidate without a file.
        QCOMPARE(e.screen.plates, 1);
        draw.recordPhotoWinners(QStringLiteral("二等奖"));
        QCOMPARE(e.levelOf(shown).toString(), QStringLiteral("二等奖"));
        QCOMPARE(e.levelOf(missing).toString(), QStringLiteral("二等奖"));
        // A missing file raises no message box.
        QVERIFY(Messages::recorded().isEmpty());
    }

    // The pool is read when the step runs, not at arm(). Rows deleted or given a level after arm()
    // never appear.
    void aPhotoThatWonOrVanishedMeanwhileIsNeverShown() {
        PhotoEvent e;
        const qint64 gone = e.addRow(QStringLiteral("甲"));
        const qint64 won = e.addRow(QStringLiteral("乙"));
        const qint64 left = e.addRow(QStringLiteral("丙"));
        e.count = 3;
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        // Done after arm() and before the first step.
        e.event.exec(QStringLiteral("delete from photo where id=?"), {gone});
        e.event.exec(QStringLiteral("update photo set class='一等奖' where id=?"), {won});
        e.roll(draw);
        // Three tiles, but only the untouched row is still eligible.
        QCOMPARE(draw.shownCount(), 1);
        QCOMPARE(draw.id(0), left);
        QCOMPARE(e.caption(), QStringLiteral("丙"));
    }

    // Recording before any step has no tiles to record, so the row stays unwon.
    void nothingShownRecordsNothing() {
        PhotoEvent e;
        const qint64 id = e.addRow(QStringLiteral("甲"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        draw.recordPhotoWinners(QStringLiteral("一等奖"));
        QVERIFY(e.levelOf(id).isNull());
    }

    // The level string is 51 characters. The error escapes recordPhotoWinners, and the row keeps
    // its null level.
    void failedRecordingRaisesForTheStopAndKeepsThePool() {
        PhotoEvent e;
        const qint64 id = e.addRow(QStringLiteral("甲"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        e.roll(draw);
        // Longer than the column allows; the stop shows the failure and rolls back (draw_cycle_test).
        QVERIFY_THROWS_EXCEPTION(store::DbError, draw.recordPhotoWinners(QString(51, QLatin1Char('x'))));
        // Nothing was written, so the person stays in the pool.
        QVERIFY(e.levelOf(id).isNull());
    }

    // A failed step raises for the cycle to show (roll_error_test): no box, the tiles keep what they show.
    void failedRollRaisesAndKeepsTheTiles() {
        // One step must succeed first, so the tiles have something to keep.
        PhotoEvent e;
        e.addRow(QStringLiteral("甲"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        e.roll(draw);
        const QStringList before = e.screen.files;
        // Renaming the table makes the next step's query fail.
        e.event.exec(QStringLiteral("alter table photo rename to photo_gone"));
        QVERIFY_THROWS_EXCEPTION(store::DbError, draw.rollPhotos(e.count));
        // Gives any pending frames time to run before the tiles are compared.
        QTest::qWait(50);
        QCOMPARE(e.screen.files, before);
        // The failure reaches the caller as an exception, not as a box.
        QVERIFY(Messages::recorded().isEmpty());
    }

    // Each row gives a preset case: the preset's file name, whether its file exists, the state of
    // the person's row, whether a step came first, whether the preset is used, and the name tile 1
    // must show.
    void preset_data() {
        QTest::addColumn<QString>("presetName");  // file name of the preset, in the photos folder
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("row");     // the person's row: "none", "unwon" or the level it won
        QTest::addColumn<bool>("rollFirst");  // a roll step came before the stop
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("shownName");

        QTest::newRow("unwon person takes tile 1")
            << QStringLiteral("王五") << true << QStringLiteral("unwon") << true << true << QStringLiteral("王五");
        // With no row, one is added and named from the file name cut at the first dot, so "赵.六.副本"
        // shows as "赵".
        QTest::newRow("person without a row is added, name up to the first dot")
            << QStringLiteral("赵.六.副本") << true << QStringLiteral("none") << true << true << QStringLiteral("赵");
        // Without the file the preset is not used: done stays 0 and the tiles are unchanged.
        QTest::newRow("missing file stays pending")
            << QStringLiteral("王五") << false << QStringLiteral("unwon") << true << false << QStringLiteral("");
        // Without an earlier step, only tile 1 holds the preset person.
        QTest::newRow("stop before the first step shows only the preset")
            << QStringLiteral("王五") << true << QStringLiteral("unwon") << false << true << QStringLiteral("王五");
    }

    void preset() {
        QFETCH(QString, presetName);
        QFETCH(bool, fileExists);
        QFETCH(QString, row);
        QFETCH(bool, rollFirst);
        QFETCH(bool, applied);
        QFETCH(QString, shownName);

        PhotoEvent e;
        // Two other candidates, enough to fill both tiles on a step.
        e.addRow(QStringLiteral("甲"));
        e.addRow(QStringLiteral("乙"));
        // The path is returned even when fileExists is false, and only then is no image written.
        const QString file = e.photo(presetName, fileExists);
        if (row != QLatin1String("none")) {
            // "unwon" stores a null level; any other value is stored as the level won.
            const QVariant level = row == QLatin1String("unwon") ? QVariant() : QVariant(row);
            e.event.exec(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"),
                         {presetName, level, file});
        }
        e.addPreset(file, QStringLiteral("一等奖"));
        e.count = 2;
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        if (rollFirst) {
            e.roll(draw);
        }
        // Saves tile 2's name before the preset, to check later that it survives unless it was the
        // preset person.
        const QString secondName = draw.shownCount() > 1 ? draw.name(1) : QString();

        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        // done is 0 while the preset is pending and 1 once it is used.
        const qint64 done = e.event.scalar(QStringLiteral("select done from zb"));
        if (!applied) {
            QCOMPARE(done, 0);
            // A pending preset leaves the rolled tiles in place.
            QCOMPARE(draw.shownCount(), 2);
            return;
        }
        QCOMPARE(done, 1);
        QCOMPARE(draw.name(0), shownName);
        QCOMPARE(e.screen.files.at(0), file);
        // The preset takes tile 1. Tile 2 is only filled if a step came first.
        QCOMPARE(draw.shownCount(), rollFirst ? 2 : 1);
        // A preset person rolled into tile 2 as well has made room there for a fresh candidate.
        const QString expectedSecond = secondName == shownName ? draw.name(1) : secondName;
        QCOMPARE(e.caption(), rollFirst ? shownName + kCr + expectedSecond : shownName);
        QVERIFY(!rollFirst || draw.name(1) != shownName);
        // Applying the preset already writes its level to the person's row.
        QCOMPARE(e.levelOf(draw.id(0)).toString(), QStringLiteral("一等奖"));
        // The file's person has exactly one row: either the existing one, or the single row the
        // preset added.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where filename=?"), {file}), 1);
        QVERIFY(Messages::recorded().isEmpty());

        draw.recordPhotoWinners(QStringLiteral("一等奖"));
        // Recording gives the level to every shown tile and to no other row.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), draw.shownCount());
    }

    // A preset person who was also rolled into another tile is shown and recorded once; that tile gets a
    // fresh candidate, so the stop still has as many winners as tiles.
    void presetPersonInAnotherTileMakesRoomForAFreshCandidate() {
        // Four candidates for three tiles, so the preset person is sometimes rolled into tile 2 or
        // 3.
        PhotoEvent e;
        const qint64 preset = e.addRow(QStringLiteral("王五"));
        for (const char* name : {"甲", "乙", "丙"}) {
            e.addRow(QString::fromUtf8(name));
        }
        e.addPreset(e.photo(QStringLiteral("王五")), QStringLiteral("一等奖"));
        e.count = 3;
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        // Rolls again until the preset person sits in tile 2 or 3 but not in tile 1, the case
        // under test.
        do {
            e.roll(draw);
        } while (draw.id(0) == preset || (draw.id(1) != preset && draw.id(2) != preset));
        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        const QSet<qint64> shown{draw.id(0), draw.id(1), draw.id(2)};
        // Three different ids: the duplicate tile was refilled, not left empty or repeated.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(draw.id(0), preset);
        // Three different files on screen, so no photo is shown twice.
        QCOMPARE(QSet<QString>(e.screen.files.begin(), e.screen.files.end()).size(), 3);
        QCOMPARE(e.caption().split(kCr).size(), 3);
        draw.recordPhotoWinners(QStringLiteral("一等奖"));
        // The stop records one winner per tile, three in all.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 3);
    }

    // A recorded winner is never changed by a later stop: a preset whose person has won is used up without
    // effect, whichever of the person's rows won, and the rolled candidates stay.
    void presetOfAWinnerIsVoid() {
        PhotoEvent e;
        e.addRow(QStringLiteral("甲"));
        const QString file = e.photo(QStringLiteral("王五"));
        // Two rows share the person's file, and the second already won a level.
        e.event.exec(QStringLiteral("insert into photo(xm,class,filename) values('王五',null,?),('王五','三等奖',?)"),
                     {file, file});
        e.addPreset(file, QStringLiteral("一等奖"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        e.roll(draw);
        const qint64 rolled = draw.id(0);
        const QString caption = e.caption();
        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        // The preset is marked done even though it changes nothing.
        QCOMPARE(e.event.scalar(QStringLiteral("select done from zb")), 1);
        // Tile 1 keeps the rolled candidate, and the caption stays as it was.
        QCOMPARE(draw.id(0), rolled);
        QCOMPARE(e.caption(), caption);
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='三等奖'")), 1);
        // Neither of the person's rows was given the preset's level.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 0);
        QVERIFY(Messages::recorded().isEmpty());
    }

    void presetWithTwoRowsTakesTheFirstAndAddsNone() {
        PhotoEvent e;
        const QString file = e.photo(QStringLiteral("王五"));
        // Two unwon rows for the same file.
        e.event.exec(QStringLiteral("insert into photo(xm,class,filename) values('王五',null,?),('王五',null,?)"),
                     {file, file});
        const qint64 first = e.event.scalar(QStringLiteral("select min(id) from photo"));
        e.addPreset(file, QStringLiteral("一等奖"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        // The lower id is shown.
        QCOMPARE(draw.id(0), first);
        // No row is added, since the file already has rows.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo")), 2);
        // Both rows with that file get the level, not only the one shown.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 2);
        QCOMPARE(e.event.scalar(QStringLiteral("select done from zb")), 1);
    }

    // Presets are taken per level in insertion order. The file 甲 has presets at two levels.
    void onlyThatLevelsFirstPendingPresetComesOut() {
        PhotoEvent e;
        const QString first = e.photo(QStringLiteral("甲"));
        const QString second = e.photo(QStringLiteral("乙"));
        // A different level, so asking for 一等奖 skips it.
        e.addPreset(first, QStringLiteral("二等奖"));
        e.addPreset(second, QStringLiteral("一等奖"));
        e.addPreset(first, QStringLiteral("一等奖"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        // 乙 is the first pending 一等奖 preset. No row exists, so one is added.
        QCOMPARE(draw.name(0), QStringLiteral("乙"));
        // Only 乙's preset is used so far.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from zb where done=1")), 1);
        draw.applyPhotoPreset(QStringLiteral("一等奖"));
        QCOMPARE(draw.name(0), QStringLiteral("甲"));
        // Marking by file uses both of that person's presets, the other level's too.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from zb where done=1")), 3);
    }

    void unreadablePresetsEndTheStop() {
        PhotoEvent e;
        // Dropping zb makes the preset query fail.
        e.event.exec(QStringLiteral("drop table zb"));
        draw::PhotoDraw draw(e.event.data.connection, e.screen, e.pacer);
        draw.arm();
        // raisedDbError runs the call and returns the DbError it threw, or nothing if it threw
        // none.
        const auto error = testing::raisedDbError([&] { draw.applyPhotoPreset(QStringLiteral("一等奖")); });
        QVERIFY(error);
        QCOMPARE(error->notices().size(), 2);  // the database's error and the statement, for the stop to show
        // The caller shows the error, so nothing is boxed here.
        QVERIFY(Messages::recorded().isEmpty());
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(PhotoDrawTest)
#include "photo_draw_test.moc"
