#pragma once

#include <QWidget>

namespace store {
class Connection;
}

namespace options {

class DbGrid;
class DbNavigator;
class TableModel;

// The page "奖项级别设置": the prize levels with the most winners each may have, changed in the database at once.
class LevelsPage : public QWidget {
    Q_OBJECT

public:
    explicit LevelsPage(store::Connection& connection, QWidget* parent = nullptr);

    bool open();  // a database error is shown and the grid stays empty
    // Saves a row still being typed; false (shown) when the database refuses it, which keeps it pending.
    bool savePendingRow();

    TableModel* levelsModel() const { return levelsModel_; }
    DbGrid* levelsGrid() const { return levelsGrid_; }

private:
    TableModel* levelsModel_;
    DbNavigator* levelsNavigator_;
    DbGrid* levelsGrid_;
};

}  // namespace options
