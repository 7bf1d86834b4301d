#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace options {

// A titled group of choices laid out in columns, one of which is chosen (or none).
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent = nullptr);

    int currentIndex() const;
    // Beyond the last entry chooses the last one; a negative index chooses none.
    void setCurrentIndex(int index);
    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const { return buttons_.at(index); }
    // A widget across the whole group under the choices (such as the path box of a custom entry).
    void addFooter(QWidget* widget);
    // A small widget right beside one entry (such as its play button).
    void addBeside(int index, QWidget* widget);

Q_SIGNALS:
    void clicked(int index);  // the operator picked an entry (not when set from code)

private:
    QButtonGroup* group_;
    int columns_;
    QList<QRadioButton*> buttons_;
};

}  // namespace options
