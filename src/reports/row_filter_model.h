#pragma once

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

namespace reports {

// Filters the loaded rows locally, one text per column. A text that is one of the column's own values
// keeps the rows holding exactly that value; any other text keeps the rows whose value contains it
// (letter case ignored). An empty text filters nothing.
class RowFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit RowFilterModel(QObject* parent = nullptr);

    void setColumnFilter(int column, const QString& text);
    QString columnFilter(int column) const { return filters_.value(column); }
    void clearFilters();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const QSet<QString>& valuesOf(int column) const;

    QHash<int, QString> filters_;
    mutable QHash<int, QSet<QString>> values_;
};

}  // namespace reports
