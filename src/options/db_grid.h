#pragma once

#include <QPointer>
#include <QTableView>

namespace options {

class TableModel;

// The table view over a TableModel: its current cell follows the model's current row (and the other way
// round), columns are as wide as their display widths (in proportion when they would not fit), and what is typed goes
// into the model's pending change. Keys as in a data grid: Insert adds a row, Ctrl+Delete deletes one (after asking),
// Escape cancels a pending change, the down arrow on the last row adds a row at the end.
class DbGrid : public QTableView {
    Q_OBJECT

public:
    explicit DbGrid(QWidget* parent = nullptr);

    void setTableModel(TableModel* model);
    TableModel* tableModel() const { return model_; }

    // Hands what is still in an open editor to the model.
    void commitEditor();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followModel();
    void applyColumnWidths();

    QPointer<TableModel> model_;
    bool syncing_ = false;
    bool rowsChanging_ = false;
};

}  // namespace options
