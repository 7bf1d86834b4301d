#include "reports/winners_window.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>

#include "platform/dialogs.h"
#include "reports/grid_print_window.h"
#include "reports/winners_grid.h"
#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "widgets/record_navigator.h"
#include "widgets/skins.h"
#include "widgets/window_placement.h"

namespace reports {

namespace {
const QString kCaption = QStringLiteral("获奖名单");
const QString kPrintCaption = QStringLiteral("中奖名单");
}  // namespace

WinnersWindow::WinnersWindow(store::ProgramValues& values, store::EventDatabase& database, const WinnersLists& lists,
                             QWidget* parent)
    : QDialog(parent),
      database_(database),
      winnersQuery_(&database.connection),
      countsQuery_(&database.connection),
      printStatement_(lists.print) {
    setWindowTitle(kCaption);
    // Without a skin file of its own the window takes the look the program already has.
    if (!widgets::loadSkin(values.skinFile, this)) {
        setStyleSheet(platform::skinStyleSheet());
    }

    // A failed statement has been shown by the runner; its grid stays empty.
    (void)store::openSql(lists.winners, winnersQuery_);
    (void)store::openSql(lists.counts, countsQuery_);
    winnersModel_ = new SnapshotModel(winnersQuery_, lists.winnersColumns, this);
    countsModel_ = new SnapshotModel(countsQuery_, lists.countsColumns, this);

    winnersGrid_ = makeWinnersGrid(winnersModel_, this);
    winnersGrid_->setObjectName(QStringLiteral("winnersGrid"));
    countsGrid_ = makeWinnersGrid(countsModel_, this);
    countsGrid_->setObjectName(QStringLiteral("countsGrid"));

    navigator_ = new widgets::RecordNavigator(this);
    navigator_->setObjectName(QStringLiteral("navigator"));
    navigator_->setView(winnersGrid_);

    printAction_ = new QAction(lists.printText, this);
    printAction_->setObjectName(QStringLiteral("printAction"));
    connect(printAction_, &QAction::triggered, this, &WinnersWindow::print);
}

void WinnersWindow::print() {
    showGridPrintWindow(database_, database_.connection.connectionString(), printStatement_, kPrintCaption, this);
}

QPushButton* WinnersWindow::makeButton(QAction* action, const QString& objectName, QWidget* parent) {
    QPushButton* button = makeButton(action->text(), objectName, parent);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

QPushButton* WinnersWindow::makeButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setMinimumHeight(30);
    // Enter in a grid must not press a button.
    button->setAutoDefault(false);
    return button;
}

void WinnersWindow::setKeyboardOrder(std::initializer_list<QWidget*> widgets) {
    // The grids are made before the buttons that come first on screen, so the order is set, not inherited.
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
    if (widgets.size() > 0) {
        (*widgets.begin())->setFocus();
    }
}

void WinnersWindow::place(const QSize& clientSize) {
    resize(clientSize);
    widgets::centreOnScreen(this);
}

}  // namespace reports
