#pragma once

#include <QColor>
#include <QDialog>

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

// The grid print window: the rows of the report query in a read-only grid whose look the user adjusts
// from a menu, with a print preview of that grid.
class GridPrintWindow : public QDialog {
    Q_OBJECT

public:
    // `query` is the open report query; the grid shows the rows it holds.
    GridPrintWindow(store::Query& query, QWidget* parent = nullptr);

    // Row colours: with AlColor on, odd record numbers (1 = first row) white, even ones pale green.
    QColor rowColour(int recNo) const;

    void use3dLook();
    void useFlatLook();
    void toggleFitColumnsToWindow();
    void showPrintPreview();
    void toggleAlternateColours();
    void toggleActiveRowMarker();
    void toggleFilterRow();
    void print();

    // Prints the grid as shown; the preview draws its pages through this. Returns the number of pages.
    int printGrid(QPrinter* printer) const;

    bool AlColor = false;
    bool isFlat() const { return flat_; }
    bool fitsToWindow() const { return autoFitColWidths_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareColumns();
    void fillFilterLists();
    void fitColumnsToContent();
    void setFlat(bool flat);

    store::Query& query_;
    SnapshotModel* DataSource1 = nullptr;
    RowFilterModel* filter_ = nullptr;
    QTableView* DBGridEh1 = nullptr;
    MultiLevelHeader* titles_ = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ActionPrint = nullptr;
    QAction* Action3D = nullptr;
    QAction* ActionFlat = nullptr;
    QAction* ActionAutoFitCol = nullptr;
    QAction* ActionShowPage = nullptr;
    QAction* ActionAlColor = nullptr;
    QAction* ActionShowActiveRow = nullptr;
    QAction* ActionFilter = nullptr;
    bool flat_ = true;
    bool autoFitColWidths_ = false;
    bool prepared_ = false;
    bool filterListsFilled_ = false;
};

// Runs the statement on the report query (on a connection of its own, made from the connection string)
// and shows its rows in the grid print window, modally, centred over the main window. Returns true when
// the window was shown; on failure the reason is shown and the result is false.
bool showGridPrintWindow(store::EventDatabase& data, const QString& connectionString, const store::Statement& statement,
                         const QString& caption, QWidget* parent);

}  // namespace reports
