/*
 * Builds a group box of radio buttons in a grid, whose ids in the exclusive QButtonGroup equal
 * their positions. currentIndex, setCurrentIndex and clicked therefore speak in plain indexes.
 * addFooter and addBeside place extra widgets without changing that numbering.
 */
#include "options/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>

namespace options {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), columns_(columns) {
    auto* layout = new QGridLayout(this);
    // The skin's group frame brings its own padding.
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        group_->addButton(button, i);
        // Items fill rows left to right: with 5 items in 2 columns, item 4 lands at row 2, column
        // 0.
        layout->addWidget(button, i / columns, i % columns);
        buttons_.append(button);
    }
    for (int c = 0; c < columns; ++c) {
        layout->setColumnStretch(c, 1);
    }
    // idClicked follows clicks, not setChecked, so setCurrentIndex emits no clicked.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

void RadioGroup::addFooter(QWidget* widget) {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    // rowCount is the first free row, so each footer goes below everything added before it and
    // spans all columns.
    layout->addWidget(widget, layout->rowCount(), 0, 1, columns_);
}

void RadioGroup::addBeside(int index, QWidget* widget) {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    QRadioButton* button = buttons_.at(index);
    auto* cell = new QWidget(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The button leaves the grid but stays in group_ and buttons_, so its index and checking are
    // unchanged. It returns to the same cell after the widget, taking the spare width.
    layout->removeWidget(button);
    row->addWidget(widget);
    row->addWidget(button, 1);
    layout->addWidget(cell, index / columns_, index % columns_);
}

int RadioGroup::currentIndex() const {
    // -1 when no button is checked.
    return group_->checkedId();
}

void RadioGroup::setCurrentIndex(int index) {
    if (buttons_.isEmpty()) {
        return;
    }
    if (index < 0) {
        // A button group cannot be emptied while exclusive.
        group_->setExclusive(false);
        for (QRadioButton* button : std::as_const(buttons_)) {
            button->setChecked(false);
        }
        group_->setExclusive(true);
        return;
    }
    // Clamped to the last button: with 3 buttons, index 7 checks button 2.
    buttons_.at(std::min(index, count() - 1))->setChecked(true);
}

}  // namespace options
