#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include "pool/text_line_reader.h"
#include "pool/text_pool.h"
#include "support/temp_event.h"

using namespace pool;

namespace {

QStringList storedTexts(testing::TempEvent& event) {
    QStringList texts;
    for (const QVariantList& row : event.rows(QStringLiteral("select wz from wz order by id"))) {
        texts.append(row.first().toString());
    }
    return texts;
}

QString writeFile(testing::TempEvent& event, const QByteArray& bytes) {
    const QString path = event.file(QStringLiteral("list.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture");
    }
    return path;
}

QByteArray gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

}  // namespace

class TextPoolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void generate_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix and numbers")
            << QStringLiteral("A") << qint64{1} << qint64{3}
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
        QTest::newRow("empty prefix gives bare numbers, no leading zeros")
            << QString() << qint64{8} << qint64{10}
            << QStringList{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")};
        QTest::newRow("first after last writes nothing")
            << QStringLiteral("A") << qint64{5} << qint64{4} << QStringList{};
        QTest::newRow("negative numbers") << QStringLiteral("N") << qint64{-1} << qint64{0}
                                          << QStringList{QStringLiteral("N-1"), QStringLiteral("N0")};
        QTest::newRow("phone numbers beyond 32 bits")
            << QString() << qint64{13800000000} << qint64{13800000001}
            << QStringList{QStringLiteral("13800000000"), QStringLiteral("13800000001")};
        QTest::newRow("apostrophe in the prefix")
            << QStringLiteral("O'") << qint64{1} << qint64{1} << QStringList{QStringLiteral("O'1")};
    }

    void generate() {
        QFETCH(QString, prefix);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QStringList, expected);
        testing::TempEvent event;
        const GenerateResult result = generateTexts(event.data.connection, prefix, first, last);
        QVERIFY(!result.spanTooLarge);
        QCOMPARE(result.inserted, expected.size());
        QCOMPARE(storedTexts(event), expected);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz where prize is not null")), 0);
    }

    void spanLimit() {
        testing::TempEvent event;
        const GenerateResult refused = generateTexts(event.data.connection, QStringLiteral("A"), 1, 10002);
        QVERIFY(refused.spanTooLarge);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
        QVERIFY(generateSpanTooLarge(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));

        QVector<qint64> seen;
        const GenerateResult made =
            generateTexts(event.data.connection, QStringLiteral("A"), 1, 10001, [&](qint64 done, qint64 total) {
                QCOMPARE(total, 10001);
                seen.append(done);
            });
        QVERIFY(!made.spanTooLarge);
        QCOMPARE(made.inserted, 10001);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 10001);
        QCOMPARE(event.scalar(QStringLiteral("select count(distinct wz) from wz")), 10001);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 10001);
    }

    // Entries too long for the column are refused one by one; the others of the same run are kept.
    void refusedEntriesAreSkippedAlone() {
        testing::TempEvent event;
        const QString longPrefix(49, QLatin1Char('x'));
        const GenerateResult result = generateTexts(event.data.connection, longPrefix, 5, 12);
        QCOMPARE(result.inserted, 5);  // 5..9 fit in 50 characters, 10..12 do not
        QCOMPARE(result.refused, 3);
        QCOMPARE(storedTexts(event).last(), longPrefix + QStringLiteral("9"));
    }

    void import_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QString name = QStringLiteral("张三");
        QTest::newRow("apostrophes, blanks kept, blank line offered")
            << QByteArray("O'Neil\n  lead and trail  \n\nD'Arcy's\n")
            << QStringList{QStringLiteral("O'Neil"), QStringLiteral("  lead and trail  "), QString(),
                           QStringLiteral("D'Arcy's")};
        QTest::newRow("last line without a line end")
            << QByteArray("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("CRLF gives no stray CR")
            << QByteArray("a\r\n\r\nb\r\n") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("lone CR ends a line")
            << QByteArray("a\rb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("UTF-8 without BOM")
            << (name + QStringLiteral("\n李四")).toUtf8() << QStringList{name, QStringLiteral("李四")};
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + (name + QStringLiteral("\r\n")).toUtf8()
                                        << QStringList{name};
        QTest::newRow("GB18030 from Chinese Windows")
            << gb18030(name + QStringLiteral("\r\n王五\r\n")) << QStringList{name, QStringLiteral("王五")};
        QTest::newRow("UTF-16 with BOM") << QByteArray("\xFF\xFE") +
                                                QByteArray(reinterpret_cast<const char*>(u"甲\r\n乙"), 8)
                                         << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only a line end gives one empty entry") << QByteArray("\n") << QStringList{QString()};
    }

    void import() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        testing::TempEvent event;
        const ImportResult result = importTextFile(event.data.connection, writeFile(event, bytes));
        QVERIFY(!result.missing);
        QVERIFY(result.readError.isEmpty());
        QCOMPARE(result.inserted, expected.size());
        QCOMPARE(result.refused, 0);
        QCOMPARE(storedTexts(event), expected);
    }

    void missingFile() {
        testing::TempEvent event;
        QVERIFY(importTextFile(event.data.connection, event.file(QStringLiteral("none.txt"))).missing);
        QVERIFY(importTextFile(event.data.connection, event.path()).missing);  // a folder is no file
        QVERIFY(importTextFile(event.data.connection, QString()).missing);
    }

    // Bad input never crashes; lines the database refuses are skipped and counted apart.
    void badInput() {
        testing::TempEvent event;
        QByteArray bytes = "ok1\n" + QByteArray(100000, 'x') + "\nok2\n";
        bytes += QByteArray("\xFF\xFE\x00\x01\x80\x81 binary\n", 14);  // not UTF-8: the file reads as GB18030
        bytes += "ok3";
        const ImportResult result = importTextFile(event.data.connection, writeFile(event, bytes));
        QCOMPARE(result.refused, 1);
        QCOMPARE(result.inserted, 4);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 4);
        const QStringList texts = storedTexts(event);
        QCOMPARE(texts.at(0), QStringLiteral("ok1"));
        QCOMPARE(texts.at(1), QStringLiteral("ok2"));
        QCOMPARE(texts.at(3), QStringLiteral("ok3"));

        // A file without any line end, far longer than the reader keeps.
        testing::TempEvent other;
        QByteArray binary(3 * TextLineReader::kMaxLineLength, '\0');
        for (qsizetype i = 0; i < binary.size(); ++i) {
            binary[i] = static_cast<char>((i * 7919) % 251 + 1);
        }
        binary.replace('\n', 'n').replace('\r', 'r');
        const ImportResult big = importTextFile(other.data.connection, writeFile(other, binary));
        QCOMPARE(big.inserted + big.refused, 1);
        QCOMPARE(big.refused, 1);
    }

    void readerCutsOverlongLines() {
        testing::TempEvent event;
        const QString path = writeFile(event, QByteArray(TextLineReader::kMaxLineLength + 5, 'y') + "\r\nz");
        TextLineReader reader(path);
        QVERIFY(reader.open());
        QString line;
        QVERIFY(reader.next(&line));
        QCOMPARE(line.size(), TextLineReader::kMaxLineLength);
        QVERIFY(reader.next(&line));
        QCOMPARE(line, QStringLiteral("z"));
        QVERIFY(!reader.next(&line));
        QVERIFY(!reader.failed());
    }
};

QTEST_GUILESS_MAIN(TextPoolTest)
#include "text_pool_test.moc"
