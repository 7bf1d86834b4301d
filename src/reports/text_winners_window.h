#pragma once

#include <QDialog>

#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query.h"

class QAction;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace reports {

class RecordNavigator;
class SnapshotModel;

// The text winners window: the winners of the text draw, or the number of winners per level, with print
// and export of the list. It only reads.
class TextWinnersWindow : public QDialog {
    Q_OBJECT

public:
    TextWinnersWindow(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent = nullptr);

    void bsSkinButton3Click();  // show the list
    void bsSkinButton4Click();  // show the counts
    void print();
    void exportList();

    void done(int result) override;

private:
    store::ProgramValues& values_;
    store::EventDatabase& data_;
    store::Query ADOQuery1;  // winners list
    store::Query ADOQuery2;  // counts per level
    SnapshotModel* DataSource1 = nullptr;
    SnapshotModel* DataSource2 = nullptr;
    SnapshotModel* DataSourceExp = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    QPushButton* bsSkinButton3 = nullptr;
    QPushButton* bsSkinButton4 = nullptr;
    RecordNavigator* DBNavigator1 = nullptr;
    QStackedWidget* grids_ = nullptr;
    QTableView* wwDBGrid1 = nullptr;    // list
    QTableView* wwDBGrid2 = nullptr;    // counts
    QTableView* wwDBGridExp = nullptr;  // export
    QAction* ActionPrint = nullptr;
    QAction* ActionExp = nullptr;
};

}  // namespace reports
