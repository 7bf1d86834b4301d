/*
 * Four tool buttons move the current row of one attached item view to the first, prior, next or
 * last row. setView connects the navigator to the view's selection model and item model, so
 * updateButtons reruns whenever the current index or the set of rows changes. Every move goes
 * through moveTo, which clamps the row, keeps the current column, selects the row or cell and
 * scrolls to it. The view is held by a QPointer, so once the view is destroyed it reads as null
 * and the buttons turn off.
 */
#include "widgets/record_navigator.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace widgets {

namespace {}  // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DBNavigator1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    first_ = addButton(QStringLiteral("First"), widgets::NavigatorGlyph::First);
    prior_ = addButton(QStringLiteral("Prior"), widgets::NavigatorGlyph::Prior);
    next_ = addButton(QStringLiteral("Next"), widgets::NavigatorGlyph::Next);
    last_ = addButton(QStringLiteral("Last"), widgets::NavigatorGlyph::Last);
    layout->addStretch(1);
    connect(first_, &QToolButton::clicked, this, &RecordNavigator::first);
    connect(prior_, &QToolButton::clicked, this, &RecordNavigator::prior);
    connect(next_, &QToolButton::clicked, this, &RecordNavigator::next);
    connect(last_, &QToolButton::clicked, this, &RecordNavigator::last);
    updateButtons();
}

QToolButton* RecordNavigator::addButton(const QString& name, widgets::NavigatorGlyph glyph) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(widgets::navigatorIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    // NoFocus keeps keyboard focus on the grid while the buttons are clicked.
    button->setFixedSize(32, 26);
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

// The old view, its selection model and its model are disconnected first, so their signals stop
// updating the buttons. Model connections are made only here, so a model given to the view after
// this call is not watched until setView runs again.
void RecordNavigator::setView(QAbstractItemView* view) {
    if (view_) {
        disconnect(view_, nullptr, this, nullptr);
        if (view_->selectionModel()) {
            disconnect(view_->selectionModel(), nullptr, this, nullptr);
        }
        if (view_->model()) {
            disconnect(view_->model(), nullptr, this, nullptr);
        }
    }
    view_ = view;
    if (view_ && view_->selectionModel()) {
        connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &RecordNavigator::updateButtons);
    }
    if (view_ && view_->model()) {
        connect(view_->model(), &QAbstractItemModel::modelReset, this, &RecordNavigator::updateButtons);
        connect(view_->model(), &QAbstractItemModel::rowsInserted, this, &RecordNavigator::updateButtons);
        connect(view_->model(), &QAbstractItemModel::rowsRemoved, this, &RecordNavigator::updateButtons);
        connect(view_->model(), &QAbstractItemModel::layoutChanged, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
}

void RecordNavigator::first() {
    moveTo(0);
}

void RecordNavigator::prior() {
    if (view_) {
        // With no current row the index is -1, so prior and next both land on row 0.
        moveTo(std::max(0, view_->currentIndex().row() - 1));
    }
}

void RecordNavigator::next() {
    if (view_) {
        moveTo(view_->currentIndex().row() + 1);
    }
}

void RecordNavigator::last() {
    if (view_ && view_->model()) {
        moveTo(view_->model()->rowCount() - 1);
    }
}

void RecordNavigator::moveTo(int row) {
    if (!view_ || !view_->model()) {
        return;
    }
    const int rows = view_->model()->rowCount();
    if (rows == 0) {
        return;
    }
    // Clamping keeps the move inside the model: with 5 rows, a request for row 7 becomes row 4, so
    // next on the last row stays put.
    row = std::clamp(row, 0, rows - 1);
    // The current column is kept; with no current index it is -1 and becomes 0.
    const int column = std::max(0, view_->currentIndex().column());
    const QModelIndex index = view_->model()->index(row, column);
    // Views that select rows get the whole row selected; in other views NoUpdate adds nothing, so
    // only the cell is selected.
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect |
                   (view_->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                                : QItemSelectionModel::NoUpdate));
    view_->scrollTo(index);
    updateButtons();
}

// With no view or an empty model, all four buttons are off. With 3 rows and row 1 current, all
// four are on; at row 2, next and last turn off. At row -1, prior turns off while first, next and
// last stay on.
void RecordNavigator::updateButtons() {
    const int rows = view_ && view_->model() ? view_->model()->rowCount() : 0;
    const int row = view_ ? view_->currentIndex().row() : -1;
    first_->setEnabled(rows > 0 && row != 0);
    prior_->setEnabled(rows > 0 && row > 0);
    next_->setEnabled(rows > 0 && row < rows - 1);
    last_->setEnabled(rows > 0 && row != rows - 1);
}

}  // namespace widgets
