#pragma once

#include <QDialog>

#include "store/data_module.h"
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
class TFormMDWZ : public QDialog {
    Q_OBJECT

public:
    TFormMDWZ(store::ProgramValues& values, store::TDataModule2& dataModule, QWidget* parent = nullptr);

    void bsSkinButton3Click();  // show the list
    void bsSkinButton4Click();  // show the counts
    void ActionPrintExecute();
    void ActionExpExecute();

    void done(int result) override;

private:
    store::ProgramValues& values_;
    store::TDataModule2& data_;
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
