/*
 * Checks that QueryRowSource runs a statement on the store connection and fills
 * workbook::ReportRows. It also checks that a failed read comes back as an outcome that is not
 * done. That outcome carries a failure text for the operator and keeps the database's own error
 * apart as its cause. Each test builds its own testing::TempEvent and reads that event's
 * connection, report query and connection string.
 */
#include <QTest>

#include "reports/query_row_source.h"
#include "store/connection.h"
#include "store/statements.h"
#include "support/temp_event.h"

using reports::QueryRowSource;

class QueryRowSourceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheWinnersAsTheExportNamesThem() {
        testing::TempEvent event;
        // Three photos: the middle one gets a NULL class, bound below as an invalid QVariant
        // rather than an empty string.
        const QStringList levels{QStringLiteral("二等奖"), QString(), QStringLiteral("一等奖")};
        for (int i = 0; i < levels.size(); ++i) {
            event.exec(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"),
                       {QStringLiteral("人%1").arg(i), levels.at(i).isNull() ? QVariant() : QVariant(levels.at(i)),
                        QStringLiteral("p%1.jpg").arg(i)});
        }
        QueryRowSource source(event.data.connection, event.data.reportQuery, event.data.connection.connectionString(),
                              store::statements::photoWinnersExport());
        workbook::ReportRows rows;
        const workbook::ReportOutcome outcome = source.read(rows);
        QVERIFY(outcome.done);
        // Field names come from the statement, not the table: the xm column reads as name, and all
        // names are in lower case.
        QCOMPARE(rows.fieldNames,
                 (QStringList{QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename")}));
        QCOMPARE(rows.rowCount(), 2);  // who has not won is left out
        // fieldIndex finds the upper-case NAME, so field lookup ignores letter case; row 0 is 人2,
        // the last one inserted, whose level is 一等奖.
        QCOMPARE(rows.text(0, rows.fieldIndex(QStringLiteral("NAME"))), QStringLiteral("人2"));
        QCOMPARE(rows.text(1, 0), QStringLiteral("二等奖"));
    }

    // The operator reads the same text as before; the database's own error stays with it as the cause.
    void failuresKeepTheirCause_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("failurePart");
        QTest::addColumn<QString>("causePart");
        QTest::newRow("the program's connection does not open")
            << false << QStringLiteral("select 1 as a") << QueryRowSource::kNoDatabase
            << QStringLiteral("没有设置数据库文件");
        QTest::newRow("the statement fails") << true << QStringLiteral("select class, name from nowhere")
                                             << QStringLiteral("nowhere") << QStringLiteral("nowhere");
    }
    void failuresKeepTheirCause() {
        QFETCH(bool, reachable);
        QFETCH(QString, sql);
        QFETCH(QString, failurePart);
        QFETCH(QString, causePart);
        testing::TempEvent event;
        store::Connection unreachable;
        // A default-constructed Connection is never opened; the connection string still comes from
        // the event, so only the connection differs between the two rows.
        store::Connection& shared = reachable ? event.data.connection : unreachable;
        QueryRowSource source(shared, event.data.reportQuery, event.data.connection.connectionString(),
                              store::Statement(sql));
        workbook::ReportRows rows;
        const workbook::ReportOutcome outcome = source.read(rows);
        QVERIFY(!outcome.done);
        QVERIFY2(outcome.failure.contains(failurePart), qPrintable(outcome.failure));
        QVERIFY2(outcome.cause.contains(causePart), qPrintable(outcome.cause));
        // messages() gives the failure text alone; the cause is not part of that list.
        QCOMPARE(outcome.messages(), QStringList{outcome.failure});
    }
};

QTEST_MAIN(QueryRowSourceTest)
#include "query_row_source_test.moc"
