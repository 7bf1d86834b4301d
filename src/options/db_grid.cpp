/*
 * Keeps a table view and a TableModel pointing at the same row, while typed text lands in the
 * model's pending change. setTableModel wires the model's row signals on both sides of setModel,
 * so the rowsChanging_ flag is raised before the view reacts to a row change and lowered after it.
 * followModel moves the view to the model's row, and currentChanged moves the model to the view's
 * row. The shared syncing_ flag stops each from answering the other's move. Before a save,
 * commitEditor pushes any open editor's text into the model. Keys are mapped to model calls before
 * the view sees them.
 */
#include "options/db_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>

#include "options/table_model.h"

namespace options {

namespace {

// Remembers the open editor so that the grid can hand its text to the model before a save.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only the most recently created editor is kept; the grid edits one cell at a time.
        editor_ = editor;
        return editor;
    }

    QWidget* openEditor() const { return editor_; }

private:
    // QPointer turns to null once the editor widget is deleted, so a closed editor is never handed
    // back; mutable because createEditor is const.
    mutable QPointer<QWidget> editor_;
};

}  // namespace

DbGrid::DbGrid(QWidget* parent) : QTableView(parent) {
    // commitEditor casts itemDelegate() to GridDelegate, so any other delegate set on this grid
    // would break that cast.
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(true);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows all share one fixed height of the font's line height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumWidth(18);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
}

void DbGrid::setTableModel(TableModel* model) {
    if (model_) {
        // Drops every link from the old model to this grid, so a model no longer shown cannot move
        // its current cell.
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    // While rows come and go the view moves its own current cell, which is no move of the operator's. The
    // grid hears of a change before the view and of its end after the view.
    if (model_) {
        auto changing = [this] { rowsChanging_ = true; };
        connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
        connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
        connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    }
    // setModel is where the view connects its own slots, and Qt runs slots in connection order, so
    // this placement is what puts the grid's handlers before and after the view's.
    setModel(model);
    if (model_) {
        auto changed = [this] {
            rowsChanging_ = false;
            followModel();
        };
        connect(model_, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model_, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model_, &QAbstractItemModel::modelReset, this, changed);
        // A move made inside the model, such as first or next, reaches the grid through this
        // signal.
        connect(model_, &TableModel::currentRowChanged, this, &DbGrid::followModel);
        // Typed text still in an editor would otherwise be missing from the saved record.
        connect(model_, &TableModel::aboutToSave, this, &DbGrid::commitEditor);
    }
    applyColumnWidths();
    followModel();
}

// Each column gets its display width in average characters plus 8 pixels; for example, 10
// characters at 7 pixels gives 78.
void DbGrid::applyColumnWidths() {
    if (!model_) {
        return;
    }
    const QList<GridColumn>& columns = model_->columns();
    const int unit = QFontMetrics(font()).averageCharWidth();
    QList<int> widths;
    int total = 0;
    for (const GridColumn& column : columns) {
        widths.append(column.displayWidth * unit + 8);
        total += widths.last();
    }
    // Columns wider than the grid together shrink in proportion, so that no sideways scrolling is needed.
    const int room = viewport()->width();
    // When the viewport has no width yet (room is 0), the natural widths are kept.
    const bool shrink = room > 0 && total > room;
    for (int c = 0; c < columns.size(); ++c) {
        // With widths 300 and 500 (total 800) and room 400, the columns become 150 and 250; a
        // column never drops below 24 pixels.
        setColumnWidth(c, shrink ? std::max(24, widths.at(c) * room / total) : widths.at(c));
    }
}

void DbGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The proportional widths depend on the viewport width, so they are recomputed on every
    // resize.
    applyColumnWidths();
}

void DbGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The character unit comes from the font, so a font or style change recomputes the widths.
        applyColumnWidths();
    }
}

void DbGrid::commitEditor() {
    auto* delegate = static_cast<GridDelegate*>(itemDelegate());
    // Runs only while the view is in EditingState and the editor still exists; otherwise there is
    // nothing to commit.
    if (QWidget* editor = delegate->openEditor(); editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        // NoHint closes the editor without moving to another cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DbGrid::followModel() {
    // Skipped during the grid's own sync and while rows change, when the view's current cell is in
    // flux.
    if (!model_ || syncing_ || rowsChanging_) {
        return;
    }
    const int row = model_->currentRow();
    const QModelIndex now = currentIndex();
    // A negative row means the model has no current record, and the view is left where it is.
    if (row < 0) {
        return;
    }
    if (now.row() != row) {
        // The flag makes the currentChanged caused by setCurrentIndex ignore itself instead of
        // calling back into the model.
        const QScopedValueRollback syncing(syncing_, true);
        // The operator's column is kept; with no current cell the first column is used.
        const int column = now.isValid() ? now.column() : 0;
        setCurrentIndex(model_->index(row, std::max(column, 0)));
    }
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The base call runs first so the view finishes its own handling; rows the model is already on
    // need no move.
    if (syncing_ || rowsChanging_ || !model_ || !current.isValid() || current.row() == model_->currentRow()) {
        return;
    }
    bool moved = false;
    {
        // Guards against followModel reacting to the model's currentRowChanged while setCurrentRow
        // runs.
        const QScopedValueRollback syncing(syncing_, true);
        moved = model_->setCurrentRow(current.row());
    }
    // The model may have refused the move (a save failed) or dropped an untouched new row; the view is put
    // back in line once the selection model has finished its own work.
    if (!moved || model_->currentRow() != current.row()) {
        // Deferred by one event-loop pass, because setting the current index from inside
        // currentChanged would fight the selection model's work in progress.
        QTimer::singleShot(0, this, &DbGrid::followModel);
    }
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited, every key goes to the view and its editor.
    if (!model_ || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Insert:
            model_->insert();
            return;
        case Qt::Key_Delete:
            if (event->modifiers() & Qt::ControlModifier) {
                // The true argument is the one the navigator's Delete button also passes; plain
                // Delete falls through to the view.
                model_->deleteCurrent(true);
                return;
            }
            break;
        case Qt::Key_Escape:
            // Escape cancels only while the model has a pending change; otherwise the view handles
            // it.
            if (model_->isEditing()) {
                model_->cancel();
                return;
            }
            break;
        case Qt::Key_Down:
            // Applies on an empty table or on the last record; on any other row the down arrow
            // moves normally.
            if (model_->isOpen() && (model_->isEmpty() || model_->currentRow() == model_->recordCount() - 1)) {
                if (model_->state() == TableModel::State::Insert && !model_->isModified()) {
                    return;  // already on an untouched new row
                }
                // An untouched new row at the end returns early just above, so repeated presses do
                // not stack empty rows.
                model_->append();
                return;
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace options
