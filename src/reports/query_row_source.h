#pragma once

#include <QString>

#include "store/statement.h"
#include "workbook/row_source.h"

namespace store {
class Connection;
class Query;
}  // namespace store

namespace reports {

// The report engine's rows from the event's database: the shared report query runs the statement on a
// connection of its own, once the program's connection is known to open.
class QueryRowSource : public workbook::RowSource {
public:
    QueryRowSource(store::Connection& sharedConnection, store::Query& reportQuery, QString connectionString,
                   store::Statement statement);

    // Failures: "无法连接数据库!" when the program's connection does not open, else the database's own text;
    // either way with the database's error as the cause.
    workbook::ReportOutcome read(workbook::ReportRows& rows) override;

    static const QString kNoDatabase;  // "无法连接数据库!"

private:
    store::Connection& sharedConnection_;
    store::Query& reportQuery_;
    QString connectionString_;
    store::Statement statement_;
};

}  // namespace reports
