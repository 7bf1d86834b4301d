/*
 * Checks DelimitedList, a QStringList with a settable Delimiter character, in both directions.
 * setDelimitedText replaces the contents by splitting a text at every delimiter, with no trimming
 * and no special meaning for quotes. delimitedText joins the items with commas on a
 * default-constructed list, quoting an item that holds a blank, a quote or the delimiter. Each
 * test slot reads its rows from its _data twin through QFETCH.
 */
#include <QTest>

#include "store/my_string_list.h"

using store::DelimitedList;

namespace {
// Builds expected lists from UTF-8 literals. An empty literal adds one empty-string item, whereas
// QStringList{} has no items, and the rows rely on that difference.
QStringList strings(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items) {
        list.append(QString::fromUtf8(item));
    }
    return list;
}
}  // namespace

class MyStringListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // setDelimitedText: the text read into the list, replacing what it held.
    void textSplitsIntoItems_data() {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        const QString comma = QStringLiteral(",");
        const QString cr = QStringLiteral("\r");
        // An empty text yields no items at all, yet a lone delimiter yields two empty items: once
        // the text is non-empty, n delimiters give n+1 items.
        QTest::newRow("empty") << comma << QString() << QStringList{};
        QTest::newRow("middle empty") << comma << QStringLiteral("a,,b") << strings({"a", "", "b"});
        QTest::newRow("leading delimiter") << comma << QStringLiteral(",a") << strings({"", "a"});
        QTest::newRow("trailing delimiter") << comma << QStringLiteral("a,") << strings({"a", ""});
        QTest::newRow("no trimming, quotes ordinary")
            << comma << QStringLiteral(" \"a\" , b ") << strings({" \"a\" ", " b "});
        // With a carriage return as delimiter each line becomes one item, and commas are ordinary
        // characters.
        QTest::newRow("two lines") << cr << QStringLiteral("A001\rA002") << strings({"A001", "A002"});
        QTest::newRow("ends with cr") << cr << QStringLiteral("A001\r") << strings({"A001", ""});
        QTest::newRow("comma stays inside a line") << cr << QStringLiteral("a,b\rc") << strings({"a,b", "c"});
        QTest::newRow("lone delimiter") << cr << QStringLiteral("\r") << strings({"", ""});
    }

    void textSplitsIntoItems() {
        QFETCH(QString, delimiter);
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        DelimitedList list;
        // The stale "old" item must vanish, which shows that setDelimitedText replaces the list
        // rather than appending to it.
        list.append(QStringLiteral("old"));
        // Only the first character of the row's delimiter string is used.
        list.Delimiter = delimiter.at(0);
        list.setDelimitedText(text);
        // The cast compares the contents as a plain QStringList, the type of the expected column.
        QCOMPARE(static_cast<const QStringList&>(list), items);
    }

    // delimitedText: the list written out as one text.
    void itemsJoinIntoText_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        // An empty list writes nothing, but a single empty item writes a pair of quotes, so the
        // two stay distinct on the way back.
        QTest::newRow("empty list") << QStringList{} << QString();
        QTest::newRow("one empty item") << strings({""}) << QStringLiteral("\"\"");
        QTest::newRow("plain") << strings({"a", "b"}) << QStringLiteral("a,b");
        // Quotes inside an item are doubled within the surrounding quotes, so say "x" becomes "say
        // ""x""".
        QTest::newRow("blank, quote and delimiter are quoted")
            << strings({"a b", "say \"x\"", "c,d", "e"}) << QStringLiteral("\"a b\",\"say \"\"x\"\"\",\"c,d\",e");
        // An empty item next to others is written bare, leaving just the trailing comma.
        QTest::newRow("empty among others") << strings({"a", ""}) << QStringLiteral("a,");
        // Non-ASCII characters alone do not cause quoting.
        QTest::newRow("wide characters never quote")
            << QStringList{QStringLiteral("一等奖")} << QStringLiteral("一等奖");
    }

    void itemsJoinIntoText() {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        DelimitedList list;
        list.append(items);
        QCOMPARE(list.delimitedText(), text);
    }
};

QTEST_GUILESS_MAIN(MyStringListTest)
#include "my_string_list_test.moc"
