#pragma once

#include <QDialog>

#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query.h"

class QAction;
class QPushButton;
class QSplitter;
class QTableView;

namespace reports {

class PictureBox;
class RecordNavigator;
class SnapshotModel;

// The photo winners window: everybody who has won in the photo draw, grouped by prize level, with the
// selected winner's picture and the number of winners per level. It only reads.
class PhotoWinnersWindow : public QDialog {
    Q_OBJECT

public:
    PhotoWinnersWindow(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent = nullptr);

    // Shows the current winner's picture; a missing file keeps the picture shown before.
    void showWinnerPhoto();
    void exportWorkbook();
    void print();

private:
    store::ProgramValues& values_;
    store::EventDatabase& data_;
    store::Query ADOQuery1;  // winners list
    store::Query ADOQuery2;  // counts per level
    SnapshotModel* DataSource1 = nullptr;
    SnapshotModel* DataSource2 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    RecordNavigator* DBNavigator1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    PictureBox* Image1 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QAction* ActionExport = nullptr;
    QAction* ActionPrint = nullptr;
};

}  // namespace reports
