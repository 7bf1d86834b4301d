#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pool {

// What a roster's column is used as.
enum class RosterField { Ignore, Name, EmployeeNo, Department, PhotoFile, Extra };

// The operator's word for a field, as the mapping shows it.
QString rosterFieldText(RosterField field);
// A guess from a column's header word (姓名, 工号, 部门, 照片, 手机 …); Ignore when nothing fits.
RosterField guessRosterField(const QString& header);

// A roster as read from its file: each row's cells as text (a merged cell's value in every cell it covers),
// with the file's row or line number where each row starts, for the operator's messages.
struct RosterTable {
    QList<QStringList> rows;
    QList<int> numbers;  // same length as rows

    void append(const QStringList& cells, int number);
    int columnCount() const;
    QString cell(int row, int column) const;  // trimmed; empty beyond the row's end
    bool rowIsBlank(int row) const;
    // The row among the first ones whose words look most like a header (0-based); the first row with any
    // text when none does; -1 for a table without text.
    int guessHeaderRow() const;
    // The header's words, one per column (empty for a column without one).
    QStringList header(int headerRow) const;
    // A field per column, each of name, employee number, department and photo given to one column only.
    QList<RosterField> guessFields(int headerRow) const;
};

}  // namespace pool
