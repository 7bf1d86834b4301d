#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/settings.h"
#include "store/statements.h"
#include "support/temp_event.h"

using namespace store;

class ConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so each one starts with the dialogs reset by
    // testing::resetDialogs.
    void init() { testing::resetDialogs(); }

    // The first comparison pins the exact text for plain values: the path is quoted, the password
    // is not, and a fixed share mode follows. The second string is built from a path holding a
    // separator and a password holding both a separator and a quote. Each value is read back by
    // name, which shows that the quoting survives a round trip.
    void connectionStringKeepsNameValueForm() {
        const QString s = Connection::buildConnectionString(QStringLiteral("/ev/db.mdb"), QStringLiteral("pw"));
        QCOMPARE(s, QStringLiteral("Data Source=\"/ev/db.mdb\";Password=pw;Mode=Share Deny None"));
        const QString odd = Connection::buildConnectionString(QStringLiteral("/a;b/db.mdb"), QStringLiteral("p;\"w"));
        // The lowercase name still finds "Data Source", so connectionStringValue matches names
        // without regard to case.
        QCOMPARE(connectionStringValue(odd, QStringLiteral("data source")), QStringLiteral("/a;b/db.mdb"));
        QCOMPARE(connectionStringValue(odd, QStringLiteral("Password")), QStringLiteral("p;\"w"));
        QCOMPARE(connectionStringValue(odd, QStringLiteral("Mode")), QStringLiteral("Share Deny None"));
    }

    // Whatever the event folder is called, its database is the file inside it: a quote or a separator in the
    // path cannot end the value and point the connection elsewhere.
    void specialCharactersInTheFolderStayInTheFolder_data() {
        // Each row is a folder name that could end a quoted value early, or add a key of its own,
        // if quoting failed. The third row carries a complete Data Source assignment meant to
        // redirect the connection.
        QTest::addColumn<QString>("folderName");
        QTest::newRow("quote") << QStringLiteral("年会\"2024");
        QTest::newRow("quote at the end") << QStringLiteral("event\"");
        QTest::newRow("quote and separator") << QStringLiteral("a\";Data Source=\"elsewhere");
        QTest::newRow("doubled quotes") << QStringLiteral("x\"\";y");
        QTest::newRow("equals and blanks") << QStringLiteral(" a = b ; ");
    }

    void specialCharactersInTheFolderStayInTheFolder() {
        QFETCH(QString, folderName);
        QTemporaryDir root;
        // The trailing slash shows that eventConnectionString accepts a folder path ending in a
        // separator and still yields exactly folder + kDatabaseFileName.
        const QString folder = root.filePath(folderName) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder));
        // A sibling folder named "event" is a prefix of rows such as "event\"". It must keep a
        // database of its own, which is checked below.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("event"))));
        Connection connection;
        connection.setConnectionString(eventConnectionString(folder));
        QCOMPARE(connection.databasePath(), folder + kDatabaseFileName);
        // The insert makes the connection create the file with its schema, since jxmc must already
        // exist, before the file checks that follow.
        connection.execute(QStringLiteral("insert into jxmc(name) values('x')"));
        connection.close();
        QVERIFY(QFileInfo(folder + kDatabaseFileName).isFile());
        // Nothing was made beside the folder, and a folder whose name is a prefix of this one has its own file.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
        // A fresh connection on the sibling folder finds jxmc empty, so the row inserted above
        // went only into the other folder's file.
        Connection other;
        other.setConnectionString(eventConnectionString(root.filePath(QStringLiteral("event"))));
        Query count(&other);
        count.setStatement(Statement(QStringLiteral("select count(*) from jxmc")));
        count.open();
        QCOMPARE(count.asInt(0), 0);
    }

    // A stop must survive a power cut, not only a killed process: the live connection writes ahead (WAL) and
    // syncs every commit (FULL), whether it made the file or opened an existing one.
    void durabilitySettingsHoldOnALiveConnection() {
        testing::TempEvent event;
        // The same checks run twice. The close at the end of each round makes the next query
        // reopen the connection on the file that now exists.
        for (int opening = 0; opening < 2; ++opening) {
            Connection& live = event.data.connection;
            Query query(&live);
            query.setStatement(Statement(QStringLiteral("pragma journal_mode")));
            query.open();
            QCOMPARE(query.asText(0), QStringLiteral("wal"));
            query.setStatement(Statement(QStringLiteral("pragma synchronous")));
            query.open();
            QCOMPARE(query.asInt(0), 2);  // FULL
            query.setStatement(Statement(QStringLiteral("pragma foreign_keys")));
            query.open();
            QCOMPARE(query.asInt(0), 1);
            query.close();
            live.close();  // the second round reads them after opening the existing file
        }
    }

    void missingDatabaseIsCreatedEncryptedWithTheSchema() {
        testing::TempEvent event;
        // A count of 0 proves the jxmc table exists in the freshly created database. Closing the
        // connection then lets the raw file be inspected.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from jxmc")), 0);
        event.data.connection.close();

        QFile file(event.file(kDatabaseFileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An unencrypted SQLite file begins with the "SQLite format 3" header, so its absence from
        // the first 16 bytes shows the file on disk is not plain SQLite.
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
        file.close();

        // A second connection, built only from the folder path, must open the encrypted file with
        // the password it finds in the settings. Every schema table and the unwon-photos statement
        // then answer with an empty count.
        Connection again;
        again.setConnectionString(eventConnectionString(event.path()));
        Query query(&again);
        query.setStatement(statements::countUnwonPhotos());
        query.open();
        QCOMPARE(query.asInt(0), 0);
        for (const char* table : {"photo", "jxmc", "wz", "wzd", "zb", "zb1"}) {
            query.setStatement(Statement(QStringLiteral("select count(*) from ") + QLatin1String(table)));
            query.open();
            QCOMPARE(query.asInt(0), 0);
        }
    }

    void passwordComesFromTheSettings() {
        testing::TempEvent event;
        // The first comparison is the password used while the event has no settings file at all.
        QCOMPARE(databasePassword(event.path()), QStringLiteral("bluefinharbork"));
        // The value is padded with spaces on CRLF lines. The comparison after it shows both the
        // padding and the line ending are stripped.
        event.writeIni("[Database]\r\nPassword = s3cret \r\n");
        QCOMPARE(databasePassword(event.path()), QStringLiteral("s3cret"));
    }

    void refusedFiles_data() {
        // Each row writes some bytes where the database should be and names a phrase that the
        // first notice must contain.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QByteArray jet(2048, '\0');
        // The Access row places the Jet signature at offset 4 of a 2048-byte zero buffer, so the
        // file is recognised by content, not by name.
        jet.replace(4, 15, "Standard Jet DB");
        QTest::newRow("access file") << jet << QStringLiteral("是 Access 数据库，本程序无法打开它");
        QTest::newRow("text file") << QByteArray("name,class\r\n张三,一等奖\r\n")
                                   << QStringLiteral("是文本文件，不是数据库");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("是空文件");
        // The length 20 is passed so that the zero byte after the header stays in the array
        // instead of ending it.
        QTest::newRow("plain sqlite") << QByteArray("SQLite format 3\0rest", 20) << QStringLiteral("没有加密");
        QByteArray noise(4096, '\0');
        // The garbage row is a fixed byte pattern that matches none of the recognised kinds. For
        // example, i=0 gives 13, and i=1 gives (7919+13)%256 = 252.
        for (int i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<char>((i * 7919 + 13) % 256);
        }
        QTest::newRow("garbage") << noise << QStringLiteral("数据库密码不正确，或者它不是本程序的数据库");
    }

    void refusedFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        testing::TempEvent event;
        QFile file(event.file(kDatabaseFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        Query query(&event.data.connection);
        QList<platform::Notice> notices;
        for (int attempt = 0; attempt < 2; ++attempt) {  // every statement fails the same way
            const SqlResult result = openSql(statements::prizeLevels(), query);
            QVERIFY(!result);
            notices += result.notices();
        }
        // Four notices over two attempts means each failed open reports two. It also means the
        // second attempt is refused again rather than succeeding on a reopened file.
        QCOMPARE(notices.size(), 4);
        QVERIFY2(notices.first().text.contains(expected), qPrintable(notices.first().text));
        // After the refusal the connection stays closed, and the file's bytes are exactly what was
        // written, so refusing it wrote nothing.
        QVERIFY(!event.data.connection.isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    void wrongPasswordIsNamedButNeverShown() {
        testing::TempEvent event;
        // A row is inserted so the file has real content to compare before and after the failed
        // open.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',3)"));
        event.data.connection.close();
        QFile file(event.file(kDatabaseFileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // The file was encrypted with the previous password, so the next connection derives a key
        // from the new setting that does not fit.
        event.writeIni("[Database]\nPassword=another-secret\n");
        Connection other;
        other.setConnectionString(eventConnectionString(event.path()));
        Query query(&other);
        const SqlResult result = openSql(statements::prizeLevels(), query);
        QVERIFY(!result);
        // All notice texts are joined so the checks below cover every notice, not only the first.
        // The wrong-password phrase must appear, and neither the new password nor the default may.
        QString shown;
        for (const platform::Notice& notice : result.notices()) {
            shown += notice.text + QLatin1Char('\n');
        }
        QVERIFY(shown.contains(QStringLiteral("数据库密码不正确")));
        QVERIFY(!shown.contains(QStringLiteral("another-secret")));
        QVERIFY(!shown.contains(QStringLiteral("bluefinharbork")));
        // The failed open must leave the database byte-for-byte as it was before the settings
        // changed.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(ConnectionTest)
#include "connection_test.moc"
