#pragma once

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace options {

// The small controls the option pages are built from, each named for the tests and the skins.
QLineEdit* lineEdit(QWidget* parent, const QString& name);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});
// A button that Enter in a box does not press: Enter must not close the dialog.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption);
// The "..." button beside a path box.
QPushButton* dotsButton(QWidget* parent, const QString& name, const QString& hint);
// The play button beside a sound's path box.
QPushButton* playButton(QWidget* parent, const QString& name);
// A labelled path box with its "..." button (and a play button for sounds), as one row.
QWidget* pathRow(QWidget* parent, const QString& label, QLineEdit* edit, QPushButton* dots,
                 QPushButton* play = nullptr);

}  // namespace options
