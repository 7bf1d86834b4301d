#pragma once

#include <QDialog>
#include <QList>
#include <initializer_list>

#include "reports/snapshot_model.h"
#include "store/query.h"
#include "store/statement.h"

class QAction;
class QPushButton;
class QTableView;

namespace store {
class EventDatabase;
struct ProgramValues;
}  // namespace store

namespace widgets {
class RecordNavigator;
}  // namespace widgets

namespace reports {

// The statements a winners window reads and prints, and the columns each of its grids shows.
struct WinnersLists {
    store::Statement winners;
    QList<ColumnSpec> winnersColumns;
    store::Statement counts;
    QList<ColumnSpec> countsColumns;
    store::Statement print;
    QString printText;  // the print command's caption
};

// What the photo and text winners windows share: a skinned modal window over two snapshots taken when it
// opens (the winners and the number of winners per level), a grid for each, the navigator that moves
// the winners list, and the print command that hands a statement to the grid print window.
class WinnersWindow : public QDialog {
    Q_OBJECT

public:
    // Shows the print statement's rows in the grid print window, captioned "中奖名单".
    void print();

    QTableView* winnersGrid() const { return winnersGrid_; }
    QTableView* countsGrid() const { return countsGrid_; }

protected:
    WinnersWindow(store::ProgramValues& values, store::EventDatabase& database, const WinnersLists& lists,
                  QWidget* parent);

    // A button of a window's button bar that runs an action.
    QPushButton* makeButton(QAction* action, const QString& objectName, QWidget* parent);
    QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent);
    // The keyboard's way through the window, which starts at the first of them.
    void setKeyboardOrder(std::initializer_list<QWidget*> widgets);
    // Sizes the window (its client area) and centres it on the screen.
    void place(const QSize& clientSize);

    store::EventDatabase& database_;
    store::Query winnersQuery_;
    store::Query countsQuery_;
    SnapshotModel* winnersModel_ = nullptr;
    SnapshotModel* countsModel_ = nullptr;
    QTableView* winnersGrid_ = nullptr;
    QTableView* countsGrid_ = nullptr;
    widgets::RecordNavigator* navigator_ = nullptr;
    QAction* printAction_ = nullptr;

private:
    store::Statement printStatement_;
};

}  // namespace reports
