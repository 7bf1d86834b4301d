#include <QTest>

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "support/temp_event.h"

using namespace store;
using platform::Messages;

class QueryRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void openSqlOnNoRowsSucceedsOpenAndEmpty() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        QCOMPARE(openSql(statements::prizeLevels(), query), QStringLiteral("Success"));
        QVERIFY(query.isOpen());
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(query.eof());
        QVERIFY(Messages::recorded().isEmpty());
    }

    void failingOpenSqlShowsErrorThenStatement() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        const Statement bad(QStringLiteral("select nothing from nowhere where x=?"), {QStringLiteral("O'Neil")});
        const QString result = openSql(bad, query);
        QVERIFY(result.endsWith(QStringLiteral("\r\n错误")));
        QVERIFY(result.contains(QStringLiteral("no such table: nowhere")));
        QCOMPARE(Messages::recorded().size(), 2);
        QCOMPARE(Messages::recorded().at(0).text, result);
        QCOMPARE(Messages::recorded().at(1).text, QStringLiteral("select nothing from nowhere where x='O''Neil'"));
        QCOMPARE(Messages::recorded().at(0).style, platform::BoxStyle::Plain);
        QVERIFY(!query.isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, query.recordCount());
    }

    void failingExecSqlShowsOneBoxEndingWithTheStatement() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        const QString tooLong(51, QChar(0x5956));
        const QString result = execSql(statements::insertText(tooLong), query);
        const QString statementText = QStringLiteral("insert into wz(wz) values('") + tooLong + QStringLiteral("')");
        QVERIFY(result.endsWith(QStringLiteral("\r\n错误\r\n") + statementText));
        QCOMPARE(Messages::recordedTexts(), QStringList{result});
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
    }

    void execSqlLeavesTheQueryClosed() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        QCOMPARE(execSql(statements::insertText(QStringLiteral("A001")), query), kSuccess);
        QVERIFY(!query.isOpen());
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 1);
    }
};

QTEST_GUILESS_MAIN(QueryRunnerTest)
#include "query_runner_test.moc"
