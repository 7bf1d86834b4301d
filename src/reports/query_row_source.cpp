/*
 * Supplies report rows to the workbook engine. It first makes sure the program's shared connection
 * opens, then reopens the report query with its own connection string and statement and copies out
 * field names and rows. Database errors on either step go into the outcome rather than escaping.
 */
#include "reports/query_row_source.h"

#include "store/connection.h"
#include "store/db_error.h"
#include "store/query.h"

namespace reports {

const QString QueryRowSource::kNoDatabase = QStringLiteral("无法连接数据库!");

QueryRowSource::QueryRowSource(store::Connection& sharedConnection, store::Query& reportQuery, QString connectionString,
                               store::Statement statement)
    : sharedConnection_(sharedConnection),
      reportQuery_(reportQuery),
      connectionString_(std::move(connectionString)),
      statement_(std::move(statement)) {}

workbook::ReportOutcome QueryRowSource::read(workbook::ReportRows& rows) {
    workbook::ReportOutcome outcome;
    QString cause;
    // An open failure is caught so the check below reports it with the database's text as the
    // cause.
    if (!sharedConnection_.isOpen()) {
        try {
            sharedConnection_.open();
        } catch (const store::DbError& e) {
            cause = e.message();
        }
    }
    if (!sharedConnection_.isOpen()) {
        outcome.fail(kNoDatabase, cause);
        return outcome;
    }
    try {
        // A query left open by an earlier report is closed so the new connection string and
        // statement take effect.
        if (reportQuery_.isOpen()) {
            reportQuery_.close();
        }
        reportQuery_.setConnectionString(connectionString_);
        reportQuery_.setStatement(statement_);
        reportQuery_.open();
        rows.fieldNames = reportQuery_.fieldNames();
        rows.rows = reportQuery_.rows();
    } catch (const store::DbError& e) {
        outcome.fail(e.message(), e.message());
        return outcome;
    }
    // done is set only after both field names and rows have been copied.
    outcome.done = true;
    return outcome;
}

}  // namespace reports
