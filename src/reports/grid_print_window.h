#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include "store/statement.h"

class QAction;
class QMenu;
class QPrinter;
class QTableView;
class QToolBar;

namespace store {
class Query;
class EventDatabase;
}  // namespace store

namespace reports {

class MultiLevelHeader;
class RowFilterModel;
class SnapshotModel;

// What a printed list says above its grid: its lines, the first as the list's title, and the field whose values
// the "奖项" line names, read from the rows shown when printing (a filter may leave one level).
struct PrintHeading {
    QStringList lines;
    QString levelField;
};

// The grid print window: the rows of the report query in a read-only grid whose look the user adjusts
// from a menu, with a print preview of that grid.
class GridPrintWindow : public QDialog {
    Q_OBJECT

public:
    // `query` is the open report query; the grid shows the rows it holds.
    explicit GridPrintWindow(store::Query& query, QWidget* parent = nullptr);

    // Row colours: with alternating colours on, odd record numbers (1 = first row) white, even ones pale
    // green; otherwise every row white.
    QColor rowColour(int recNo) const;

    // The menu's commands.
    void use3dLook();
    void useFlatLook();
    void fitColumnsToContent();
    void fitColumnsToWindow();
    void toggleAlternateColours();
    void toggleWholeRowSelection();
    void toggleFilterRow();
    // Opens the print preview of the grid.
    void print();

    // Prints the grid as shown; the preview draws its pages through this. Returns the number of pages.
    int printGrid(QPrinter* printer) const;
    void setHeading(const PrintHeading& heading) { heading_ = heading; }
    // The heading's lines as printed now.
    QStringList headingLines() const;

    bool alternateColours() const { return alternateColours_; }
    bool isFlat() const { return flat_; }
    bool fitsToWindow() const { return fitsToWindow_; }
    QTableView* grid() const { return grid_; }
    MultiLevelHeader* titles() const { return titles_; }
    QMenu* lookMenu() const { return lookMenu_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeActions();
    void makeLookMenu();
    void makeToolBar();
    void makeGrid();
    void applyStartingLook();

    void prepareColumns();
    void fillFilterLists();
    void resizeColumnsToContent();
    void setFlat(bool flat);

    store::Query& query_;
    SnapshotModel* model_ = nullptr;
    RowFilterModel* filter_ = nullptr;
    QTableView* grid_ = nullptr;
    MultiLevelHeader* titles_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* lookMenu_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* look3dAction_ = nullptr;
    QAction* flatLookAction_ = nullptr;
    QAction* contentWidthsAction_ = nullptr;
    QAction* windowWidthAction_ = nullptr;
    QAction* alternateColoursAction_ = nullptr;
    QAction* wholeRowAction_ = nullptr;
    QAction* filterRowAction_ = nullptr;
    bool alternateColours_ = false;
    bool flat_ = true;
    bool fitsToWindow_ = false;
    bool prepared_ = false;
    bool filterListsFilled_ = false;
    PrintHeading heading_;
};

// Runs the statement on the report query (on a connection of its own, made from the connection string)
// and shows its rows in the grid print window, modally, centred over the parent's window. Returns true
// when the window was shown; on failure the reason is shown and the result is false.
bool showGridPrintWindow(store::EventDatabase& database, const QString& connectionString,
                         const store::Statement& statement, const QString& caption, QWidget* parent,
                         const PrintHeading& heading = {});

}  // namespace reports
