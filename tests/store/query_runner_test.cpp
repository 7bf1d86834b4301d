/*
 * Checks openSql and execSql, which run a Statement through a Query and return an SqlResult. That
 * result carries a text and the notices the operator should see, and the runner shows nothing
 * itself. The OrThrow forms raise a DbError carrying the same notices. Most tests end by
 * confirming that Messages::recorded() is still empty.
 */
#include <QTest>

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "support/raised_db_error.h"
#include "support/temp_event.h"

using namespace store;
using platform::Messages;

class QueryRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test so that the checks on Messages::recorded() start from a known state.
    void init() { testing::resetDialogs(); }

    void openSqlOnNoRowsSucceedsOpenAndEmpty() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        // On a fresh event, prizeLevels returns no rows. Success still gives the text Success and
        // no notices, and leaves the query open at eof with zero records.
        const SqlResult result = openSql(statements::prizeLevels(), query);
        QVERIFY(result.ok());
        QCOMPARE(result.text(), QStringLiteral("Success"));
        QVERIFY(result.notices().isEmpty());
        QVERIFY(query.isOpen());
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(query.eof());
        QVERIFY(Messages::recorded().isEmpty());
    }

    // The runner decides what the operator sees and shows nothing itself.
    void failingOpenSqlGivesErrorThenStatement() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        // The apostrophe in the bound value shows that the statement notice writes values as SQL
        // literals, with the quote doubled.
        const Statement bad(QStringLiteral("select nothing from nowhere where x=?"), {QStringLiteral("O'Neil")});
        const SqlResult result = openSql(bad, query);
        QVERIFY(!result);
        // A failed open puts the database message first and 错误 last, then adds the statement as a
        // second, separate notice.
        QVERIFY(result.text().endsWith(QStringLiteral("\r\n错误")));
        QVERIFY(result.text().contains(QStringLiteral("no such table: nowhere")));
        QCOMPARE(result.notices(),
                 (QList<platform::Notice>{
                     platform::Notice::plain(result.text()),
                     platform::Notice::plain(QStringLiteral("select nothing from nowhere where x='O''Neil'"))}));
        QVERIFY(Messages::recorded().isEmpty());
        QVERIFY(!query.isOpen());
        // The query stays closed, so even asking for its record count throws.
        QVERIFY_THROWS_EXCEPTION(DbError, query.recordCount());
    }

    void failingExecSqlGivesOneBoxEndingWithTheStatement() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        // These are 51 copies of one wide character, one more than the 50 that
        // columnWidthsAreEnforced accepts for a text, so the insert fails.
        const QString tooLong(51, QChar(0x5956));
        const SqlResult result = execSql(statements::insertText(tooLong), query);
        const QString statementText = QStringLiteral("insert into wz(wz) values('") + tooLong + QStringLiteral("')");
        // Unlike a failed open, a failed exec folds the statement into the one text after 错误,
        // which leaves a single notice.
        QVERIFY(result.text().endsWith(QStringLiteral("\r\n错误\r\n") + statementText));
        QCOMPARE(result.notices(), QList<platform::Notice>{platform::Notice::plain(result.text())});
        QVERIFY(Messages::recorded().isEmpty());
        // The rejected insert leaves wz empty.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
    }

    // The throwing forms carry the same boxes for their catcher, and the message it has always shown.
    void throwingFormsCarryTheRunnersBoxes() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        const Statement bad(QStringLiteral("select nothing from nowhere"));
        const SqlResult opened = openSql(bad, query);
        // raisedDbError runs the call and hands back the DbError it caught, if any; the next line
        // checks that one was caught.
        const auto openError = testing::raisedDbError([&] { openSqlOrThrow(bad, query); });
        QVERIFY(openError);
        // The thrown open error keeps Query::closedMessage() as its message while carrying exactly
        // the notices that openSql returned.
        QCOMPARE(openError->message(), Query::closedMessage());
        QCOMPARE(openError->notices(), opened.notices());

        const Statement tooLong = statements::insertText(QString(51, QChar(0x5956)));
        const SqlResult executed = execSql(tooLong, query);
        const auto execError = testing::raisedDbError([&] { execSqlOrThrow(tooLong, query); });
        QVERIFY(execError);
        // For exec, the thrown message is the part of the result text that comes before the 错误
        // line.
        QVERIFY(executed.text().startsWith(execError->message() + QStringLiteral("\r\n错误")));
        QCOMPARE(execError->notices(), executed.notices());
        QVERIFY(Messages::recorded().isEmpty());
    }

    void execSqlLeavesTheQueryClosed() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        // A successful exec gives a true result but leaves no result set open.
        QVERIFY(execSql(statements::insertText(QStringLiteral("A001")), query));
        QVERIFY(!query.isOpen());
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 1);
    }
};

QTEST_GUILESS_MAIN(QueryRunnerTest)
#include "query_runner_test.moc"
