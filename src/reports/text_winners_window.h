#pragma once

#include "reports/winners_window.h"

class QBoxLayout;
class QStackedWidget;

namespace reports {

// The text winners window: the winners of the text draw, or the number of winners per level, with print
// and export of the list. It only reads.
class TextWinnersWindow : public WinnersWindow {
    Q_OBJECT

public:
    TextWinnersWindow(store::ProgramValues& values, store::EventDatabase& database, QWidget* parent = nullptr);

    void showList();
    void showCounts();
    // Asks where to save and writes the winners as a spreadsheet file, which then opens.
    void exportList();

    // The grid shown: the winners, the counts, or (only while exporting) the export grid.
    QWidget* shownGrid() const;
    QTableView* exportGrid() const { return exportGrid_; }

    void done(int result) override;

protected:
    void reloadLists() override;

private:
    void makeButtonBar(QBoxLayout* layout);
    QList<ColumnSpec> exportColumns() const;

    SnapshotModel* exportModel_ = nullptr;
    QTableView* exportGrid_ = nullptr;
    QStackedWidget* grids_ = nullptr;
    QAction* exportAction_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* showListButton_ = nullptr;
    QPushButton* showCountsButton_ = nullptr;
    QPushButton* absentButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
};

}  // namespace reports
