/*
 * Holds a query's field names and rows and maps the shown columns onto them. load and setRows
 * replace the rows, and setColumns replaces the column specs. Both end in reset, which rebuilds
 * columns_ by resolving each spec's field name to an index in fieldNames_ (-1 when the result
 * lacks it). data, headerData and the lookup helpers read columns_ and rows_, so a column whose
 * field is missing shows empty cells.
 */
#include "reports/snapshot_model.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "store/query.h"

namespace reports {

SnapshotModel::SnapshotModel(QObject* parent) : QAbstractTableModel(parent) {}

SnapshotModel::SnapshotModel(const store::Query& query, const QList<ColumnSpec>& columns, QObject* parent)
    : QAbstractTableModel(parent) {
    specs_ = columns;
    // specs_ is set before load so that the reset load triggers builds the columns from these
    // specs.
    load(query);
}

void SnapshotModel::load(const store::Query& query) {
    if (query.isOpen()) {
        setRows(query.fieldNames(), query.rows());
    } else {
        // A closed query clears the rows and field names, so every spec resolves to -1 and its
        // column stays but shows nothing.
        setRows({}, {});
    }
}

void SnapshotModel::setRows(const QStringList& fieldNames, const QList<QVariantList>& rows) {
    reset(fieldNames, rows, specs_);
}

void SnapshotModel::setColumns(const QList<ColumnSpec>& columns) {
    // Keeps the current rows; only the column layout is rebuilt, still as a full model reset.
    reset(fieldNames_, rows_, columns);
}

void SnapshotModel::reset(const QStringList& fieldNames, const QList<QVariantList>& rows,
                          const QList<ColumnSpec>& columns) {
    beginResetModel();
    fieldNames_ = fieldNames;
    rows_ = rows;
    specs_ = columns;
    columns_.clear();
    // With no specs, each field becomes a column titled by its field name, with no display width
    // and no file-name shortening.
    if (specs_.isEmpty()) {
        for (int i = 0; i < fieldNames_.size(); ++i) {
            columns_.append({i, fieldNames_.at(i), 0, false});
        }
    } else {
        for (const ColumnSpec& column : std::as_const(specs_)) {
            columns_.append({fieldIndex(column.field), column.title, column.displayWidth, column.fileNameOnly});
        }
    }
    endResetModel();
}

int SnapshotModel::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString SnapshotModel::fieldOfColumn(int column) const {
    if (column < 0 || column >= columns_.size()) {
        return {};
    }
    const int field = columns_.at(column).field;
    return field < 0 ? QString() : fieldNames_.at(field);
}

int SnapshotModel::displayWidth(int column) const {
    return column >= 0 && column < columns_.size() ? columns_.at(column).displayWidth : 0;
}

QVariant SnapshotModel::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (row < 0 || row >= rows_.size() || f < 0) {
        return {};
    }
    // QList::value returns a default QVariant when the row holds fewer values than the field
    // index.
    return rows_.at(row).value(f);
}

QStringList SnapshotModel::distinctTexts(int column) const {
    QStringList texts;
    if (column < 0 || column >= columns_.size() || columns_.at(column).field < 0) {
        return texts;
    }
    const int field = columns_.at(column).field;
    QSet<QString> seen;
    for (const QVariantList& row : rows_) {
        // Texts are compared after cellText, so a null value, an empty string and an empty byte
        // array all count as one empty text.
        const QString text = cellText(row.value(field));
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.append(text);
        }
    }
    return texts;
}

int SnapshotModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SnapshotModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString SnapshotModel::cellText(const QVariant& value) {
    if (value.isNull()) {
        return {};
    }
    if (value.typeId() == QMetaType::QByteArray) {
        // Large objects are not shown, only marked, as a data grid does.
        return value.toByteArray().isEmpty() ? QString() : QStringLiteral("(BLOB)");
    }
    return value.toString();
}

QVariant SnapshotModel::data(const QModelIndex& index, int role) const {
    // Negative rows and columns are already excluded by isValid.
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size()) {
        return {};
    }
    const Column& column = columns_.at(index.column());
    if (column.field < 0) {
        return {};
    }
    // at() is used here, so every row must hold at least as many values as fieldNames_.
    const QVariant& value = rows_.at(index.row()).at(column.field);
    switch (role) {
        case Qt::DisplayRole:
            // Example: a file-name column holding a path shows just the last name, and its tooltip
            // shows the whole path with native separators.
            return column.fileNameOnly && !value.isNull() ? QFileInfo(value.toString()).fileName() : cellText(value);
        case Qt::ToolTipRole:
            return column.fileNameOnly && !value.isNull() ? QDir::toNativeSeparators(value.toString())
                                                          : cellText(value);
        case Qt::EditRole:
            return value;
        case Qt::TextAlignmentRole: {
            // Only 64-bit integers and doubles align right; every other type, including smaller
            // integer types, aligns left.
            const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
            return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
        }
        default:
            return {};
    }
}

QVariant SnapshotModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        return section >= 0 && section < columns_.size() ? QVariant(columns_.at(section).title) : QVariant();
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // Row headers count from 1.
        return section + 1;
    }
    return {};
}

bool SnapshotModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= columns_.size()) {
        return false;
    }
    columns_[section].title = value.toString();
    // Only a title changes, so views get a header change instead of a reset.
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags SnapshotModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

}  // namespace reports
