/*
 * A row of four tool buttons moves the current row of an attached item view to the first,
 * previous, next or last row. Each button is enabled only where its move would change something.
 * setView attaches the view and listens to its selection and model, so the buttons follow changes
 * made elsewhere. Every move goes through moveTo, which clamps the row, keeps the current column
 * and scrolls it into view.
 */
#include "reports/record_navigator.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace reports {

namespace {

enum Kind { kFirst, kPrior, kNext, kLast };

// Arrow glyphs drawn at run time, so the navigator needs no image files and stays sharp at any scale.
QIcon arrowIcon(int kind, const QColor& color) {
    QIcon icon;
    // Each icon holds 16- and 32-pixel pixmaps drawn on a 16-unit grid scaled by s, so dense
    // screens pick the larger one.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const qreal s = size / 16.0;
        const bool left = kind == kFirst || kind == kPrior;
        QPainterPath triangle;
        if (left) {
            triangle.moveTo(11 * s, 3.5 * s);
            triangle.lineTo(11 * s, 12.5 * s);
            triangle.lineTo(4.5 * s, 8 * s);
        } else {
            triangle.moveTo(5 * s, 3.5 * s);
            triangle.lineTo(5 * s, 12.5 * s);
            triangle.lineTo(11.5 * s, 8 * s);
        }
        triangle.closeSubpath();
        painter.drawPath(triangle);
        // First and last add a bar beside the triangle: on the left for first, on the right for
        // last.
        if (kind == kFirst) {
            painter.drawRect(QRectF(2.5 * s, 3.5 * s, 1.6 * s, 9 * s));
        } else if (kind == kLast) {
            painter.drawRect(QRectF(12 * s, 3.5 * s, 1.6 * s, 9 * s));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DBNavigator1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    first_ = addButton(QStringLiteral("First"), kFirst);
    prior_ = addButton(QStringLiteral("Prior"), kPrior);
    next_ = addButton(QStringLiteral("Next"), kNext);
    last_ = addButton(QStringLiteral("Last"), kLast);
    layout->addStretch(1);
    connect(first_, &QToolButton::clicked, this, &RecordNavigator::first);
    connect(prior_, &QToolButton::clicked, this, &RecordNavigator::prior);
    connect(next_, &QToolButton::clicked, this, &RecordNavigator::next);
    connect(last_, &QToolButton::clicked, this, &RecordNavigator::last);
    updateButtons();
}

QToolButton* RecordNavigator::addButton(const QString& name, int kind) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(arrowIcon(kind, palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(false);
    button->setFixedSize(32, 26);
    // NoFocus leaves keyboard focus in the view when a button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

void RecordNavigator::setView(QAbstractItemView* view) {
    if (view_) {
        // Every connection from the old view, its selection model and its model to this navigator
        // is dropped, so a replaced view no longer updates the buttons.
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
        // Resets, inserts, removals and reordering can all change the row count or the current
        // row, so each refreshes the buttons.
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
        // From row 0, or with no current row (-1), max gives 0, so prior goes to the first row.
        moveTo(std::max(0, view_->currentIndex().row() - 1));
    }
}

void RecordNavigator::next() {
    if (view_) {
        // With no current row, -1 + 1 gives the first row; past the end, moveTo clamps to the
        // last.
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
    // An empty model has no row to move to, so nothing changes.
    if (rows == 0) {
        return;
    }
    // Row 7 in a model of 5 rows becomes row 4.
    row = std::clamp(row, 0, rows - 1);
    // Keeps the current column, or column 0 when there is none.
    const int column = std::max(0, view_->currentIndex().column());
    const QModelIndex index = view_->model()->index(row, column);
    // Views that select rows get the whole row selected; others get only the cell.
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect |
                   (view_->selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                                : QItemSelectionModel::NoUpdate));
    view_->scrollTo(index);
    updateButtons();
}

void RecordNavigator::updateButtons() {
    // With no view or model, rows is 0 and all four buttons are disabled.
    const int rows = view_ && view_->model() ? view_->model()->rowCount() : 0;
    const int row = view_ ? view_->currentIndex().row() : -1;
    // With no current row (-1), first, next and last stay enabled and prior is disabled; row 2 of
    // 5 enables all four.
    first_->setEnabled(rows > 0 && row != 0);
    prior_->setEnabled(rows > 0 && row > 0);
    next_->setEnabled(rows > 0 && row < rows - 1);
    last_->setEnabled(rows > 0 && row != rows - 1);
}

}  // namespace reports
