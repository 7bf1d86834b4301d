/*
 * Turns a Query run into either a SqlResult or a DbError that carries notices to show. The shared
 * run helper sets the statement, then opens or executes it. On DbError it closes the query and
 * returns the message. The four public functions differ only in whether rows are read and in how a
 * failure is packaged.
 */
#include "store/query_runner.h"

#include <optional>

#include "store/db_error.h"
#include "store/query.h"

namespace store {

namespace {

using platform::Notice;

const QString kCrLf = QStringLiteral("\r\n");
const QString kErrorLine = QStringLiteral("错误");

// Runs the statement, opening the query for its rows or executing it; on failure the query is closed and the
// database's message returned.
std::optional<QString> run(const Statement& statement, Query& query, bool rows) {
    try {
        query.setStatement(statement);
        if (rows) {
            query.open();
        } else {
            query.exec();
        }
        return std::nullopt;
    } catch (const DbError& error) {
        query.close();
        return error.message();
    }
}

// For message M, the first notice is M, a line break and the error line, and the second is the
// statement alone; execFailure puts all three into one notice.
SqlResult openFailure(const QString& message, const Statement& statement) {
    const QString text = message + kCrLf + kErrorLine;
    return SqlResult::failed(text, {Notice::plain(text), Notice::plain(statement.displayText())});
}

SqlResult execFailure(const QString& message, const Statement& statement) {
    const QString text = message + kCrLf + kErrorLine + kCrLf + statement.displayText();
    return SqlResult::failed(text, {Notice::plain(text)});
}

}  // namespace

SqlResult openSql(const Statement& statement, Query& query) {
    const std::optional<QString> failure = run(statement, query, true);
    return failure ? openFailure(*failure, statement) : SqlResult::done();
}

SqlResult execSql(const Statement& statement, Query& query) {
    const std::optional<QString> failure = run(statement, query, false);
    return failure ? execFailure(*failure, statement) : SqlResult::done();
}

void openSqlOrThrow(const Statement& statement, Query& query) {
    if (const std::optional<QString> failure = run(statement, query, true)) {
        // The thrown message is the closed-query one, not the database's; the database's text
        // travels in the notices.
        throw DbError(Query::closedMessage(), openFailure(*failure, statement).notices());
    }
}

void execSqlOrThrow(const Statement& statement, Query& query) {
    if (const std::optional<QString> failure = run(statement, query, false)) {
        throw DbError(*failure, execFailure(*failure, statement).notices());
    }
}

}  // namespace store
