/*
 * Base dialog for the preset-winner editors. The constructor creates the form, the level list and
 * the table model. A subclass adds its entry rows to entryForm() and then calls build, which lays
 * out the window, connects the buttons, loads the levels and opens the model. addPreset asks the
 * subclass for the stored entry and any reason to refuse it, then requires a level. It refuses
 * duplicates counted through countPresets and saves any grid edit first. Finally it inserts the
 * preset through insertPreset and moves the grid to the new row.
 */
#include "options/preset_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/option_controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "widgets/skins.h"
#include "widgets/window_placement.h"

namespace options {

PresetEditor::PresetEditor(store::Connection& connection, const QString& skinFile, store::statements::GridTable table,
                           QList<GridColumn> columns, QWidget* parent)
    : QDialog(parent), connection_(connection), query_(&connection) {
    setWindowTitle(caption());
    setModal(true);
    // The dialog is not deleted when it closes; whoever created it decides when to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // When the skin file cannot be loaded, the platform style sheet is used instead.
    if (!widgets::loadSkin(skinFile, this)) {
        setStyleSheet(platform::skinStyleSheet());
    }
    entryForm_ = new QFormLayout;
    levelList_ = new QComboBox(this);
    levelList_->setObjectName(QStringLiteral("presetLevelList"));
    levelList_->setToolTip(QStringLiteral("奖项等级(请设置后再抽奖)"));
    presetModel_ = new TableModel(connection, table, std::move(columns), this);
    presetModel_->setObjectName(QStringLiteral("presetModel"));
}

PresetEditor::~PresetEditor() = default;

QString PresetEditor::caption() {
    return QStringLiteral("作弊模式(本功能仅用于娱乐)");
}

// Call this once, after the subclass has added its entry rows, so those rows come before the level
// row in the form.
void PresetEditor::build(const QString& explanation, const QSize& clientSize) {
    setFixedSize(clientSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* explanationLabel = new QLabel(explanation, this);
    explanationLabel->setObjectName(QStringLiteral("presetExplanation"));
    explanationLabel->setWordWrap(true);
    explanationLabel->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    layout->addWidget(explanationLabel);

    entryForm_->addRow(QStringLiteral("预设定中奖等级"), levelList_);
    layout->addLayout(entryForm_);

    addButton_ = pushButton(this, QStringLiteral("addPresetButton"), QStringLiteral("预设定"));
    closeButton_ = pushButton(this, QStringLiteral("closePresetButton"), QStringLiteral("返回"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {addButton_, closeButton_}) {
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    auto* listLabel = new QLabel(QStringLiteral("已经预先设定人员名单："), this);
    listLabel->setObjectName(QStringLiteral("presetListLabel"));
    layout->addWidget(listLabel);
    presetNavigator_ = new DbNavigator(this);
    presetNavigator_->setObjectName(QStringLiteral("presetNavigator"));
    presetNavigator_->setModel(presetModel_);
    layout->addWidget(presetNavigator_);
    presetGrid_ = new DbGrid(this);
    presetGrid_->setObjectName(QStringLiteral("presetGrid"));
    presetGrid_->setTableModel(presetModel_);
    layout->addWidget(presetGrid_, 1);

    connect(addButton_, &QPushButton::clicked, this, &PresetEditor::addPreset);
    connect(closeButton_, &QPushButton::clicked, this, &PresetEditor::reject);
    // The levels are loaded before the model opens; a level read failure is reported but does not
    // stop the grid from opening.
    loadLevels();
    presetModel_->open();
}

void PresetEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    widgets::centreOnScreen(this);
}

bool PresetEditor::loadLevels() {
    levelList_->clear();
    // On failure the messages are shown and the list stays empty, so addPreset will refuse because
    // no level is chosen.
    if (const store::SqlResult read = store::openSql(store::statements::prizeLevels(), query_); !read) {
        platform::Messages::showAll(read.notices());
        return false;
    }
    for (const QVariantList& row : query_.rows()) {
        levelList_->addItem(row.value(0).toString());
    }
    // The query is closed so that addPreset can reuse query_ for its count and insert.
    query_.close();
    levelList_->setCurrentIndex(-1);  // nothing is chosen for the operator
    return true;
}

void PresetEditor::refuse(const QString& message) {
    platform::Messages::showSkinned(platform::MessageKind::Warning, message);
}

bool PresetEditor::addPreset() {
    const QString entry = entryValue();
    // The entry is checked before the level, so a blank or refused entry is reported first.
    if (const QString why = refusal(entry); !why.isEmpty()) {
        refuse(why);
        focusEntry();
        return false;
    }
    if (levelList_->currentIndex() < 0) {
        refuse(QStringLiteral("请选择预设定中奖等级！"));
        levelList_->setFocus();
        return false;
    }
    const QString level = levelList_->currentText();
    try {
        query_.setStatement(countPresets(entry, level));
        query_.open();
        // Any count above zero refuses the preset as a duplicate.
        const bool entered = query_.value(0).toLongLong() > 0;
        query_.close();
        if (entered) {
            refuse(duplicateMessage());
            return false;
        }
    } catch (const store::DbError& error) {
        // The query is closed here too, so query_ can be used again after a database error.
        query_.close();
        platform::Messages::showSkinned(platform::MessageKind::Error, error.message());
        return false;
    }
    // The table is read again below, which would drop an edit still open in the grid. So the edit
    // is committed and saved first, and nothing is inserted if that save fails.
    presetGrid_->commitEditor();
    if (!presetModel_->savePendingChange()) {
        return false;
    }
    if (const store::SqlResult added = store::execSql(insertPreset(entry, level), query_); !added) {
        platform::Messages::showAll(added.notices());
        return false;
    }
    // The new preset has the highest row id: the last row once the grid has read the table again.
    if (presetModel_->isOpen() ? presetModel_->refresh() : presetModel_->open()) {
        presetModel_->last();
    }
    return true;
}

}  // namespace options
