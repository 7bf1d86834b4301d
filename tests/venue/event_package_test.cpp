/*
 * Drives venue::packEvent and venue::unpackEvent from end to end. A round trip through VenueEvents
 * compares files and rows and runs a draw on the unpacked copy. Zips built by hand with libzip and
 * manifestFor feed unpackEvent packages that are damaged, lie in their manifest or name paths
 * outside the target. Every refusal is checked for a message fragment and for leaving nothing
 * behind. Failed packs must keep the previous package, and an existing target is replaced only
 * when asked. init resets the dialogs before each test, so no box waits for an answer.
 */
#include <zip.h>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QTest>
#include <functional>
#include <optional>

#include "store/event_paths.h"
#include "store/ini_file.h"
#include "support/file_size_limit.h"
#include "support/temp_event.h"
#include "venue/event_package.h"
#include "venue/package_manifest.h"
#include "venue_fixture.h"

using testing::VenueEvents;

namespace {

// One zip member: its path inside the archive and its bytes.
struct Member {
    QString name;
    QByteArray data;
};

// A zip written member by member, as a hostile or damaged package would be.
bool writeZip(const QString& path, const QList<Member>& members) {
    int code = 0;
    // ZIP_TRUNCATE replaces whatever file is already at path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        return false;
    }
    for (const Member& member : members) {
        // With freep 0, libzip reads the bytes from member.data only when the archive is written,
        // so members must stay alive until zip_close.
        zip_source_t* source =
            zip_source_buffer(archive, member.data.constData(), static_cast<zip_uint64_t>(member.data.size()), 0);
        if (zip_file_add(archive, member.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source whose add failed still belongs to the caller, and discard drops the
            // half-built archive without writing it.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // Nothing reaches the disk before zip_close, so its result decides whether a usable file
    // exists.
    return zip_close(archive) == 0;
}

// Builds a manifest listing each member's path, byte count and SHA-256 hex digest, as a correct
// package would. alter lets a row falsify an entry before it is appended, and format lets it claim
// another format number.
QByteArray manifestFor(const QList<Member>& members, int format = venue::kPackageFormat,
                       const std::function<void(venue::ManifestEntry&)>& alter = {}) {
    venue::Manifest manifest;
    manifest.format = format;
    manifest.programVersion = QStringLiteral("9.9.9.9");
    for (const Member& member : members) {
        venue::ManifestEntry entry{member.name, member.data.size(),
                                   QCryptographicHash::hash(member.data, QCryptographicHash::Sha256).toHex()};
        if (alter) {
            alter(entry);
        }
        manifest.files.append(entry);
    }
    return venue::manifestJson(manifest);
}

// Maps each regular file under folder to its content, keyed by its path relative to folder. Hidden
// files are included and symbolic links skipped, so two event folders can be compared as maps.
QMap<QString, QByteArray> regularFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink()) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files.insert(QDir(folder).relativeFilePath(path), file.readAll());
        }
    }
    return files;
}

// One query over four tables. Each row is tagged with a letter and sorted by tag and then by its
// second column, so two databases with the same rows compare equal as lists.
const QString kAllRows = QStringLiteral(
    "select 'p', xm, filename, class from photo union all select 'j', name, amount, null from jxmc"
    " union all select 'z', filename, class, done from zb union all select 'w', wz, prize, null from wz order by 1, 2");

}  // namespace

class EventPackageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // Pack on the office computer, unpack on the venue laptop: the same files byte for byte, the same rows,
    // and the draw shows every photo. Pictures are stored, not deflated.
    void packThenUnpackGivesTheSameEvent() {
        VenueEvents events;
        events.create(QStringLiteral("office"), 8, true);  // an older event, absolute paths
        const QString office = events.folder(QStringLiteral("office"));
        // A sound outside the event folder, named by absolute path in prize.ini. The package must
        // carry it in under media/ and point the setting at it there.
        const QString outside = events.root.path() + QStringLiteral("/drums.wav");
        QVERIFY(testing::writeBytes(outside, QByteArray("RIFF-not-really-a-sound")));
        store::IniFile(office + QStringLiteral("prize.ini"))
            .write({{QStringLiteral("prize"), QStringLiteral("bgs1"), QStringLiteral("11")},
                    {QStringLiteral("prize"), QStringLiteral("BackGroundSound1"), outside}});
        // A member larger than the package's write buffer: its header is filled in after it left the buffer.
        QByteArray large(9 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i) {
            // A byte pattern that keeps varying along the buffer, so the byte comparison after
            // unpacking covers every position of a member larger than the write buffer.
            large[i] = char((i * 2654435761U) >> 24);
        }
        QVERIFY(testing::writeBytes(office + QStringLiteral("media/hall.jpg"), large));
        // A reduced copy no row names (left by a crash) is read on the guess, and must not travel.
        QVERIFY(testing::writeBytes(office + QStringLiteral("TempPhoto/gone_0000abcd.jpg"), QByteArray("orphan")));
        const QString package = events.root.path() + QStringLiteral("/office.lumora");
        qint64 lastDone = -1;
        // The callback returns true to continue. lastDone only shows that progress was reported.
        const venue::PackageOutcome packed = venue::packEvent(office, package, [&](qint64 done, qint64 total) {
            lastDone = done;
            return done <= total;
        });
        QVERIFY2(packed.ok, qPrintable(packed.message));
        QVERIFY(lastDone > 0);

        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &code);
        QVERIFY(archive != nullptr);
        zip_stat_t stat;
        // A reduced photo made by the fixture must be stored without compression.
        QCOMPARE(zip_stat(archive, "TempPhoto/p3_0000abcd.jpg", 0, &stat), 0);
        QCOMPARE(stat.comp_method, zip_uint16_t(ZIP_CM_STORE));
        QVERIFY(zip_name_locate(archive, "media/drums.wav", 0) >= 0);  // the operator's own sound, from outside
        // The orphaned copy that no row names is left out.
        QCOMPARE(zip_name_locate(archive, "TempPhoto/gone_0000abcd.jpg", 0), zip_int64_t(-1));
        zip_discard(archive);

        const QString venueFolder = events.root.path() + QStringLiteral("/laptop/party");
        const venue::PackageOutcome unpacked = venue::unpackEvent(package, venueFolder, {});
        QVERIFY2(unpacked.ok, qPrintable(unpacked.message));
        const QString at = venueFolder + QLatin1Char('/');
        QMap<QString, QByteArray> source = regularFiles(office);
        QMap<QString, QByteArray> copy = regularFiles(at);
        // take removes the carried-in sound from the copy, so the rest can be compared with the
        // office folder, which never held it.
        QCOMPARE(copy.take(QStringLiteral("media/drums.wav")), QByteArray("RIFF-not-really-a-sound"));
        QCOMPARE(store::IniFile(at + QStringLiteral("prize.ini"))
                     .read(QStringLiteral("prize"), QStringLiteral("BackGroundSound1"), {}),
                 QStringLiteral("media/drums.wav"));
        // prize.ini differs by its rewritten path and the orphan was left out. The database's -wal
        // and -shm side files are not expected in the copy.
        source.remove(QStringLiteral("prize.ini"));
        copy.remove(QStringLiteral("prize.ini"));
        source.remove(QStringLiteral("TempPhoto/gone_0000abcd.jpg"));
        source.remove(QStringLiteral("db.mdb-wal"));
        source.remove(QStringLiteral("db.mdb-shm"));
        // Keys first, so a mismatch names the extra or missing file before the byte comparison.
        QCOMPARE(copy.keys(), source.keys());
        QVERIFY(copy == source);
        QCOMPARE(VenueEvents::rows(at, kAllRows), VenueEvents::rows(office, kAllRows));
        // Only the target folder remains under laptop, with no temporary folder beside it.
        QVERIFY(QDir(events.root.path() + QStringLiteral("/laptop"))
                    .entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot) ==
                QStringList{QStringLiteral("party")});

        // With the office gone, any stored path still pointing there would leave a photo unread.
        QVERIFY(QDir(office).removeRecursively());  // the office is far away now
        platform::MessageDesk desk;
        store::EventSettings settings(at, desk);
        testing::DrawProbe probe(at);
        // Every stored path must now be found inside the unpacked folder.
        QVERIFY(store::updateStoredPaths(probe.connection, settings).stillMissing.isEmpty());
        QCOMPARE(probe.rollOnce(6).size(), 6);
        // plates counts pictures that could not be read, so 0 means each of the six drawn photos
        // was decoded.
        QCOMPARE(probe.screen.plates, 0);
    }

    // Each row builds a package that unpackEvent must refuse, with the fragment its message must
    // contain. Unless a row says otherwise, the manifest is correct for db and ini alone.
    void badPackagesAreRefusedAndLeaveNothing_data() {
        QTest::addColumn<QList<Member>>("members");
        QTest::addColumn<QString>("says");
        const Member db{QStringLiteral("db.mdb"), QByteArray(64, 'd')};
        const Member ini{QStringLiteral("prize.ini"), QByteArray("[prize]\nmode=0\n")};
        const QList<Member> good{db, ini};
        const Member manifest{venue::kManifestName, manifestFor(good)};
        // The manifest stays correct for db and ini, while the extra member's path leaves the
        // target folder.
        QTest::newRow("climbs out") << QList<Member>{manifest, db, ini, {QStringLiteral("../evil.txt"), "x"}}
                                    << QStringLiteral("活动文件夹以外");
        QTest::newRow("absolute") << QList<Member>{manifest, db, ini, {QStringLiteral("/tmp/evil.txt"), "x"}}
                                  << QStringLiteral("活动文件夹以外");
        const QList<Member> listedEvil{db, ini, {QStringLiteral("a/../../evil.txt"), "x"}};
        // Here the manifest itself lists a path that climbs out through a nested folder.
        QTest::newRow("manifest climbs out")
            << QList<Member>{{venue::kManifestName, manifestFor(listedEvil)}, db, ini} << QStringLiteral("清单有误");
        // 4 MiB of zeros, which compress to almost nothing. The first row below claims it is 100
        // bytes. The second lists its true size, which is still over the 1 MiB largestMember the
        // test sets.
        const Member bomb{QStringLiteral("TempPhoto/big.jpg"), QByteArray(4 << 20, '\0')};
        QTest::newRow("inflates past its size")
            << QList<Member>{{venue::kManifestName, manifestFor({db, ini, bomb}, venue::kPackageFormat,
                                                                [](venue::ManifestEntry& e) {
                                                                    if (e.path.endsWith(QStringLiteral(".jpg"))) {
                                                                        e.size = 100;
                                                                    }
                                                                })},
                             db,
                             ini,
                             bomb}
            << QStringLiteral("比清单所写的大");
        QTest::newRow("past the caps") << QList<Member>{{venue::kManifestName, manifestFor({db, ini, bomb})},
                                                        db,
                                                        ini,
                                                        bomb}
                                       << QStringLiteral("超过允许的大小");
        // Same length, other bytes, so only the digest can tell the difference.
        QTest::newRow("content changed") << QList<Member>{manifest, {db.name, QByteArray(64, 'e')}, ini}
                                         << QStringLiteral("与清单不符");
        // The manifest is correct, but the archive holds one member it does not list.
        QTest::newRow("member not listed")
            << QList<Member>{manifest, db, ini, {QStringLiteral("extra.txt"), "x"}} << QStringLiteral("与清单不符");
        // ini is listed but absent from the archive.
        QTest::newRow("listed member missing") << QList<Member>{manifest, db} << QStringLiteral("缺失");
        // The manifest claims one format newer than this build knows.
        QTest::newRow("newer version")
            << QList<Member>{{venue::kManifestName, manifestFor(good, venue::kPackageFormat + 1)}, db, ini}
            << QStringLiteral("更新版本");
        // A zip with no manifest at all.
        QTest::newRow("foreign zip") << QList<Member>{{QStringLiteral("readme.txt"), "hello"}}
                                     << QStringLiteral("不是 Lumora 活动包");
        // The manifest is correct, but it lists only ini and there is no database.
        QTest::newRow("no database") << QList<Member>{{venue::kManifestName, manifestFor({ini})}, ini}
                                     << QStringLiteral("没有数据库");
    }
    void badPackagesAreRefusedAndLeaveNothing() {
        QFETCH(QList<Member>, members);
        QFETCH(QString, says);
        QTemporaryDir root;
        const QString package = root.filePath(QStringLiteral("bad.lumora"));
        QVERIFY(writeZip(package, members));
        venue::UnpackOptions options;
        // A 1 MiB cap, so the 4 MiB member breaks it without large files on disk.
        options.largestMember = 1 << 20;
        const venue::PackageOutcome outcome =
            venue::unpackEvent(package, root.filePath(QStringLiteral("venue/event")), options);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(says), qPrintable(outcome.message));
        // Neither the target nor any file a bad path names may exist afterwards.
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("venue/event"))));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("evil.txt"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil.txt")));
        // The venue folder must be empty: no half-unpacked or temporary folder left in it.
        QVERIFY(QDir(root.filePath(QStringLiteral("venue")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    void truncatedPackageIsRefused() {
        VenueEvents events;
        events.create(QStringLiteral("a"), 4, false);
        const QString package = events.root.path() + QStringLiteral("/a.lumora");
        QVERIFY(venue::packEvent(events.folder(QStringLiteral("a")), package).ok);
        QFile file(package);
        // Halving the file cuts off the zip's central directory, which sits at the end of a zip,
        // so the archive cannot be read as a whole.
        QVERIFY(file.resize(file.size() / 2));
        const venue::PackageOutcome outcome = venue::unpackEvent(package, events.folder(QStringLiteral("b")), {});
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(QStringLiteral("已损坏或不完整")), qPrintable(outcome.message));
        // The refused target is never created.
        QVERIFY(!QFileInfo::exists(events.folder(QStringLiteral("b"))));
    }

    // Files are read while the package is written: a photo that goes away meanwhile, a cancel or a full disk
    // fail the whole package and leave the one saved before as it was, with no temporary file beside it.
    void aFailedPackLeavesTheOldPackage_data() {
        QTest::addColumn<QString>("accident");
        QTest::addColumn<QString>("says");
        QTest::newRow("photo deleted meanwhile") << QStringLiteral("delete") << QStringLiteral("无法读取文件：");
        QTest::newRow("cancelled") << QStringLiteral("cancel") << QStringLiteral("已取消");
        QTest::newRow("disk full") << QStringLiteral("full") << QStringLiteral("磁盘空间不足");
    }
    void aFailedPackLeavesTheOldPackage() {
        QFETCH(QString, accident);
        QFETCH(QString, says);
        VenueEvents events;
        events.create(QStringLiteral("a"), 6, false);
        const QString folder = events.folder(QStringLiteral("a"));
        const QString package = events.root.path() + QStringLiteral("/a.lumora");
        // Content no pack would produce, so any overwrite of the old package shows.
        QVERIFY(testing::writeBytes(package, QByteArray("the package saved yesterday")));
        const QString last = folder + QStringLiteral("TempPhoto/p5_0000abcd.jpg");
        std::optional<FileSizeLimit> full;
        if (accident == QLatin1String("full")) {  // room for the database's own writes, not for the package
            // A 4 MiB photo under a 2 MiB file size cap, so writing the package runs past the cap
            // and fails with EFBIG.
            QVERIFY(testing::writeBytes(last, QByteArray(4 << 20, 'j')));
            full.emplace(rlim_t(2) << 20);
        } else if (accident == QLatin1String("delete")) {  // too large to be read ahead: read when its turn comes
            QVERIFY(testing::writeBytes(last, QByteArray(5 << 20, 'j')));
        }
        // cancel stops at the first progress call. delete removes the last photo at the first call
        // and carries on, so its read fails later; after that, exists is false and the callback
        // keeps returning true.
        const venue::PackageOutcome outcome = venue::packEvent(folder, package, [&](qint64, qint64) {
            return accident != QLatin1String("cancel") &&
                   (accident != QLatin1String("delete") || !QFileInfo::exists(last) || QFile::remove(last));
        });
        // The cap is lifted at once, so only packEvent ran under it.
        full.reset();
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(says), qPrintable(outcome.message));
        if (accident == QLatin1String("delete")) {
            QVERIFY2(outcome.message.contains(QStringLiteral("p5_0000abcd.jpg")), qPrintable(outcome.message));
        }
        QFile kept(package);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the package saved yesterday"));
        // The root holds only the old package as files: no temporary file from the failed pack.
        // Event folders are directories and are not listed.
        QCOMPARE(QDir(events.root.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("a.lumora")});
    }

    // Never over an existing event unless asked; asked, the old one is moved aside, not deleted.
    void anExistingEventIsKept() {
        VenueEvents events;
        events.create(QStringLiteral("a"), 2, false);
        events.create(QStringLiteral("b"), 3, false);
        const QString package = events.root.path() + QStringLiteral("/a.lumora");
        QVERIFY(venue::packEvent(events.folder(QStringLiteral("a")), package).ok);
        const QString target = events.folder(QStringLiteral("b"));
        // Without replaceExisting, unpacking onto b fails and b keeps its 3 photos.
        QVERIFY(!venue::unpackEvent(package, target, {}).ok);
        QCOMPARE(VenueEvents::rows(target, QStringLiteral("select count(*) from photo")).first().first().toInt(), 3);
        venue::UnpackOptions replace;
        replace.replaceExisting = true;
        QVERIFY(venue::unpackEvent(package, target, replace).ok);
        QCOMPARE(VenueEvents::rows(target, QStringLiteral("select count(*) from photo")).first().first().toInt(), 2);
        // The old b is renamed to a name matching the b.旧-* pattern. Exactly one such folder must
        // exist, and it must still hold its database.
        const QStringList aside = QDir(events.root.path()).entryList({QStringLiteral("b.旧-*")}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFileInfo::exists(events.root.path() + QLatin1Char('/') + aside.first() + QStringLiteral("/db.mdb")));
    }
};

QTEST_MAIN(EventPackageTest)
#include "event_package_test.moc"
