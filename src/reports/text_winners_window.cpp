#include "reports/text_winners_window.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "reports/grid_print_window.h"
#include "widgets/record_navigator.h"
#include "reports/snapshot_model.h"
#include "reports/sylk_export.h"
#include "reports/winners_grid.h"
#include "store/desktop_folder.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace reports {

namespace {
const QString kListTitle = QStringLiteral("中奖名单");
}  // namespace

TextWinnersWindow::TextWinnersWindow(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent)
    : QDialog(parent),
      values_(values),
      data_(dataModule),
      ADOQuery1(&dataModule.connection),
      ADOQuery2(&dataModule.connection) {
    setObjectName(QStringLiteral("FormMDWZ"));
    setWindowTitle(QStringLiteral("获奖名单"));
    setStyleSheet(platform::skinStyleSheet());

    store::openSql(store::statements::textWinnersList(), ADOQuery1);
    store::openSql(store::statements::textWinnerCounts(), ADOQuery2);

    DataSource1 = new SnapshotModel(this);
    DataSource1->load(ADOQuery1);
    DataSource1->setColumns(
        {{QStringLiteral("wz"), QStringLiteral("中奖人"), 77}, {QStringLiteral("prize"), QStringLiteral("奖级"), 15}});
    DataSourceExp = new SnapshotModel(this);
    DataSourceExp->load(ADOQuery1);
    DataSourceExp->setColumns(
        {{QStringLiteral("prize"), QStringLiteral("奖级"), 15}, {QStringLiteral("wz"), QStringLiteral("中奖人"), 77}});
    DataSource2 = new SnapshotModel(this);
    DataSource2->load(ADOQuery2);
    DataSource2->setColumns({{QStringLiteral("prize"), QStringLiteral("奖级"), 15},
                             {QStringLiteral("Expr1001"), QStringLiteral("人数"), 15}});

    ActionPrint = new QAction(QStringLiteral("打印名单&P"), this);
    ActionPrint->setObjectName(QStringLiteral("ActionPrint"));
    connect(ActionPrint, &QAction::triggered, this, &TextWinnersWindow::print);
    ActionExp = new QAction(QStringLiteral("导出名单&E"), this);
    ActionExp->setObjectName(QStringLiteral("ActionExp"));
    connect(ActionExp, &QAction::triggered, this, &TextWinnersWindow::exportList);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto makeButton = [this, bar](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(96, 30);
        button->setAutoDefault(false);
        bar->addWidget(button);
        return button;
    };
    bsSkinButton1 = makeButton("bsSkinButton1", ActionPrint->text());
    bsSkinButton2 = makeButton("bsSkinButton2", ActionExp->text());
    bsSkinButton3 = makeButton("bsSkinButton3", QStringLiteral("中奖名单&M"));
    bsSkinButton4 = makeButton("bsSkinButton4", QStringLiteral("中奖统计&T"));
    bar->addStretch(1);
    layout->addLayout(bar);
    connect(bsSkinButton1, &QPushButton::clicked, ActionPrint, &QAction::trigger);
    connect(bsSkinButton2, &QPushButton::clicked, ActionExp, &QAction::trigger);
    connect(bsSkinButton3, &QPushButton::clicked, this, &TextWinnersWindow::bsSkinButton3Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &TextWinnersWindow::bsSkinButton4Click);
    // The counts button follows the export command's enabled state.
    connect(ActionExp, &QAction::changed, bsSkinButton4, [this] { bsSkinButton4->setEnabled(ActionExp->isEnabled()); });

    DBNavigator1 = new RecordNavigator(this);
    layout->addWidget(DBNavigator1);

    grids_ = new QStackedWidget(this);
    wwDBGrid1 = makeWinnersGrid(DataSource1, grids_);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid2 = makeWinnersGrid(DataSource2, grids_);
    wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
    wwDBGridExp = makeWinnersGrid(DataSourceExp, grids_);
    wwDBGridExp->setObjectName(QStringLiteral("wwDBGridExp"));
    grids_->addWidget(wwDBGrid1);
    grids_->addWidget(wwDBGrid2);
    grids_->addWidget(wwDBGridExp);
    grids_->setCurrentWidget(wwDBGrid1);
    layout->addWidget(grids_, 1);
    DBNavigator1->setView(wwDBGrid1);

    resize(688, 478);
    centreOnScreen(this);
}

void TextWinnersWindow::done(int result) {
    ADOQuery1.close();
    QDialog::done(result);
}

void TextWinnersWindow::bsSkinButton3Click() {
    grids_->setCurrentWidget(wwDBGrid1);
}

void TextWinnersWindow::bsSkinButton4Click() {
    grids_->setCurrentWidget(wwDBGrid2);
}

void TextWinnersWindow::print() {
    showGridPrintWindow(data_, data_.connection.connectionString(), store::statements::textWinnersPrint(),
                        kListTitle, this);
}

void TextWinnersWindow::exportList() {
    const QString desktop = store::desktopFolder();
    const QString proposed = desktop.isEmpty() ? kListTitle : QDir(desktop).filePath(kListTitle);
    QWidget* shown = grids_->currentWidget();
    grids_->setCurrentWidget(wwDBGridExp);
    const QString path = platform::FileDialogs::getSaveFileName(QStringLiteral("Save file"), proposed,
                                                                QStringLiteral("Excel files (*.xls)"));
    if (!path.isEmpty()) {
        exportGridAsSpreadsheet(*wwDBGridExp, kListTitle, path);
    }
    grids_->setCurrentWidget(shown);
}

}  // namespace reports
