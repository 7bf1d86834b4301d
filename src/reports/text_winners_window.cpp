/*
 * Builds the text-draw winners window on top of WinnersWindow. The base reads the winners and
 * counts lists, and this class adds a third SnapshotModel over the same winners query, laid out
 * level first, for export. A stacked widget holds the winners, counts and export grids. The
 * buttons switch between the first two, and exportList shows the export grid only while a file is
 * chosen and written. reloadLists keeps the export model in step after each base reload.
 */
#include "reports/text_winners_window.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "reports/sylk_export.h"
#include "reports/winners_grid.h"
#include "store/desktop_folder.h"
#include "store/statements.h"
#include "widgets/record_navigator.h"

namespace reports {

namespace {

const QString kListTitle = QStringLiteral("中奖名单");

const ColumnSpec kLevelColumn{QStringLiteral("prize"), QStringLiteral("奖级"), 15};
const ColumnSpec kWinnerColumn{QStringLiteral("wz"), QStringLiteral("中奖人"), 77};

WinnersLists textLists() {
    // The count column is bound to the field name Expr1001 as the counts statement returns it.
    // textMode reaches WinnerAbsence when a winner is marked absent or restored.
    return {.winners = store::statements::textWinnersList(),
            .winnersColumns = {kWinnerColumn, kLevelColumn},
            .counts = store::statements::textWinnerCounts(),
            .countsColumns = {kLevelColumn, {QStringLiteral("Expr1001"), QStringLiteral("人数"), 15}},
            .print = &store::statements::textWinnersPrint,
            .printText = QStringLiteral("打印名单&P"),
            .textMode = true,
            .countsWithAbsences = store::statements::textWinnerCountsWithAbsences()};
}

}  // namespace

TextWinnersWindow::TextWinnersWindow(store::ProgramValues& values, store::EventDatabase& database, QWidget* parent)
    : WinnersWindow(values, database, textLists(), parent) {
    setObjectName(QStringLiteral("textWinnersWindow"));
    // The export writes the level before the winner, the other way round from the list grid.
    exportModel_ = new SnapshotModel(winnersQuery_, exportColumns(), this);
    // The action must exist before makeButtonBar, which builds the export button from its text and
    // enabled state.
    exportAction_ = new QAction(QStringLiteral("导出名单&E"), this);
    exportAction_->setObjectName(QStringLiteral("exportAction"));
    connect(exportAction_, &QAction::triggered, this, &TextWinnersWindow::exportList);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    makeButtonBar(layout);
    layout->addWidget(navigator_);

    grids_ = new QStackedWidget(this);
    grids_->setObjectName(QStringLiteral("grids"));
    // The winners and counts grids come from the base constructor; adding them to the stack moves
    // them into it.
    exportGrid_ = makeWinnersGrid(exportModel_, grids_);
    exportGrid_->setObjectName(QStringLiteral("exportGrid"));
    grids_->addWidget(winnersGrid_);
    grids_->addWidget(countsGrid_);
    grids_->addWidget(exportGrid_);
    grids_->setCurrentWidget(winnersGrid_);
    layout->addWidget(grids_, 1);
    // Focus starts on the print button, the first widget listed.
    setKeyboardOrder({printButton_, exportButton_, showListButton_, showCountsButton_, winnersGrid_, countsGrid_,
                      exportGrid_, absentButton_, restoreButton_});

    place(QSize(688, 478));
}

void TextWinnersWindow::makeButtonBar(QBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    printButton_ = makeButton(printAction_, QStringLiteral("printButton"), this);
    exportButton_ = makeButton(exportAction_, QStringLiteral("exportButton"), this);
    showListButton_ = makeButton(QStringLiteral("中奖名单&M"), QStringLiteral("showListButton"), this);
    showCountsButton_ = makeButton(QStringLiteral("中奖统计&T"), QStringLiteral("showCountsButton"), this);
    absentButton_ = makeButton(absentAction_, QStringLiteral("absentButton"), this);
    restoreButton_ = makeButton(restoreAction_, QStringLiteral("restoreButton"), this);
    for (QPushButton* button :
         {printButton_, exportButton_, showListButton_, showCountsButton_, absentButton_, restoreButton_}) {
        button->setMinimumWidth(96);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    connect(showListButton_, &QPushButton::clicked, this, &TextWinnersWindow::showList);
    connect(showCountsButton_, &QPushButton::clicked, this, &TextWinnersWindow::showCounts);
    // The counts button follows the export command's enabled state, but a click only switches the view.
    connect(exportAction_, &QAction::changed, showCountsButton_,
            [this] { showCountsButton_->setEnabled(exportAction_->isEnabled()); });
}

QList<ColumnSpec> TextWinnersWindow::exportColumns() const {
    QList<ColumnSpec> columns{kLevelColumn, kWinnerColumn};
    // Department and absence columns follow level and winner, and are appended only when
    // anyDepartment and anyAbsent say so.
    if (anyDepartment()) {
        columns.append(kDepartmentColumn);
    }
    if (anyAbsent()) {
        columns.append(kAbsentAtColumn);
    }
    return columns;
}

void TextWinnersWindow::reloadLists() {
    WinnersWindow::reloadLists();
    // Columns are set before the rows so the new optional columns are in place when the query's
    // rows arrive; each call is a model reset.
    exportModel_->setColumns(exportColumns());
    exportModel_->load(winnersQuery_);
}

void TextWinnersWindow::done(int result) {
    winnersQuery_.close();
    QDialog::done(result);
}

QWidget* TextWinnersWindow::shownGrid() const {
    return grids_->currentWidget();
}

void TextWinnersWindow::showList() {
    grids_->setCurrentWidget(winnersGrid_);
}

void TextWinnersWindow::showCounts() {
    grids_->setCurrentWidget(countsGrid_);
}

void TextWinnersWindow::exportList() {
    const QString desktop = store::desktopFolder();
    // Without a desktop folder, the bare list title is proposed and the folder is left to the
    // dialog.
    const QString proposed = desktop.isEmpty() ? kListTitle : QDir(desktop).filePath(kListTitle);
    // The shown page is remembered so it comes back after the export, whether or not the dialog
    // was cancelled.
    QWidget* shown = grids_->currentWidget();
    grids_->setCurrentWidget(exportGrid_);
    const QString path = platform::FileDialogs::getSaveFileName(QStringLiteral("保存文件"), proposed,
                                                                QStringLiteral("Excel files (*.xls)"));
    // An empty path means the dialog was cancelled and nothing is written. Write errors are
    // reported inside exportGridAsSpreadsheet.
    if (!path.isEmpty()) {
        exportGridAsSpreadsheet(*exportGrid_, kListTitle, path);
    }
    grids_->setCurrentWidget(shown);
}

}  // namespace reports
