#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableView;

namespace reports {

// A grid column as the user sees it: in screen order, with its title and width.
struct GridColumn {
    int logicalIndex = 0;
    QString title;
    int widthPixels = 0;
};

// The grid's visible columns, left to right as they are shown (moved columns included).
QList<GridColumn> visibleColumns(const QTableView& grid);

// The levels of a title: "|" separates them, the top level first. A title without one has one level.
QStringList titleLevels(const QString& title);

// Whether two neighbouring columns share one title cell at a level: both titles go on below that level
// and agree on every level up to it.
bool shareTitleCell(const QStringList& a, const QStringList& b, int level);

}  // namespace reports
