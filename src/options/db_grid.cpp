#include "options/db_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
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
        editor_ = editor;
        return editor;
    }

    QWidget* openEditor() const { return editor_; }

private:
    mutable QPointer<QWidget> editor_;
};

}  // namespace

DbGrid::DbGrid(QWidget* parent) : QTableView(parent) {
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
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumWidth(18);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
}

void DbGrid::setTableModel(TableModel* model) {
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    setModel(model);
    if (model_) {
        connect(model_, &TableModel::currentRowChanged, this, &DbGrid::followModel);
        connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::followModel);
        connect(model_, &TableModel::updateRecord, this, &DbGrid::commitEditor);
    }
    applyColumnWidths();
    followModel();
}

void DbGrid::applyColumnWidths() {
    if (!model_) {
        return;
    }
    const QFontMetrics metrics(font());
    const int unit = metrics.averageCharWidth();
    for (int c = 0; c < model_->columns().size(); ++c) {
        setColumnWidth(c, model_->columns().at(c).displayWidth * unit + 8);
    }
}

void DbGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        applyColumnWidths();
    }
}

void DbGrid::commitEditor() {
    auto* delegate = static_cast<GridDelegate*>(itemDelegate());
    if (QWidget* editor = delegate->openEditor(); editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DbGrid::followModel() {
    if (!model_ || syncing_) {
        return;
    }
    const int row = model_->currentRow();
    const QModelIndex now = currentIndex();
    if (row < 0) {
        return;
    }
    if (now.row() != row) {
        syncing_ = true;
        const int column = now.isValid() ? now.column() : 0;
        setCurrentIndex(model_->index(row, std::max(column, 0)));
        syncing_ = false;
    }
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !model_ || !current.isValid() || current.row() == model_->currentRow()) {
        return;
    }
    syncing_ = true;
    const bool moved = model_->setCurrentRow(current.row());
    syncing_ = false;
    // The model may have refused the move (a save failed) or dropped an untouched new row; the view is put
    // back in line once the selection model has finished its own work.
    if (!moved || model_->currentRow() != current.row()) {
        QTimer::singleShot(0, this, &DbGrid::followModel);
    }
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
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
                model_->deleteCurrent(true);
                return;
            }
            break;
        case Qt::Key_Escape:
            if (model_->isEditing()) {
                model_->cancel();
                return;
            }
            break;
        case Qt::Key_Down:
            if (model_->isOpen() && (model_->isEmpty() || model_->currentRow() == model_->recordCount() - 1)) {
                if (model_->state() == TableModel::State::Insert && !model_->isModified()) {
                    return;  // already on an untouched new row
                }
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
