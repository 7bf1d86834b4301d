/*
 * Tests the text pool. It checks generation of numbered entries from a prefix and a range (with
 * optional zero padding and a span limit), import of a text file one line per entry with encoding
 * detection, and the line reader that caps overlong lines. Each test uses a fresh TempEvent
 * database and reads the stored entries back in id order through storedTexts. The import checks
 * look at ImportResult's counts, encoding, mark flag and skipped lines, then at the summary shown
 * to the operator and the detail written to the journal.
 */
#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include "pool/text_line_reader.h"
#include "pool/text_pool.h"
#include "support/temp_event.h"

using namespace pool;

namespace {

// Ordering by id gives the order of insertion, which the expected lists follow.
QStringList storedTexts(testing::TempEvent& event) {
    QStringList texts;
    for (const QVariantList& row : event.rows(QStringLiteral("select wz from wz order by id"))) {
        texts.append(row.first().toString());
    }
    return texts;
}

// Always writes list.txt in the event folder, so a second call within the same event replaces the
// first file. A failed open or a short write stops the run.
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
        // The final argument to generateTexts is 0 in these cases, so there is no padding: numbers
        // are written as plain decimals after the prefix.
        QTest::newRow("prefix and numbers")
            << QStringLiteral("A") << qint64{1} << qint64{3}
            << QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
        QTest::newRow("empty prefix gives bare numbers, no leading zeros")
            << QString() << qint64{8} << qint64{10}
            << QStringList{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")};
        // A reversed range inserts nothing, and it is not reported as too large.
        QTest::newRow("first after last writes nothing")
            << QStringLiteral("A") << qint64{5} << qint64{4} << QStringList{};
        QTest::newRow("negative numbers") << QStringLiteral("N") << qint64{-1} << qint64{0}
                                          << QStringList{QStringLiteral("N-1"), QStringLiteral("N0")};
        // 13800000000 does not fit in 32 bits, so the range has to be kept in qint64 all the way
        // to the stored text.
        QTest::newRow("phone numbers beyond 32 bits")
            << QString() << qint64{13800000000} << qint64{13800000001}
            << QStringList{QStringLiteral("13800000000"), QStringLiteral("13800000001")};
        // The apostrophe must be stored as typed. A statement built by pasting the text into SQL
        // would break on it.
        QTest::newRow("apostrophe in the prefix")
            << QStringLiteral("O'") << qint64{1} << qint64{1} << QStringList{QStringLiteral("O'1")};
    }

