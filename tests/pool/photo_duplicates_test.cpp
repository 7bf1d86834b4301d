/*
 * Checks that a photo import recognises pictures by their content, writes one journal entry per
 * run and copes with a file name whose bytes are not UTF-8. Each slot builds files in a
 * testing::ImportEvent and calls run on a folder, which lists it with findJpegFiles, starts the
 * import and waits for finished. The slot then reads the counters, errorLog, the photo,
 * photo_digest and journal tables and the copy folder. The counters read after a run describe that
 * run alone, as the second-run checks show.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include "pool/photo_files.h"
#include "pool/photo_import.h"
#include "support/photos.h"
#include "support/temp_event.h"

using pool::PhotoImport;
using testing::ImportEvent;

namespace {

// Takes the newest 'photos' journal row and parses its detail column as JSON; with no row, it
// returns an empty object whose values read as 0.
QJsonObject lastImportEntry(testing::TempEvent& event) {
    const QList<QVariantList> entries =
        event.rows(QStringLiteral("select detail from journal where kind='photos' order by seq desc limit 1"));
    return entries.isEmpty() ? QJsonObject()
                             : QJsonDocument::fromJson(entries.first().first().toString().toUtf8()).object();
}

}  // namespace

class PhotoDuplicatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // The same picture under another name, in another folder or twice in one folder goes in once; each
    // copy left out gets its line naming the person it repeats, and no reduced copy stays behind for it.
    void sameContentGoesInOnce_data() {
        // Both with and without reduced copies, so duplicate detection is shown not to depend on a
        // copy having been made.
        QTest::addColumn<bool>("compress");
        QTest::newRow("reduced copies") << true;
        QTest::newRow("full size") << false;
    }

    void sameContentGoesInOnce() {
        QFETCH(bool, compress);
        ImportEvent e;
        const QString a = e.folder(QStringLiteral("a"));
        const QString b = e.folder(QStringLiteral("b"));
        QVERIFY(testing::writePhoto(a + QStringLiteral("张三.jpg"), Qt::red, QSize(800, 600)));
        QVERIFY(testing::writePhoto(a + QStringLiteral("李四.jpg"), Qt::blue));
        QVERIFY(QFile::copy(a + QStringLiteral("张三.jpg"), b + QStringLiteral("张三 - 副本.jpg")));
        QVERIFY(testing::writePhoto(b + QStringLiteral("王五.jpg"), Qt::green));
        QVERIFY(QFile::copy(b + QStringLiteral("王五.jpg"), b + QStringLiteral("王五2.jpg")));

        QVERIFY(e.run(a, compress));
        QCOMPARE(e.import.imported(), 2);
        // On folder b, 张三 - 副本 repeats 张三 from the first run, 王五 is new, and 王五2 repeats 王五 from
        // this same run: 1 imported, 2 duplicates.
        QVERIFY(e.run(b, compress));
        QCOMPARE(e.names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
        QCOMPARE(e.import.imported(), 1);
        QCOMPARE(e.import.duplicates(), 2);
        QCOMPARE(e.import.problems(), 0);
        QCOMPARE(e.import.errorLog(),
                 (QStringList{PhotoImport::duplicateLine(b + QStringLiteral("张三 - 副本.jpg"),
                                                         QStringLiteral("与已导入的照片“张三”内容相同")),
                              PhotoImport::duplicateLine(b + QStringLiteral("王五2.jpg"),
                                                         QStringLiteral("与已导入的照片“王五”内容相同"))}));
        const QStringList copies =
            QDir(PhotoImport::copyFolder(e.path())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // With compression, there are 3 reduced copies, one per stored person and none for the two
        // duplicates; full-size imports make none.
        QCOMPARE(copies.size(), compress ? 3 : 0);
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo_digest")), 3);

        // A deleted row takes its digest along: the person can be imported again.
        e.exec(QStringLiteral("delete from photo where xm=?"), {QStringLiteral("张三")});
        // Deleting the row drops the digest count from 3 to 2, so the copy of that picture is no
        // longer a duplicate.
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo_digest")), 2);
        QVERIFY(e.run(b, compress));
        QCOMPARE(e.import.imported(), 1);
        // The name is everything before the first dot, so the copy's file name becomes the new
        // row's name.
        QCOMPARE(e.names().last(), QStringLiteral("张三 - 副本"));
    }

    // Every import is in the journal with its counts, duplicates and problems among the skipped.
    void importsAreJournaled() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("a.jpg"), Qt::red));
        QVERIFY(testing::writePhoto(in + QStringLiteral("b.jpg"), Qt::blue));
        QVERIFY(testing::writeBytes(in + QStringLiteral("c.jpg"), "not a picture"));
        // a and b go in, and c is not a picture: imported 2, skipped 1, pool 2.
        QVERIFY(e.run(in, true));
        QJsonObject entry = lastImportEntry(e);
        QCOMPARE(entry.value(QStringLiteral("imported")).toInt(), 2);
        QCOMPARE(entry.value(QStringLiteral("skipped")).toInt(), 1);
        QCOMPARE(entry.value(QStringLiteral("pool")).toInt(), 2);
        // The second run skips all 3: a and b as duplicates, and c again as a problem.
        QVERIFY(e.run(in, true));
        entry = lastImportEntry(e);
        QCOMPARE(entry.value(QStringLiteral("imported")).toInt(), 0);
        QCOMPARE(entry.value(QStringLiteral("skipped")).toInt(), 3);
        // One journal entry per run, for two runs.
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from journal where kind='photos'")), 2);
    }

    // A name written in the Chinese code page cannot be opened as UTF-8: it gets its line, read as GBK
    // so that the operator can find the file, and the other photos go in.
    void nameNotInUtf8GetsItsLine() {
        ImportEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("李四.jpg"), Qt::blue));
        // The name's GB18030 bytes are appended to the folder's local path bytes, giving a path
        // that is not valid UTF-8.
        const QByteArray raw =
            QFile::encodeName(in) + QByteArray(QStringEncoder("GB18030").encode(QStringLiteral("张三.jpg")));
        // POSIX open takes the raw bytes directly, so the file gets exactly that byte name.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            QSKIP("the file system takes no such name");
        }
        const QByteArray jpeg = testing::fileBytes(in + QStringLiteral("李四.jpg"));
        // The file holds a valid JPEG, so only its name can make it fail.
        QCOMPARE(::write(fd, jpeg.constData(), static_cast<size_t>(jpeg.size())), static_cast<ssize_t>(jpeg.size()));
        ::close(fd);

        // The listing still sees both files, whatever their names' encoding.
        QCOMPARE(PhotoImport::findJpegFiles(in).size(), 2);
        QVERIFY(e.run(in, true));
        QCOMPARE(e.names(), QStringList{QStringLiteral("李四")});
        QCOMPARE(e.import.errorLog().size(), 1);
        const QString line = e.import.errorLog().first();
        QVERIFY2(line.contains(QStringLiteral("文件名不是UTF-8编码")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("“张三.jpg”")), qPrintable(line));
        QCOMPARE(e.import.problems(), 1);
    }
};

QTEST_MAIN(PhotoDuplicatesTest)
#include "photo_duplicates_test.moc"
