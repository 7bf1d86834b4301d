#include "options/levels_page.h"

#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/table_model.h"
#include "store/journal.h"

namespace options {

LevelsPage::LevelsPage(store::Connection& connection, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("levelsPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("奖项级别设置"), this);
    title->setObjectName(QStringLiteral("levelsTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    page->addWidget(title);

    levelsModel_ = new TableModel(
        connection, store::statements::GridTable::PrizeLevels,
        {{QStringLiteral("name"), QStringLiteral("名称"), 65},
         {QStringLiteral("amount"), QStringLiteral("最大抽奖数量(如果为0表示不限制)"), 41, GridColumn::Kind::Integer}},
        this);
    levelsModel_->setObjectName(QStringLiteral("levelsModel"));
    levelsModel_->setWriteJournal([&connection](const QVariantMap& before, const QVariantMap& after) {
        const QString change = before.isEmpty()  ? QStringLiteral("add")
                               : after.isEmpty() ? QStringLiteral("delete")
                                                 : QStringLiteral("edit");
        store::Journal(connection)
            .appendLevelChange(change, QJsonObject::fromVariantMap(before), QJsonObject::fromVariantMap(after));
    });
    levelsNavigator_ = new DbNavigator(this);
    levelsNavigator_->setObjectName(QStringLiteral("levelsNavigator"));
    levelsNavigator_->setModel(levelsModel_);
    levelsGrid_ = new DbGrid(this);
    levelsGrid_->setObjectName(QStringLiteral("levelsGrid"));
    levelsGrid_->setToolTip(QStringLiteral(
        "在这里自定义奖项级别,可以用上面的工具栏操作，加号表示增加,减号表示删除,对号表示保存，叉号表示取消修改。"));
    levelsGrid_->setTableModel(levelsModel_);
    page->addWidget(levelsNavigator_);
    page->addWidget(levelsGrid_, 1);
}

bool LevelsPage::open() {
    return levelsModel_->open();
}

bool LevelsPage::savePendingRow() {
    levelsGrid_->commitEditor();
    return levelsModel_->savePendingChange();
}

}  // namespace options
