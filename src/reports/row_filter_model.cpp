/*
 * Narrows a source table to the rows that match a text set per column. setColumnFilter and
 * clearFilters change the filter set and re-run filterAcceptsRow. For each filtered column,
 * filterAcceptsRow asks valuesOf whether the text is an exact cell value. valuesOf caches each
 * column's distinct texts in values_, which is emptied when the model resets or the source model
 * changes.
 */
#include "reports/row_filter_model.h"

namespace reports {

RowFilterModel::RowFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    connect(this, &QAbstractItemModel::modelReset, this, [this] { values_.clear(); });
    connect(this, &QSortFilterProxyModel::sourceModelChanged, this, [this] { values_.clear(); });
}

void RowFilterModel::setColumnFilter(int column, const QString& text) {
    // Setting the same text again returns without re-filtering. So does an empty text on an
    // unfiltered column, since value() gives an empty string for a missing key.
    if (filters_.value(column) == text) {
        return;
    }
    if (text.isEmpty()) {
        filters_.remove(column);
    } else {
        filters_.insert(column, text);
    }
    invalidateRowsFilter();
}

void RowFilterModel::clearFilters() {
    filters_.clear();
    invalidateRowsFilter();
}

const QSet<QString>& RowFilterModel::valuesOf(int column) const {
    auto it = values_.find(column);
    if (it == values_.end()) {
        QSet<QString> values;
        const QAbstractItemModel* source = sourceModel();
        for (int r = 0; source && r < source->rowCount(); ++r) {
            values.insert(source->index(r, column).data().toString());
        }
        it = values_.insert(column, values);
    }
    return it.value();
}

bool RowFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
        const QString value = sourceModel()->index(sourceRow, it.key(), sourceParent).data().toString();
        // Example: with cells "Ann" and "Anna", the text "Ann" is exact and keeps only "Ann",
        // while "nn" keeps both.
        const bool exact = valuesOf(it.key()).contains(it.value());
        if (exact ? value != it.value() : !value.contains(it.value(), Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

}  // namespace reports
