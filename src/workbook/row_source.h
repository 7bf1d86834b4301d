#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "workbook/report_outcome.h"

namespace workbook {

// The rows a report is filled from: field names, and per row one value per field.
struct ReportRows {
    QStringList fieldNames;
    QList<QVariantList> rows;

    int rowCount() const { return static_cast<int>(rows.size()); }
    // Names match without regard to case, as a database's fields do; -1 when absent.
    int fieldIndex(const QString& name) const {
        for (int i = 0; i < fieldNames.size(); ++i) {
            if (fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }
    QString text(int row, int field) const { return rows.at(row).value(field).toString(); }
};

// Where the report engine's rows come from. The engine reads them once, after the template's markup has
// been checked, so that a faulty template is reported before a database that cannot be reached.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Done with `rows` filled, or failed with the operator's text and its cause.
    virtual ReportOutcome read(ReportRows& rows) = 0;
};

}  // namespace workbook
