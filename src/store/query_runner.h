#pragma once

#include "store/sql_result.h"
#include "store/statement.h"

namespace store {

class Query;

// Runs a statement that returns rows and leaves the query open on its first row. A database error never
// escapes: the result carries it (the error, then the statement, as two boxes); the query stays closed.
SqlResult openSql(const Statement& statement, Query& query);

// Runs a statement that returns no rows; the query stays closed. An error comes back as one box, with the
// statement.
SqlResult execSql(const Statement& statement, Query& query);

// For a step that cannot go on without the rows (a stop, a reset): like openSql, and a failure ends the caller
// with the DbError that reading the closed query gives, carrying openSql's boxes for the catcher to show first.
void openSqlOrThrow(const Statement& statement, Query& query);

// For a write that cannot be passed over (one statement of a stop): like execSql, and a failure ends the
// caller with the database's DbError, carrying execSql's box, so that the transaction around it rolls back.
void execSqlOrThrow(const Statement& statement, Query& query);

}  // namespace store
