/*
 * Builds the small Qt controls that the option pages are made of, each with an object name, and
 * lays out a path row holding a label, a stretching box, a dots button and an optional play
 * button. Every factory hands its widget to the given parent, which owns it. The dots and play
 * buttons share one fixed-size, padding-free button, so a skin's padding cannot crowd out their
 * text or icon.
 */
#include "options/option_controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "widgets/icons.h"

namespace options {

namespace {

// The small buttons beside a path box. A skin's generous button padding would hide their text.
QPushButton* smallButton(QWidget* parent, const QString& name, const QString& hint) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Not an auto-default button, so Enter typed into the path box beside it does not press it.
    button->setAutoDefault(false);
    button->setFixedSize(30, 24);
    // The 30×24 fixed size only holds if the skin's padding and minimum height are overridden
    // here, on the button itself.
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; min-height: 0px; }"));
    return button;
}

}  // namespace

QLineEdit* lineEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QPushButton* dotsButton(QWidget* parent, const QString& name, const QString& hint) {
    QPushButton* button = smallButton(parent, name, hint);
    button->setText(QStringLiteral("..."));
    return button;
}

QPushButton* playButton(QWidget* parent, const QString& name) {
    QPushButton* button = smallButton(parent, name, QStringLiteral("播放声音"));
    constexpr int size = 12;
    button->setIcon(widgets::drawnIcon(size,
                                       [](QPainter& painter) {
                                           // The path is drawn in a 12-unit square, from (3, 1.5)
                                           // down to (3, 10.5) with its tip at (10.5, 6), the
                                           // square's vertical middle, so the triangle points
                                           // right.
                                           QPainterPath triangle;
                                           triangle.moveTo(3, 1.5);
                                           triangle.lineTo(10.5, 6);
                                           triangle.lineTo(3, 10.5);
                                           triangle.closeSubpath();
                                           painter.fillPath(triangle, QColor(0x1f, 0x8f, 0x3a));
                                       },
                                       {12, 24, 48}));
    button->setIconSize(QSize(size, size));
    return button;
}

QWidget* pathRow(QWidget* parent, const QString& label, QLineEdit* edit, QPushButton* dots, QPushButton* play) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Only a 2-pixel top margin, so stacked rows sit close together.
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(label, row));
    // Stretch factor 1 gives the box all the spare width, while the buttons keep their fixed
    // sizes.
    layout->addWidget(edit, 1);
    layout->addWidget(dots);
    // Left out for paths that have no sound to play.
    if (play) {
        layout->addWidget(play);
    }
    return row;
}

}  // namespace options
