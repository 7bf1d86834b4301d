/*
 * Lists a table view's shown columns in screen order and handles titles with several levels: a
 * title splits at "|" into levels, and neighbouring columns share a title cell up to their common
 * levels.
 */
#include "reports/grid_columns.h"

#include <QHeaderView>
#include <QTableView>

namespace reports {

QList<GridColumn> visibleColumns(const QTableView& grid) {
    QList<GridColumn> columns;
    const QHeaderView* header = grid.horizontalHeader();
    const QAbstractItemModel* model = grid.model();
    if (!model) {
        return columns;
    }
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical)) {
            continue;
        }
        columns.append({logical, model->headerData(logical, Qt::Horizontal).toString(), header->sectionSize(logical)});
    }
    return columns;
}

QStringList titleLevels(const QString& title) {
    return title.split(QLatin1Char('|'));
}

bool shareTitleCell(const QStringList& a, const QStringList& b, int level) {
    // A title that ends at this level draws its own cell: "A|B" and "A|C" share level 0, but not
    // level 1, since neither goes on below it.
    if (a.size() <= level + 1 || b.size() <= level + 1) {
        return false;
    }
    for (int k = 0; k <= level; ++k) {
        if (a.at(k) != b.at(k)) {
            return false;
        }
    }
    return true;
}

}  // namespace reports
