/*
 * Covers PhotoImport from listing a folder through naming, reduced copies, duplicate and problem
 * lines, and progress with cancel, to writing the problem list to a file. Most slots fill a folder
 * in a testing::ImportEvent, call run (list with findJpegFiles, start, wait for finished) and
 * inspect photoRows, copies, errorLog and the counters. Stored file names are turned back into
 * paths with onDisk before comparing. snapshot hashes every file under the input folder, so
 * badInput can show that the import left its sources alone. The pixel checks accept a colour
 * distance below 40 to allow for JPEG loss.
 */
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "imaging/jpeg_fixtures.h"
#include "imaging/photo_reducer.h"
#include "pool/photo_files.h"
#include "pool/photo_import.h"
#include "store/event_paths.h"
#include "support/photos.h"
#include "support/temp_event.h"

using pool::PhotoImport;
using testing::fileBytes;
using testing::ImportEvent;
using testing::writeJpegOfSize;

namespace {

// Everything under a folder with its content hash, to show that an import wrote nothing there.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Subdirectories, Hidden and System make the map cover nested, dot-named and special entries,
    // each keyed by full path with the SHA-1 of its bytes; any change, addition or removal changes
    // the map.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha1));
    }
    return files;
}

}  // namespace

class PhotoImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "*.jpg" in any letter case, hidden files too, links that lead nowhere (so they get their line), no
    // folders and nothing below them; sorted by name.
    void listing() {
        testing::TempEvent event;
        const QString folder = event.file(QStringLiteral("in/"));
        // A folder named sub.jpg must be left out even though its name matches.
        QDir().mkpath(folder + QStringLiteral("sub.jpg"));
        QDir().mkpath(folder + QStringLiteral("deeper"));
        // Only b.jpg, A.JPG, c.Jpg and .hidden.jpg qualify; .jpeg, .png, a bare jpg and anything
        // inside deeper are left out.
        for (const char* name : {"b.jpg", "A.JPG", "c.Jpg", ".hidden.jpg", "d.jpeg", "e.png", "jpg", "deeper/f.jpg"}) {
            QVERIFY(testing::writePhoto(folder + QString::fromLatin1(name), Qt::red));
        }
        // A relative link named loop.jpg pointing at loop.jpg resolves to itself, so it leads
        // nowhere yet is still listed.
        QVERIFY(QFile::link(QStringLiteral("loop.jpg"), folder + QStringLiteral("loop.jpg")));
        // A link to a folder is left out even with a .jpg name.
        QVERIFY(QFile::link(folder + QStringLiteral("deeper"), folder + QStringLiteral("dirlink.jpg")));
        // The dot sorts before A, which precedes b, c and loop.
        const QStringList expected{folder + QStringLiteral(".hidden.jpg"), folder + QStringLiteral("A.JPG"),
                                   folder + QStringLiteral("b.jpg"), folder + QStringLiteral("c.Jpg"),
                                   folder + QStringLiteral("loop.jpg")};
        QCOMPARE(PhotoImport::findJpegFiles(folder), expected);
        // A missing folder gives an empty list.
        QCOMPARE(PhotoImport::findJpegFiles(event.file(QStringLiteral("missing/"))), QStringList());
    }

    void candidateName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("/p/张伟.jpg") << QStringLiteral("张伟");
        // Only the text before the file name's first dot counts, so Li.Na.2024 gives Li.
        QTest::newRow("several dots") << QStringLiteral("/p/Li.Na.2024.jpg") << QStringLiteral("Li");
        QTest::newRow("blanks kept") << QStringLiteral("/p/ Wang  Fang .JPG") << QStringLiteral(" Wang  Fang ");
        QTest::newRow("dot in the folder only") << QStringLiteral("/p.q/x.jpg") << QStringLiteral("x");
        // A file name starting with a dot has nothing before its first dot, so the name is empty.
        QTest::newRow("leading dot") << QStringLiteral("/p/.x.jpg") << QString();
    }

    void candidateName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(PhotoImport::candidateName(path), name);
    }

    // Rows in listing order named before the first dot, each showing its own reduced copy; a second import
    // of the folder adds nothing and says so for each file.
    void importsReducedCopies() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("王 芳.2023.jpg"), Qt::red, QSize(1600, 1200)));
        QVERIFY(testing::writePhoto(in + QStringLiteral("Ann.JPG"), Qt::blue, QSize(300, 400)));

        // The spy is created before run, so every rowsSaved emission of this run is recorded.
        QSignalSpy saved(&e.import, &PhotoImport::rowsSaved);
        QVERIFY(e.run(in));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        // Ann.JPG lists before the CJK name, so it is row 0.
        QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("Ann"));
        QCOMPARE(rows.at(1).at(0).toString(), QStringLiteral("王 芳"));
        const QString temp = PhotoImport::copyFolder(e.path());
        // Row 0 names a file in the copy folder, whose name reducedCopyName derives from the
        // source path.
        QCOMPARE(e.onDisk(rows.at(0).at(1)), temp + imaging::reducedCopyName(in + QStringLiteral("Ann.JPG")));
        // The third column, class, is left null on import.
        QVERIFY(rows.at(1).at(2).isNull());
        // 1600 x 1200 fitted into 640 keeps the 4:3 ratio, giving 640 x 480.
        QCOMPARE(QImage(e.onDisk(rows.at(1).at(1))).size(), QSize(640, 480));  // reduced
        QCOMPARE(QImage(e.onDisk(rows.at(0).at(1))).size(), QSize(300, 400));  // never enlarged
        QVERIFY(e.import.errorLog().isEmpty());
        QVERIFY(!saved.isEmpty());
        // The arguments are rows saved so far, total files and the last file saved: 2, 2 and the
        // second listed file.
        QCOMPARE(saved.last().at(0).toInt(), 2);
        QCOMPARE(saved.last().at(1).toInt(), 2);
        QCOMPARE(saved.last().at(2).toString(), in + QStringLiteral("王 芳.2023.jpg"));
        QCOMPARE(e.import.filesDone(), 2);

        QVERIFY(e.run(in));
        // The second run leaves rows and copies as they were and logs each file as already
        // imported, Ann first in listing order.
        QCOMPARE(e.photoRows(), rows);
        QCOMPARE(e.copies().size(), 2);
        QCOMPARE(e.import.imported(), 0);
        QCOMPARE(e.import.duplicates(), 2);
        QCOMPARE(e.import.problems(), 0);
        QCOMPARE(e.import.errorLog().first(),
                 PhotoImport::duplicateLine(in + QStringLiteral("Ann.JPG"), QStringLiteral("这个文件已经导入过")));
    }

    // Sources of one name in two folders get copies of their own; each row shows its own person.
    void sameNameInTwoFoldersKeepsTwoCopies() {
        ImportEvent e;
        QVERIFY(testing::writePhoto(e.folder(QStringLiteral("a")) + QStringLiteral("李雷.jpg"), Qt::red));
        QVERIFY(testing::writePhoto(e.folder(QStringLiteral("b")) + QStringLiteral("李雷.jpg"), Qt::blue));
        QVERIFY(e.run(e.folder(QStringLiteral("a"))));
        QVERIFY(e.run(e.folder(QStringLiteral("b"))));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        // Same name in different folders: the stored file names differ, and two copies exist.
        QVERIFY(rows.at(0).at(1) != rows.at(1).at(1));
        QCOMPARE(e.copies().size(), 2);
        const QColor first = QImage(e.onDisk(rows.at(0).at(1))).pixelColor(5, 5);
        const QColor second = QImage(e.onDisk(rows.at(1).at(1))).pixelColor(5, 5);
        // Each copy still shows its own source colour.
        QVERIFY(fixtures::distance(first, Qt::red) < 40);
        QVERIFY(fixtures::distance(second, Qt::blue) < 40);
    }

    // A phone photo stored on its side with an EXIF orientation comes out upright.
    void exifOrientationIsApplied() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        const QByteArray stored = fixtures::encoded(fixtures::quadrants(QSize(1200, 800)));
        QVERIFY(testing::writeBytes(in + QStringLiteral("phone.jpg"), fixtures::withOrientation(stored, 6)));
        QVERIFY(e.run(in));
        const QImage copy(e.onDisk(e.photoRows().first().at(1)));
        // Orientation 6 turns the stored 1200 x 800 into 800 x 1200; fitted to 640 high, the width
        // is 800 * 640 / 1200 = 426.67, kept as 426.
        QCOMPARE(copy.size(), QSize(426, 640));
        // Turned a quarter clockwise: the stored bottom-left corner is now top left.
        QVERIFY(fixtures::distance(copy.pixelColor(20, 20), fixtures::kBottomLeft) < 40);
        QVERIFY(fixtures::distance(copy.pixelColor(copy.width() - 20, 20), fixtures::kTopLeft) < 40);
    }

    // Without a place for the copies (a file named TempPhoto), the sources go in and only files strictly over
    // 100000 bytes get the oversize line; with compression off no size is looked at.
    void oversizeThreshold_data() {
        QTest::addColumn<bool>("compress");
        QTest::newRow("compression on, no TempPhoto") << true;
        QTest::newRow("compression off") << false;
    }

    void oversizeThreshold() {
        QFETCH(bool, compress);
        ImportEvent e;
        // A regular file at the TempPhoto path takes the copy folder's place, so rows point at the
        // sources in the input folder.
        QVERIFY(testing::writeBytes(e.file(QStringLiteral("TempPhoto")), "not a folder"));
        const QString in = e.folder(QStringLiteral("in"));
        // exact.jpg at 100000 bytes gets no line; over.jpg at 100001 does.
        writeJpegOfSize(in + QStringLiteral("exact.jpg"), 100000);
        writeJpegOfSize(in + QStringLiteral("over.jpg"), 100001);
        QVERIFY(e.run(in, compress));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(e.onDisk(rows.at(0).at(1)), in + QStringLiteral("exact.jpg"));
        QCOMPARE(e.onDisk(rows.at(1).at(1)), in + QStringLiteral("over.jpg"));
        const QString line = QStringLiteral("文件") + in + QStringLiteral("over.jpg") +
                             QStringLiteral(
                                 "体积超过100k，且没有压缩成功,建议用本软件集成的工具软件压缩后再导入，否则，"
                                 "会导致图片滚动速度降低！");
        // With compression off, no size is looked at, so the log stays empty.
        QCOMPARE(e.import.errorLog(), compress ? QStringList{line} : QStringList());
    }

    // Every bad file gets its line or goes in correctly, every good one goes in, the import ends, and nothing
    // outside TempPhoto is written.
    void badInput() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        const QByteArray jpeg = fixtures::encoded(fixtures::quadrants(QSize(400, 300)));
        QVERIFY(testing::writeBytes(in + QStringLiteral("empty.jpg"), {}));
        QVERIFY(testing::writeBytes(in + QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)));
        // PNG bytes behind a .jpg name still decode and go in, under the name png.
        QVERIFY(testing::writeBytes(in + QStringLiteral("png.jpg"),
                                    fixtures::encoded(QImage(50, 40, QImage::Format_RGB32), "PNG")));
        // The header claims 20000 x 20000 pixels.
        QVERIFY(testing::writeBytes(in + QStringLiteral("huge.jpg"), fixtures::withClaimedSize(jpeg, 20000, 20000)));
        // Named a.b.c, stored as a.
        QVERIFY(testing::writeBytes(in + QStringLiteral("a.b.c.jpg"), jpeg));
        QVERIFY(testing::writeBytes(in + QStringLiteral("张 三.jpg"),
                                    fixtures::encoded(fixtures::quadrants(QSize(300, 400)))));
        // 21 copies of one CJK character, one over the 20-character limit named in its log line.
        const QString longName = QString(21, QChar(0x738B));
        QVERIFY(testing::writeBytes(in + longName + QStringLiteral(".jpg"), jpeg));
        // A folder named x.jpg is skipped by the listing, so it gets no line.
        QDir().mkpath(in + QStringLiteral("x.jpg"));
        // A link to itself and a link to a missing file both get the line about the link target.
        QVERIFY(QFile::link(in + QStringLiteral("loop.jpg"), in + QStringLiteral("loop.jpg")));
        QVERIFY(QFile::link(e.path() + QStringLiteral("nowhere.jpg"), in + QStringLiteral("dangling.jpg")));
        // Taken before run and compared after it, so any write inside the input folder fails the
        // test.
        const QMap<QString, QByteArray> before = snapshot(in);

        QVERIFY(e.run(in));
        QCOMPARE(e.names(), QStringList({QStringLiteral("a"), QStringLiteral("png"), QStringLiteral("张 三")}));
        auto line = [&](const QString& file, const QString& why) -> QString {
            return QStringLiteral("导入照片文件") + in + file + QStringLiteral("时发生错误,错误信息：") + why;
        };
        const QStringList log = e.import.errorLog();
        // Six lines in listing order; the good files and the skipped folder x.jpg have none.
        QCOMPARE(log.size(), 6);
        QCOMPARE(log.at(0), line(QStringLiteral("cut.jpg"), QStringLiteral("图片已损坏或不完整")));
        QCOMPARE(log.at(1), line(QStringLiteral("dangling.jpg"), QStringLiteral("链接指向的文件不存在")));
        QCOMPARE(log.at(2), line(QStringLiteral("empty.jpg"), QStringLiteral("文件为空或不是图片")));
        QCOMPARE(log.at(3), line(QStringLiteral("huge.jpg"), QStringLiteral("图片像素过多，无法处理")));
        QCOMPARE(log.at(4), line(QStringLiteral("loop.jpg"), QStringLiteral("链接指向的文件不存在")));
        // A name too long for the pool is said in words, and no copy is made for it.
        QCOMPARE(log.at(5),
                 line(longName + QStringLiteral(".jpg"),
                      QStringLiteral("姓名“") + longName + QStringLiteral("”超过20个字，请把文件名改短后再导入")));
        QVERIFY(!QFile::exists(PhotoImport::copyFolder(e.path()) +
                               imaging::reducedCopyName(in + longName + QStringLiteral(".jpg"))));
        // Three copies, one per stored row.
        QCOMPARE(e.copies().size(), 3);
        QCOMPARE(snapshot(in), before);
    }

    void unreadableFileGetsItsLine() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("locked.jpg"), Qt::red));
        // All permission bits are cleared, so the file should not open.
        QFile::setPermissions(in + QStringLiteral("locked.jpg"), QFileDevice::Permissions());
        // If it still opens, for example for root, the case cannot be produced and is skipped.
        if (QFile(in + QStringLiteral("locked.jpg")).open(QIODevice::ReadOnly)) {
            QSKIP("this user reads every file");
        }
        QVERIFY(e.run(in));
        QCOMPARE(e.import.errorLog(), QStringList{QStringLiteral("导入照片文件") + in +
                                                  QStringLiteral("locked.jpg时发生错误,错误信息：无法读取文件")});
        QCOMPARE(e.photoRows().size(), 0);
    }

    // Rows are saved in listing order while the reduction runs on its threads; a second start is refused
    // meanwhile. Cancel lets the files in flight finish, and every row saved so far stays with its copy.
    void progressAndCancel() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        constexpr int kFiles = 24;
        for (int i = 0; i < kFiles; ++i) {
            QVERIFY(testing::writePhoto(in + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                        QColor::fromHsv(i * 15, 200, 200), QSize(1600, 1200)));
        }
        // The import is limited to one thread before it starts; the checks below then expect fewer
        // than 24 rows after cancel.
        e.import.setThreadCount(1);
        QList<int> done;
        // On each rowsSaved, the signal's count must match the rows already in the table and the
        // file at that listing index, and start must be refused; from the second saved row on, the
        // import is asked to cancel.
        connect(&e.import, &PhotoImport::rowsSaved, this, [&](int count, int total, const QString& lastFile) {
            QCOMPARE(total, kFiles);
            QCOMPARE(lastFile, PhotoImport::findJpegFiles(in).at(count - 1));
            QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), qint64{count});
            QVERIFY(!e.import.start({}));
            done.append(count);
            if (count >= 2) {
                e.import.cancel();
            }
        });
        QSignalSpy finished(&e.import, &PhotoImport::finished);
        QVERIFY(e.run(in));
        // The first argument of finished is true in this run.
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(done.first(), 1);
        // Counts only grow, because rows are saved in listing order.
        QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
        const int saved = static_cast<int>(e.photoRows().size());
        // At least the 2 rows saved before cancel, and fewer than all 24.
        QVERIFY2(saved >= 2 && saved < kFiles, qPrintable(QString::number(saved)));
        // Rows, filesDone, the last signalled count and the copies must all agree after cancel.
        QCOMPARE(saved, e.import.filesDone());
        QCOMPARE(saved, done.last());
        QCOMPARE(e.copies().size(), saved);
        QVERIFY(!e.import.isRunning());
    }

    // The problem list as the operator's text viewer reads it; a place it cannot be written says why.
    void errorLogFile() {
        testing::TempEvent event;
        const QString path = event.file(QStringLiteral("error.txt"));
        QVERIFY(PhotoImport::writeErrorLog(path, {QStringLiteral("第一行"), QStringLiteral("second")}));
        // Each line ends in CRLF, the last one included, and the text is UTF-8.
        QCOMPARE(fileBytes(path), QStringLiteral("第一行\r\nsecond\r\n").toUtf8());
        QString error;
        // A missing folder makes the write fail and fills error, even with no lines to write.
        QVERIFY(!PhotoImport::writeErrorLog(event.file(QStringLiteral("none/error.txt")), {}, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(PhotoImportTest)
#include "photo_import_test.moc"