    void generate() {
        QFETCH(QString, prefix);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QStringList, expected);
        testing::TempEvent event;
        const GenerateResult result = generateTexts(event.data.connection, prefix, first, last, 0);
        QVERIFY(!result.spanTooLarge);
        QCOMPARE(result.inserted, expected.size());
        QCOMPARE(storedTexts(event), expected);
        // Generated entries start without a prize.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz where prize is not null")), 0);
    }

    // A range typed with a leading zero is generated at that width; plain numbers stay plain.
    void zeroPadded_data() {
        QTest::addColumn<QString>("firstTyped");
        QTest::addColumn<QString>("lastTyped");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0001 to 300 as the manual promises")
            << QStringLiteral("0001") << QStringLiteral("300")
            << QStringList{QStringLiteral("A0001"), QStringLiteral("A0002"), QStringLiteral("A0300")};
        QTest::newRow("the zero may be on the last number")
            << QStringLiteral("1") << QStringLiteral("0300")
            << QStringList{QStringLiteral("A0001"), QStringLiteral("A0300")};
        QTest::newRow("no leading zero, no padding") << QStringLiteral("1") << QStringLiteral("300")
                                                     << QStringList{QStringLiteral("A1"), QStringLiteral("A300")};
        QTest::newRow("a lone zero asks for nothing")
            << QStringLiteral("0") << QStringLiteral("12") << QStringList{QStringLiteral("A0"), QStringLiteral("A12")};
        QTest::newRow("numbers wider than asked keep their digits")
            << QStringLiteral("098") << QStringLiteral("1001")
            << QStringList{QStringLiteral("A0098"), QStringLiteral("A1001")};
        QTest::newRow("the sign goes before the zeros") << QStringLiteral("-02") << QStringLiteral("+01")
                                                        << QStringList{QStringLiteral("A-02"), QStringLiteral("A-01"),
                                                                       QStringLiteral("A00"), QStringLiteral("A01")};
    }

    void zeroPadded() {
        QFETCH(QString, firstTyped);
        QFETCH(QString, lastTyped);
        QFETCH(QStringList, expected);
        testing::TempEvent event;
        // toLongLong reads "0300" as 300, "+01" as 1 and "-02" as -2. The typed strings keep their
        // zeros only for typedDigits.
        const qint64 first = firstTyped.toLongLong();
        const qint64 last = lastTyped.toLongLong();
        const GenerateResult result =
            generateTexts(event.data.connection, QStringLiteral("A"), first, last, typedDigits(firstTyped, lastTyped));
        // Every number in the span is inserted. For example, 0001 to 300 gives 300 entries.
        QCOMPARE(result.inserted, last - first + 1);
        const QStringList texts = storedTexts(event);
        // Only the listed texts are looked for, plus the exact first and last, rather than every
        // entry.
        for (const QString& text : expected) {
            QVERIFY2(texts.contains(text), qPrintable(text));
        }
        QCOMPARE(texts.first(), expected.first());
        QCOMPARE(texts.last(), expected.last());
        // The smallest qint64 cannot be negated. It must still come out with all its digits when
        // there is no prefix and no width.
        QCOMPARE(ticketText(QString(), std::numeric_limits<qint64>::min(), 0), QStringLiteral("-9223372036854775808"));
    }

    void spanLimit() {
        testing::TempEvent event;
        // 10002 entries are refused and nothing is written, while 10001 below is accepted.
        const GenerateResult refused = generateTexts(event.data.connection, QStringLiteral("A"), 1, 10002, 0);
        QVERIFY(refused.spanTooLarge);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
        // The span from the smallest to the largest qint64 does not fit in a qint64, yet it must
        // still be refused.
        QVERIFY(generateSpanTooLarge(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));

        QVector<qint64> seen;
        // The callback receives the count done and the total. Its final call reports all 10001 as
        // done.
        const GenerateResult made =
            generateTexts(event.data.connection, QStringLiteral("A"), 1, 10001, 0, [&](qint64 done, qint64 total) {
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
        const GenerateResult result = generateTexts(event.data.connection, longPrefix, 5, 12, 0);
        QCOMPARE(result.inserted, 5);  // 5..9 fit in 50 characters, 10..12 do not
        QCOMPARE(result.refused, 3);
        QCOMPARE(storedTexts(event).last(), longPrefix + QStringLiteral("9"));
    }

    void import_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QString name = QStringLiteral("张三");
        // Leading and trailing spaces stay, and an empty line becomes an empty entry.
        QTest::newRow("apostrophes, blanks kept, blank line offered")
            << QByteArray("O'Neil\n  lead and trail  \n\nD'Arcy's\n")
            << QStringList{QStringLiteral("O'Neil"), QStringLiteral("  lead and trail  "), QString(),
                           QStringLiteral("D'Arcy's")};
        QTest::newRow("last line without a line end")
            << QByteArray("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("CRLF gives no stray CR")
            << QByteArray("a\r\n\r\nb\r\n") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        // A lone CR also ends a line.
        QTest::newRow("lone CR ends a line")
            << QByteArray("a\rb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("UTF-8 without BOM")
            << (name + QStringLiteral("\n李四")).toUtf8() << QStringList{name, QStringLiteral("李四")};
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + (name + QStringLiteral("\r\n")).toUtf8()
                                        << QStringList{name};
        QTest::newRow("GB18030 from Chinese Windows")
            << gb18030(name + QStringLiteral("\r\n王五\r\n")) << QStringList{name, QStringLiteral("王五")};
        // Four UTF-16 code units take 8 bytes, and the terminating null of the literal is left
        // out.
        QTest::newRow("UTF-16 with BOM") << QByteArray("\xFF\xFE") +
                                                QByteArray(reinterpret_cast<const char*>(u"甲\r\n乙"), 8)
                                         << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        // An empty file gives no entry. A lone line end gives one empty entry, while a final line
        // end after text adds none.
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
        // A folder and an empty path count as missing, just like a path that does not exist.
        QVERIFY(importTextFile(event.data.connection, event.path()).missing);  // a folder is no file
        QVERIFY(importTextFile(event.data.connection, QString()).missing);
    }

    // Bad input never crashes; lines that cannot be entries are left out, counted and shown.
    void badInput() {
        testing::TempEvent event;
        QByteArray bytes = "ok1\n" + QByteArray(100000, 'x') + "\nok2\n";
        bytes += QByteArray("\xFF\xFE\x00\x01\x80\x81 binary\n", 14);
        bytes += "ok3";
        const ImportResult result = importTextFile(event.data.connection, writeFile(event, bytes));
        QCOMPARE(result.inserted, 3);
        QCOMPARE(result.skippedCount, 2);
        QCOMPARE(result.refused, 0);
        QCOMPARE(storedTexts(event),
                 (QStringList{QStringLiteral("ok1"), QStringLiteral("ok2"), QStringLiteral("ok3")}));
        QCOMPARE(result.skipped.at(0).number, 2);
        QCOMPARE(result.skipped.at(1).number, 4);

        // A file without any line end, far longer than the reader keeps.
        testing::TempEvent other;
        // (i * 7919) % 251 + 1 gives byte values 1 to 251, so there is never a zero byte.
        // Replacing LF and CR then leaves no line end at all. The whole file is one line, skipped
        // once.
        QByteArray binary(3 * TextLineReader::kMaxLineLength, '\0');
        for (qsizetype i = 0; i < binary.size(); ++i) {
            binary[i] = static_cast<char>((i * 7919) % 251 + 1);
        }
        binary.replace('\n', 'n').replace('\r', 'r');
        const ImportResult big = importTextFile(other.data.connection, writeFile(other, binary));
        QCOMPARE(big.inserted, 0);
        QCOMPARE(big.skippedCount, 1);
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from wz")), 0);
    }

    // The whole file decides the encoding; lines that would be stored garbled, with control characters or
    // cut by the column are left out with their number and reason.
    void encodingAndLeftOutLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("markIgnored");
        QTest::addColumn<QStringList>("firstEntries");
        QTest::addColumn<QList<qint64>>("leftOutLines");
        QByteArray names;
        for (int i = 0; i < 1000; ++i) {
            names += QStringLiteral("员工%1号\n").arg(i).toUtf8();
        }
        QByteArray damaged = names;
        QList<qint64> damagedLines;
        // A byte is damaged at offset 0, mid-file, and 3 bytes before the end. The line numbers
        // are the count of LFs before each offset plus one: 1, the middle line, and 1000, because
        // the last line ends in a three-byte character and an LF.
        for (qsizetype at : {qsizetype{0}, names.size() / 2, names.size() - 3}) {
            damaged[at] = '\xC0';  // never valid in UTF-8
            damagedLines.append(names.left(at).count('\n') + 1);
        }
        QTest::newRow("1000 UTF-8 lines with three bad bytes stay UTF-8")
            << damaged << QStringLiteral("UTF-8") << false
            << QStringList{QStringLiteral("员工1号"), QStringLiteral("员工2号")} << damagedLines;
        // The UTF-8 mark is ignored because the bytes after it read as GB18030. markIgnored
        // reports this.
        QTest::newRow("a UTF-8 mark over Chinese code-page text is not believed")
            << QByteArray("\xEF\xBB\xBF") + gb18030(QStringLiteral("张三\r\n李四\r\n王五\r\n"))
            << QStringLiteral("GB18030") << true
            << QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")} << QList<qint64>{};
        // Plain eight-bit lines after a UTF-16 mark are read as UTF-8, and the mark is ignored.
        QTest::newRow("a UTF-16 mark over eight-bit lines is not believed")
            << QByteArray(
                   "\xFF\xFE"
                   "A001\r\nA002\r\n")
            << QStringLiteral("UTF-8") << true << QStringList{QStringLiteral("A001"), QStringLiteral("A002")}
            << QList<qint64>{};
        QTest::newRow("NUL and other controls are not stored")
            << QByteArray("\x00\x00\x00\nok\nbell\x07\ntab\tkept\n\x1A", 23) << QStringLiteral("UTF-8") << false
            << QStringList{QStringLiteral("ok"), QStringLiteral("tab\tkept")} << QList<qint64>{1, 3, 5};
        QTest::newRow("the column's width counts characters")
            << (QString(50, QChar(0x5F20)) + QStringLiteral("\n") + QString(51, QLatin1Char('y')) +
                QStringLiteral("\n") + QStringLiteral("😀").repeated(25) + QString(25, QLatin1Char('e')))
                   .toUtf8()
            << QStringLiteral("UTF-8") << false
            << QStringList{QString(50, QChar(0x5F20)), QStringLiteral("😀").repeated(25) + QString(25, QLatin1Char('e'))}
            << QList<qint64>{2};
    }

    void encodingAndLeftOutLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(bool, markIgnored);
        QFETCH(QStringList, firstEntries);
        QFETCH(QList<qint64>, leftOutLines);
        testing::TempEvent event;
        const ImportResult result = importTextFile(event.data.connection, writeFile(event, bytes));
        QCOMPARE(result.encoding, encoding);
        QCOMPARE(result.markIgnored, markIgnored);
        QCOMPARE(result.refused, 0);
        QCOMPARE(result.skippedCount, leftOutLines.size());
        QList<qint64> numbers;
        for (const SkippedLine& line : result.skipped) {
            numbers.append(line.number);
            QVERIFY(!line.reason.isEmpty());
        }
        QCOMPARE(numbers, leftOutLines);
        const QStringList texts = storedTexts(event);
        QCOMPARE(texts.mid(0, firstEntries.size()), firstEntries);
        // No stored entry may contain a zero character or U+FFFD, the replacement character a
        // lossy decode would insert.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz where instr(wz, char(0)) > 0 or "
                                             "instr(wz, char(65533)) > 0")),
                 0);
        // The operator is told the count and the first lines; the journal counts them as refused.
        const QString summary = importSummary(result);
        // When lines are left out, the summary gives their count and the first one's number. When
        // nothing is left out and no mark was ignored, the summary is the bare completion text.
        QVERIFY(summary.startsWith(QStringLiteral("导入完毕!")));
        if (!leftOutLines.isEmpty()) {
            QVERIFY2(summary.contains(QStringLiteral("跳过 %1 行").arg(leftOutLines.size())), qPrintable(summary));
            QVERIFY2(summary.contains(QStringLiteral("第 %1 行").arg(leftOutLines.first())), qPrintable(summary));
        } else if (!markIgnored) {
            QCOMPARE(summary, QStringLiteral("导入完毕!"));
        }
        // Reads the newest journal detail. If there is no row, value() gives an empty string, so
        // the check below fails instead of crashing.
        const QString detail = event.rows(QStringLiteral("select detail from journal order by seq desc limit 1"))
                                   .value(0)
                                   .value(0)
                                   .toString();
        // The journal's refused count equals the number of lines left out, even though
        // result.refused is 0.
        QVERIFY2(detail.contains(QStringLiteral("\"refused\":%1").arg(leftOutLines.size())), qPrintable(detail));
    }

    void readerCutsOverlongLines() {
        testing::TempEvent event;
        // The first line is cut to exactly kMaxLineLength and its remaining bytes are dropped, not
        // returned as another line. The next call gives "z". Reaching the end returns false, and
        // failed() stays false.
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
