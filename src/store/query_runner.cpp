#include "store/query_runner.h"

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/query.h"

namespace store {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kErrorLine = QStringLiteral("错误");
}  // namespace

QString openSql(const Statement& statement, Query& query) {
    try {
        query.setStatement(statement);
        query.open();
        return kSuccess;
    } catch (const DbError& error) {
        query.close();
        const QString result = error.message() + kCrLf + kErrorLine;
        platform::Messages::showPlain(result);
        platform::Messages::showPlain(statement.displayText());
        return result;
    }
}

QString execSql(const Statement& statement, Query& query) {
    try {
        query.setStatement(statement);
        query.exec();
        return kSuccess;
    } catch (const DbError& error) {
        query.close();
        const QString result = error.message() + kCrLf + kErrorLine + kCrLf + statement.displayText();
        platform::Messages::showPlain(result);
        return result;
    }
}

void openSqlOrThrow(const Statement& statement, Query& query) {
    if (openSql(statement, query) != kSuccess) {
        throw DbError(Query::closedMessage());
    }
}

void execSqlOrThrow(const Statement& statement, Query& query) {
    try {
        query.setStatement(statement);
        query.exec();
    } catch (const DbError& error) {
        query.close();
        platform::Messages::showPlain(error.message() + kCrLf + kErrorLine + kCrLf + statement.displayText());
        throw;
    }
}

void execSqlAndGoOn(const Statement& statement, Query& query) {
    static_cast<void>(execSql(statement, query));
}

}  // namespace store
