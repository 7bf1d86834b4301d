#pragma once

#include <QString>

#include "store/statement.h"

namespace store {

class Query;

// The result text of a statement that ran.
inline const QString kSuccess = QStringLiteral("Success");

// Runs a statement that returns rows and leaves the query open on its first row. A database error never
// escapes: it is shown (the error, then the statement) and returned as the result text; the query stays
// closed.
[[nodiscard]] QString openSql(const Statement& statement, Query& query);

// Runs a statement that returns no rows; the query stays closed. An error is shown once, with the statement.
[[nodiscard]] QString execSql(const Statement& statement, Query& query);

// For a step that cannot go on without the rows (a stop, a reset): like openSql, and after the runner's
// boxes a failure ends the caller with the DbError that reading the closed query gives.
void openSqlOrThrow(const Statement& statement, Query& query);

// For a write that cannot be passed over (one statement of a stop): like execSql, and after the runner's box
// a failure ends the caller with the DbError, so that the transaction around it rolls back.
void execSqlOrThrow(const Statement& statement, Query& query);

// For a statement whose failure is shown and then passed over (bulk work goes on past a failing row).
void execSqlAndGoOn(const Statement& statement, Query& query);

}  // namespace store
