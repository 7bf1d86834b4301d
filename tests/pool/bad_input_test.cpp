/*
 * Feeds hostile files to each input path: the event settings, the encrypted database, the event
 * folder check, text list import and photo decoding. Each must yield a readable message or result
 * while the file on disk keeps its bytes. Data-driven slots build content in a _data function and
 * write it into a fresh testing::TempEvent or QTemporaryDir. They then call the store, pool or
 * imaging entry point and compare the file with what was written. The garbage helper seeds its
 * generator, so each row gets the same bytes on every run.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "imaging/image_decoder.h"
#include "platform/messages.h"
#include "pool/text_pool.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/event_folder_check.h"
#include "store/event_settings.h"
#include "store/query.h"
#include "support/photos.h"
#include "support/temp_event.h"

using platform::Messages;

namespace {

// Fixed seed, fixed output: rows seeded 1, 2 and 3 each get reproducible noise of the requested
// size, each byte drawn from 0..255.
QByteArray garbage(int size, quint32 seed) {
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char& c : bytes) {
        c = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncate empties any earlier content, so the file holds exactly the given bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A real encrypted database of ours, for cutting.
QByteArray encryptedDatabase() {
    // Builds a whole event and inserts one row; the database rows below take its bytes whole or
    // cut.
    testing::TempEvent event;
    event.exec(QStringLiteral("insert into wz(wz) values('A0001')"));
    // Closed first, so the bytes read next come from the finished database file.
    event.data.connection.close();
    return readAll(event.file(QStringLiteral("db.mdb")));
}

}  // namespace

// The nastiest real inputs at each door the operator may open: each gives a clear message (or a clear
// result) and leaves the data as it was.
class BadInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function and every data row, so resetDialogs runs afresh
    // for each case.
    void init() { testing::resetDialogs(); }

    // prize.ini: reading never changes the file, and what cannot be read falls back to the defaults.
    void settingsFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary garbage") << garbage(4096, 1);
        // The explicit length of 27 keeps the embedded zero bytes; without it the literal would
        // stop at the first zero.
        QTest::newRow("cut UTF-16") << QByteArray("\xFF\xFE[\0p\0r\0i\0z\0e\0]\0\n\0m\0o\0d\0e\0=\0", 27);
        // 4 << 20 is 4194304 digits on one line.
        QTest::newRow("huge line") << (QByteArray("[prize]\nmode=") + QByteArray(4 << 20, '1') + '\n');
        QTest::newRow("GB18030 with control characters")
            << QByteArray("[MainTitle]\r\nContent=\xC4\xEA\xBB\xE1\x01\x1B[2J\r\n[prize]\r\nPhotoNumber=\xFF\xFE\r\n");
    }

    void settingsFile() {
        QFETCH(QByteArray, content);
        testing::TempEvent event;
        event.writeIni(content);
        store::EventSettings settings(event.path(), event.desk);
        // The values are thrown away: the point is that reading, even content that cannot be
        // parsed, leaves the file's bytes as written.
        static_cast<void>(settings.value(store::setting::title(0, store::setting::TitleField::Content)));
        static_cast<void>(settings.number(store::setting::photoNumber));
        QCOMPARE(readAll(event.iniPath()), content);
    }

    // db.mdb: a file that is not one of our databases is refused in Chinese, naming the file, and never
    // touched.
    void databaseFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        // Built once per data function; the cut rows take its first half and its first 1024 bytes.
        const QByteArray ours = encryptedDatabase();
        QTest::newRow("binary garbage") << garbage(8192, 2) << QStringLiteral("不是本程序的数据库");
        // Rows whose wording is not pinned expect the file name, which every message must hold
        // anyway.
        QTest::newRow("cut in half") << ours.left(ours.size() / 2) << QStringLiteral("db.mdb");
        QTest::newRow("only its first page") << ours.left(1024) << QStringLiteral("db.mdb");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("是空文件");
        QTest::newRow("a text file") << QByteArray("姓名,部门\n张三,销售\n") << QStringLiteral("是文本文件");
        QTest::newRow("an Access file") << (QByteArray(4, '\0') + "Standard Jet DB" + QByteArray(100, '\0'))
                                        << QStringLiteral("Access");
        // The length of 16 keeps the header's trailing zero byte, and the padding brings the file
        // to 4096 bytes.
        QTest::newRow("plain SQLite") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')
                                      << QStringLiteral("没有加密");
    }

    void databaseFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        testing::TempEvent event;
        const QString path = event.file(QStringLiteral("db.mdb"));
        writeAll(path, content);
        QString message;
        // Opening the query is what touches the file. A DbError thrown there is caught and its
        // message kept; if nothing is thrown, the message stays empty and the checks below fail.
        try {
            store::Query query(&event.data.connection);
            query.setStatement(store::Statement(QStringLiteral("select count(*) from wz")));
            query.open();
        } catch (const store::DbError& error) {
            message = error.message();
        }
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
        // Closed before the read-back, so the comparison sees the file as the failed open left it.
        event.data.connection.close();
        QCOMPARE(readAll(path), content);
    }

    // The event folder: missing or read-only is said at start-up, naming the folder and what to do.
    void eventFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QStringLiteral("/no/such/event/") << QStringLiteral("找不到活动文件夹");
        // /proc takes no new files, not even from root, who passes every permission bit.
        QTest::newRow("read-only") << QStringLiteral("/proc/self/") << QStringLiteral("是只读的");
        // An empty folder makes the row use the fresh event folder and expect no problem.
        QTest::newRow("writable") << QString() << QString();
    }

    void eventFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, says);
        testing::TempEvent event;
        const QString path = folder.isEmpty() ? event.path() : folder;
        const QString problem = store::eventFolderProblem(path);
        if (says.isEmpty()) {
            QCOMPARE(problem, QString());
            // A writable folder must report nothing and leave no regular or hidden file with that
            // fragment in its name.
            QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("lumora")), QStringList());
        } else {
            // Both the expected wording and the folder path must appear in the problem text.
            QVERIFY2(problem.contains(says) && problem.contains(path), qPrintable(problem));
        }
    }

    void readOnlyFilesInAWritableFolder() {
        if (::geteuid() == 0) {
            QSKIP("root writes to read-only files; the folder case above covers the message");
        }
        testing::TempEvent event;
        event.writeIni("[prize]\nmode=0\n");
        // Only the settings file becomes read-only while its folder stays writable; the problem
        // text must then start with the settings-file wording.
        QFile::setPermissions(event.iniPath(), QFile::ReadOwner);
        QVERIFY(store::eventFolderProblem(event.path()).startsWith(QStringLiteral("设置文件")));
    }

    // A text list: every line is taken exactly or left out with a count; a missing file writes nothing.
    void textImport_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<qint64>("leftOut");
        QTest::newRow("names with quotes, controls and CJK")
            << QByteArray("O'Neil\r\n\"引号\"\r\n制表\t符\r\n")
            << QStringList{QStringLiteral("O'Neil"), QStringLiteral("\"引号\""), QStringLiteral("制表\t符")}
            << qint64(0);
        // 3 << 20 is 3145728 bytes with no line end; it counts as one left-out line, and nothing
        // is stored.
        QTest::newRow("a huge line without line end") << QByteArray(3 << 20, 'x') << QStringList{} << qint64(1);
        QTest::newRow("too long for the column")
            << (QByteArray(51, 'y') + "\nok\n") << QStringList{QStringLiteral("ok")} << qint64(1);
        // The GB18030 bytes must come out as the name shown, with the CRLF ending dropped.
        QTest::newRow("GB18030") << QByteArray("\xD5\xC5\xC8\xFD\r\n") << QStringList{QStringLiteral("张三")}
                                 << qint64(0);
    }

    void textImport() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);
        QFETCH(qint64, leftOut);
        testing::TempEvent event;
        const QString file = event.file(QStringLiteral("list.txt"));
        writeAll(file, content);
        const pool::ImportResult result = pool::importTextFile(event.data.connection, file);
        // refused and skippedCount are summed, so the test does not pin which counter a line lands
        // in.
        QCOMPARE(result.refused + result.skippedCount, leftOut);
        QStringList stored;
        // Rows come back ordered by id, so the stored list must match entries in file order.
        for (const QVariantList& row : event.rows(QStringLiteral("select wz from wz order by id"))) {
            stored.append(row.first().toString());
        }
        QCOMPARE(stored, entries);
    }

    void textImportOfAMissingFileOrAFolder() {
        testing::TempEvent event;
        QVERIFY(pool::importTextFile(event.data.connection, event.file(QStringLiteral("none.txt"))).missing);
        const pool::ImportResult folder = pool::importTextFile(event.data.connection, event.path());
        // A folder passed as the file may be reported either as missing or as a read error; either
        // way nothing is stored.
        QVERIFY(folder.missing || !folder.readError.isEmpty());
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
    }

    // The photo folder as the decoder and the reducer meet it: a clear error for every bad file, which is
    // left as it was.
    void photoFiles_data() {
        QTest::addColumn<QByteArray>("content");
        // The temporary folder is deleted when this data function returns, so the good JPEG's
        // bytes are read into jpeg before then.
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.jpg"));
        testing::writePhoto(good, QColor(200, 40, 40), QSize(64, 48));
        const QByteArray jpeg = readAll(good);
        QTest::newRow("binary garbage named .jpg") << garbage(20000, 3);
        QTest::newRow("cut JPEG") << jpeg.left(jpeg.size() / 3);
        QTest::newRow("only the JPEG header") << jpeg.left(2);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a text file named .jpg") << QByteArray("张三的照片");
        // A header that claims a picture far beyond the pixel cap (65500 x 65500).
        QByteArray huge = jpeg;
        // In the SOF0 layout, the two marker bytes are followed by a 2-byte length and a 1-byte
        // precision, so sof + 5 starts the 2-byte height and the 2-byte width; the four bytes
        // replace both.
        const qsizetype sof = huge.indexOf("\xFF\xC0");
        if (sof >= 0) {
            huge.replace(sof + 5, 4, QByteArray("\xFF\xDC\xFF\xDC", 4));
        }
        QTest::newRow("claims 65500 x 65500") << huge;
    }

    void photoFiles() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        // A CJK file name makes the error path also handle a non-ASCII path.
        const QString file = dir.filePath(QStringLiteral("王五.jpg"));
        writeAll(file, content);
        imaging::DecodeRequest request;
        // The box gives the decode a target size; every row must still fail before any image is
        // produced.
        request.box = QSize(640, 640);
        const imaging::DecodedImage decoded = imaging::decodeImage(file, request);
        QVERIFY(!decoded.ok());
        QVERIFY(decoded.image.isNull());
        QVERIFY2(!decoded.errorText.isEmpty(), "an error names what is wrong");
        // The decoder must leave the bad file's bytes unchanged.
        QCOMPARE(readAll(file), content);
    }
};

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
