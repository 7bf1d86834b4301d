/*
 * Builds a row of ten tool buttons from the kButtons table and maps each click to one TableModel
 * call. buttons_ is filled in table order, so position i in buttons_ and in kButtons is the same
 * button; button() and setVisibleButtons rely on that. setModel connects the model's state,
 * position and row signals to updateButtons, and perform also calls it after each action. Enabled
 * states come only from the model's open flag, current row, record count and editing state.
 */
#include "options/db_navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "options/table_model.h"
#include "widgets/icons.h"

namespace options {

namespace {

// One table row: the button's flag, its object name and its tooltip text.
struct ButtonInfo {
    DbNavigator::Button button;
    const char* name;
    const char* hint;
};

// The order here decides both the layout order and the indexes into buttons_; each Button value
// appears once.
constexpr ButtonInfo kButtons[] = {
    {DbNavigator::First, "firstRecordButton", "第一条记录"}, {DbNavigator::Prior, "priorRecordButton", "上一条记录"},
    {DbNavigator::Next, "nextRecordButton", "下一条记录"},   {DbNavigator::Last, "lastRecordButton", "最后一条记录"},
    {DbNavigator::Insert, "insertRecordButton", "插入记录"}, {DbNavigator::Delete, "deleteRecordButton", "删除记录"},
    {DbNavigator::Edit, "editRecordButton", "编辑记录"},     {DbNavigator::Post, "postRecordButton", "保存修改"},
    {DbNavigator::Cancel, "cancelEditButton", "取消修改"},   {DbNavigator::Refresh, "refreshRecordsButton", "刷新数据"},
};

widgets::NavigatorGlyph glyphOf(DbNavigator::Button button) {
    switch (button) {
        case DbNavigator::First:
            return widgets::NavigatorGlyph::First;
        case DbNavigator::Prior:
            return widgets::NavigatorGlyph::Prior;
        case DbNavigator::Next:
            return widgets::NavigatorGlyph::Next;
        case DbNavigator::Last:
            return widgets::NavigatorGlyph::Last;
        case DbNavigator::Insert:
            return widgets::NavigatorGlyph::Insert;
        case DbNavigator::Delete:
            return widgets::NavigatorGlyph::Delete;
        case DbNavigator::Edit:
            return widgets::NavigatorGlyph::Edit;
        case DbNavigator::Post:
            return widgets::NavigatorGlyph::Post;
        case DbNavigator::Cancel:
            return widgets::NavigatorGlyph::Cancel;
        case DbNavigator::Refresh:
            break;
    }
    // Refresh breaks out of the switch to this shared return, so the function returns on every
    // path, including a value outside the enum.
    return widgets::NavigatorGlyph::Refresh;
}

}  // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonInfo& info : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setToolTip(QString::fromUtf8(info.hint));
        button->setIcon(widgets::navigatorIcon(glyphOf(info.button)));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(30, 24);
        // With NoFocus, a click leaves keyboard focus on whatever widget held it, such as the
        // grid.
        button->setFocusPolicy(Qt::NoFocus);
        // Copied so that each lambda captures its own button value.
        const Button which = info.button;
        connect(button, &QToolButton::clicked, this, [this, which] { perform(which); });
        layout->addWidget(button);
        buttons_.append(button);
    }
    layout->addStretch(1);
    // With no model yet, every button starts disabled.
    updateButtons();
}

QToolButton* DbNavigator::button(Button which) const {
    for (int i = 0; i < buttons_.size(); ++i) {
        // Looks the flag up by table position; a value absent from the table gives nullptr.
        if (kButtons[i].button == which) {
            return buttons_.at(i);
        }
    }
    return nullptr;
}

void DbNavigator::setVisibleButtons(Buttons visible) {
    for (int i = 0; i < buttons_.size(); ++i) {
        // A button is shown exactly when its bit is set; hidden buttons are still enabled or
        // disabled by updateButtons.
        buttons_.at(i)->setVisible(visible.testFlag(kButtons[i].button));
    }
}

void DbNavigator::setModel(TableModel* model) {
    if (model_) {
        // Cuts every link from the old model, so it can no longer refresh these buttons.
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &TableModel::stateChanged, this, &DbNavigator::updateButtons);
        connect(model_, &TableModel::currentRowChanged, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::modelReset, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::rowsInserted, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::rowsRemoved, this, &DbNavigator::updateButtons);
        // dataChanged is included so that a change typed into a field is reflected in the buttons
        // at once.
        connect(model_, &QAbstractItemModel::dataChanged, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::perform(Button which) {
    if (!model_) {
        return;
    }
    switch (which) {
        case First:
            model_->first();
            break;
        case Prior:
            model_->prior();
            break;
        case Next:
            model_->next();
            break;
        case Last:
            model_->last();
            break;
        case Insert:
            model_->insert();
            break;
        case Delete:
            // Passes true, as Ctrl+Delete in the grid does.
            model_->deleteCurrent(true);
            break;
        case Edit:
            model_->edit();
            break;
        case Post:
            model_->post();
            break;
        case Cancel:
            model_->cancel();
            break;
        case Refresh:
            model_->refresh();
            break;
    }
    // Refreshes the buttons even when the action made the model emit nothing.
    updateButtons();
}

// With 5 records: on row 4, First and Prior are enabled while Next and Last are not; on row 0 it
// is the other way round. With no records, row is negative and count is 0, so only Insert, Edit
// (when not editing) and Refresh can be enabled. Post and Cancel are enabled only while editing,
// and Edit only while not.
void DbNavigator::updateButtons() {
    const bool active = model_ && model_->isOpen();
    const int row = active ? model_->currentRow() : -1;
    const int count = active ? model_->recordCount() : 0;
    const bool editing = active && model_->isEditing();
    auto set = [this](Button which, bool enabled) { button(which)->setEnabled(enabled); };
    set(First, active && row > 0);
    set(Prior, active && row > 0);
    set(Next, active && row >= 0 && row < count - 1);
    set(Last, active && row >= 0 && row < count - 1);
    set(Insert, active);
    set(Delete, active && count > 0);
    set(Edit, active && !editing);
    set(Post, editing);
    set(Cancel, editing);
    set(Refresh, active);
}

}  // namespace options
