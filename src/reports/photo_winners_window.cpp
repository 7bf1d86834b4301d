/*
 * Builds the photo winners window on the shared winners window. On the left of a splitter sit the
 * action buttons, the record navigator and the winners grid; on the right sit the winner's picture
 * and the counts grid. The queries, columns and print statement come from photoLists. Each change
 * of the winners grid's current row loads the picture named in that row's filename column,
 * resolved against the event folder. The export action hands the database and the event folder to
 * the workbook export.
 */
#include "reports/photo_winners_window.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "reports/winners_workbook_export.h"
#include "store/event_paths.h"
#include "store/program_values.h"
#include "store/statements.h"
#include "widgets/picture_box.h"
#include "widgets/record_navigator.h"

namespace reports {

namespace {

WinnersLists photoLists() {
    // Winners show name, level and photo file; counts show level and number of winners, and the
    // counts with absences have a statement of their own.
    return {.winners = store::statements::photoWinnersList(),
            .winnersColumns = {{QStringLiteral("xm"), QStringLiteral("姓名"), 0},
                               {QStringLiteral("class"), QStringLiteral("奖级"), 0},
                               {QStringLiteral("filename"), QStringLiteral("照片文件"), 0, true}},
            .counts = store::statements::photoWinnerCounts(),
            .countsColumns = {{QStringLiteral("奖级"), QStringLiteral("奖级"), 23},
                              {QStringLiteral("中奖人数"), QStringLiteral("中奖人数"), 23}},
            .print = &store::statements::photoWinnersPrint,
            .printText = QStringLiteral("打印"),
            .countsWithAbsences = store::statements::photoWinnerCountsWithAbsences()};
}

}  // namespace

PhotoWinnersWindow::PhotoWinnersWindow(store::ProgramValues& values, store::EventDatabase& database, QWidget* parent)
    : WinnersWindow(values, database, photoLists(), parent), appPath_(values.appPath) {
    setObjectName(QStringLiteral("photoWinnersWindow"));
    // The action must exist before makeListPane turns it into the export button.
    exportAction_ = new QAction(QStringLiteral("导出为电子表"), this);
    exportAction_->setObjectName(QStringLiteral("exportAction"));
    connect(exportAction_, &QAction::triggered, this, &PhotoWinnersWindow::exportWorkbook);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    // Neither pane can be dragged down to nothing.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(makeListPane());
    splitter_->addWidget(makePhotoPane());
    // Starts as two equal halves of the 688-pixel width; with stretch only on the right, extra
    // width goes to the picture.
    splitter_->setSizes({344, 344});
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_);
    // Tab order runs from the export and print buttons through the two grids to the absence
    // buttons.
    setKeyboardOrder({exportButton_, printButton_, winnersGrid_, countsGrid_, absentButton_, restoreButton_});

    // Depends on the winners grid already having its selection model, which makeListPane does not
    // replace.
    connect(winnersGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PhotoWinnersWindow::showWinnerPhoto);
    place(QSize(688, 453));
    // Called once so the first winner's picture shows on opening, before any row is chosen.
    showWinnerPhoto();
}

// Left: the export and print buttons, the navigator and the winners.
QWidget* PhotoWinnersWindow::makeListPane() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("listPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    exportButton_ = makeButton(exportAction_, QStringLiteral("exportButton"), pane);
    printButton_ = makeButton(printAction_, QStringLiteral("printButton"), pane);
    absentButton_ = makeButton(absentAction_, QStringLiteral("absentButton"), pane);
    restoreButton_ = makeButton(restoreAction_, QStringLiteral("restoreButton"), pane);
    buttons->addWidget(exportButton_);
    buttons->addWidget(printButton_);
    buttons->addWidget(absentButton_);
    buttons->addWidget(restoreButton_);
    layout->addLayout(buttons);
    layout->addWidget(navigator_);
    layout->addWidget(winnersGrid_, 1);
    return pane;
}

// Right: the winner's picture above the counts.
QWidget* PhotoWinnersWindow::makePhotoPane() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("photoPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(6);
    photoBox_ = new widgets::PictureBox(pane);
    photoBox_->setObjectName(QStringLiteral("photoBox"));
    layout->addWidget(photoBox_, 1);
    countsGrid_->setToolTip(QStringLiteral("中奖统计"));
    countsGrid_->setFixedHeight(150);
    layout->addWidget(countsGrid_);
    return pane;
}

void PhotoWinnersWindow::showWinnerPhoto() {
    // With no winners the photo box is left as it is.
    if (winnersModel_->rowCount() == 0) {
        return;
    }
    // With no current row the index's row is -1, so the first winner is shown.
    const int row = std::max(0, winnersGrid_->currentIndex().row());
    const QString file = store::filePath(appPath_, winnersModel_->value(row, QStringLiteral("filename")).toString());
    // isFile is false for a folder, so a stored name that resolves to the event folder itself
    // loads nothing.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        photoBox_->loadFile(file);
    }
}

void PhotoWinnersWindow::exportWorkbook() {
    // The export is made on the stack with this window as parent and run at once.
    WinnersWorkbookExport(database_, appPath_, this).run();
}

}  // namespace reports
