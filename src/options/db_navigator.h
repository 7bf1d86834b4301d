#pragma once

#include <QFlags>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace options {

class TableModel;

// The row of buttons over a grid: move, add, delete, edit, save, cancel, read again. Each grid chooses which
// of them it offers. Buttons are enabled as the model's position and state allow.
class DbNavigator : public QWidget {
    Q_OBJECT

public:
    enum Button {
        First = 0x001,
        Prior = 0x002,
        Next = 0x004,
        Last = 0x008,
        Insert = 0x010,
        Delete = 0x020,
        Edit = 0x040,
        Post = 0x080,
        Cancel = 0x100,
        Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons kAllButtons = Buttons(0x3FF);

    explicit DbNavigator(QWidget* parent = nullptr);

    void setModel(TableModel* model);
    TableModel* model() const { return model_; }
    void setVisibleButtons(Buttons buttons);
    QToolButton* button(Button which) const;

private:
    void perform(Button which);  // what a button does
    void updateButtons();

    QPointer<TableModel> model_;
    QList<QToolButton*> buttons_;  // in the order of the Button bits
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DbNavigator::Buttons)

}  // namespace options
