#include "reports/photo_winners_window.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "widgets/picture_box.h"
#include "widgets/record_navigator.h"
#include "reports/snapshot_model.h"
#include "reports/winners_grid.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace reports {

namespace {
const QString kTemplateMissing = QStringLiteral("没有发现导出模板md.xls，请确认系统的完整性");
}  // namespace

PhotoWinnersWindow::PhotoWinnersWindow(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent)
    : QDialog(parent),
      values_(values),
      data_(dataModule),
      ADOQuery1(&dataModule.connection),
      ADOQuery2(&dataModule.connection) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("获奖名单"));

    store::openSql(store::statements::photoWinnersList(), ADOQuery1);
    store::openSql(store::statements::photoWinnerCounts(), ADOQuery2);

    DataSource1 = new SnapshotModel(this);
    DataSource1->load(ADOQuery1);
    DataSource1->setColumns({{QStringLiteral("xm"), QStringLiteral("姓名"), 0},
                             {QStringLiteral("class"), QStringLiteral("奖级"), 0},
                             {QStringLiteral("photo"), QStringLiteral("photo"), 0},
                             {QStringLiteral("filename"), QStringLiteral("filename"), 0}});
    DataSource2 = new SnapshotModel(this);
    DataSource2->load(ADOQuery2);
    DataSource2->setColumns({{QStringLiteral("奖级"), QStringLiteral("奖级"), 23},
                             {QStringLiteral("中奖人数"), QStringLiteral("中奖人数"), 23}});

    ActionExport = new QAction(QStringLiteral("导出为电子表"), this);
    ActionExport->setObjectName(QStringLiteral("ActionExport"));
    connect(ActionExport, &QAction::triggered, this, &PhotoWinnersWindow::exportWorkbook);
    ActionPrint = new QAction(QStringLiteral("打印"), this);
    ActionPrint->setObjectName(QStringLiteral("ActionPrint"));
    connect(ActionPrint, &QAction::triggered, this, &PhotoWinnersWindow::print);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    auto* left = new QWidget(Splitter1);
    left->setObjectName(QStringLiteral("bsSkinPanel1"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 4, 0);
    leftLayout->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    bsSkinButton1 = new QPushButton(ActionExport->text(), left);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    connect(bsSkinButton1, &QPushButton::clicked, ActionExport, &QAction::trigger);
    bsSkinButton2 = new QPushButton(ActionPrint->text(), left);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    connect(bsSkinButton2, &QPushButton::clicked, ActionPrint, &QAction::trigger);
    for (QPushButton* button : {bsSkinButton1, bsSkinButton2}) {
        button->setMinimumHeight(30);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    leftLayout->addLayout(buttons);
    DBNavigator1 = new RecordNavigator(left);
    leftLayout->addWidget(DBNavigator1);
    DBGrid1 = makeWinnersGrid(DataSource1, left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    leftLayout->addWidget(DBGrid1, 1);
    DBNavigator1->setView(DBGrid1);

    auto* right = new QWidget(Splitter1);
    right->setObjectName(QStringLiteral("bsSkinPanel2"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    rightLayout->setSpacing(6);
    Image1 = new PictureBox(right);
    rightLayout->addWidget(Image1, 1);
    DBGrid2 = makeWinnersGrid(DataSource2, right);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setToolTip(QStringLiteral("中奖统计"));
    DBGrid2->setFixedHeight(150);
    rightLayout->addWidget(DBGrid2);

    Splitter1->addWidget(left);
    Splitter1->addWidget(right);
    Splitter1->setSizes({344, 344});
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PhotoWinnersWindow::showWinnerPhoto);

    setStyleSheet(platform::skinStyleSheet());
    resize(688, 453);
    centreOnScreen(this);
    showWinnerPhoto();
}

void PhotoWinnersWindow::showWinnerPhoto() {
    if (DataSource1->rowCount() == 0) {
        return;
    }
    const int row = std::max(0, DBGrid1->currentIndex().row());
    const QString file = DataSource1->value(row, QStringLiteral("filename")).toString();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        Image1->loadFile(file);
    }
}

void PhotoWinnersWindow::exportWorkbook() {
    // The workbook export fills the template beside the program; until the template engine is part of
    // the program, the template counts as missing.
    platform::Messages::showPlain(kTemplateMissing);
}

void PhotoWinnersWindow::print() {
    showGridPrintWindow(data_, data_.connection.connectionString(), store::statements::photoWinnersPrint(),
                        QStringLiteral("中奖名单"), this);
}

}  // namespace reports
