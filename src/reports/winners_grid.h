#pragma once

class QTableView;
class QWidget;

namespace reports {

class SnapshotModel;

// A winners window's grid: read-only over a snapshot, whole-row selection, column and row lines,
// titles shown, columns as wide as their display widths (or their content, for those without one).
QTableView* makeWinnersGrid(SnapshotModel* model, QWidget* parent);

}  // namespace reports
