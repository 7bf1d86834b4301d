/*
 * Shows a draw's winners and its winners per level, and lets the selected winner be marked absent
 * or restored. readLists opens both queries and scans the winner rows for absence times and
 * departments. It then picks the shown columns and loads both models. Every absence change ends in
 * reloadLists, which rereads the lists and puts the current cell back. The absence commands follow
 * the winners grid's current row.
 */
#include "reports/winners_window.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "draw/winner_absence.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/winners_grid.h"
#include "store/db_error.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/journal.h"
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
      lists_(lists) {
    setWindowTitle(kCaption);
    // The event is named by its main title; an event without one by its folder.
    eventName_ = store::EventSettings(values.appPath, desk_)
                     .value(store::setting::title(0, store::setting::TitleField::Content), QString())
                     .trimmed();
    if (eventName_.isEmpty()) {
        eventName_ = QDir(values.appPath).dirName();
    }
    // Without a skin file of its own the window takes the look the program already has.
    if (!widgets::loadSkin(values.skinFile, this)) {
        setStyleSheet(platform::skinStyleSheet());
    }

    // The models exist before readLists, which loads into them. The grids are made afterwards, so
    // makeWinnersGrid sizes their columns from the columns just loaded.
    winnersModel_ = new SnapshotModel(this);
    countsModel_ = new SnapshotModel(this);
    readLists();

    winnersGrid_ = makeWinnersGrid(winnersModel_, this);
    winnersGrid_->setObjectName(QStringLiteral("winnersGrid"));
    countsGrid_ = makeWinnersGrid(countsModel_, this);
    countsGrid_->setObjectName(QStringLiteral("countsGrid"));

    navigator_ = new widgets::RecordNavigator(this);
    navigator_->setObjectName(QStringLiteral("navigator"));
    // The navigator moves through the winners grid only.
    navigator_->setView(winnersGrid_);

    printAction_ = new QAction(lists.printText, this);
    printAction_->setObjectName(QStringLiteral("printAction"));
    connect(printAction_, &QAction::triggered, this, &WinnersWindow::print);

    absentAction_ = new QAction(QStringLiteral("弃奖"), this);
    absentAction_->setObjectName(QStringLiteral("absentAction"));
    absentAction_->setToolTip(QStringLiteral("选中的中奖者没有到场领奖：记为弃奖，名额可以重新抽取"));
    connect(absentAction_, &QAction::triggered, this, &WinnersWindow::markCurrentAbsent);
    restoreAction_ = new QAction(QStringLiteral("恢复中奖"), this);
    restoreAction_->setObjectName(QStringLiteral("restoreAction"));
    restoreAction_->setToolTip(QStringLiteral("恢复选中的弃奖者的中奖资格"));
    connect(restoreAction_, &QAction::triggered, this, &WinnersWindow::restoreCurrent);
    connect(winnersGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &WinnersWindow::updateAbsenceCommands);
    // Sets the commands once for the first row, before any row change has been signalled.
    updateAbsenceCommands();
}

qint64 WinnersWindow::currentRowId() const {
    if (winnersModel_->rowCount() == 0) {
        return 0;
    }
    // With no current index the row is -1 and the first row is used. The id field is read even
    // when it is not a shown column.
    const int row = std::max(0, winnersGrid_->currentIndex().row());
    return winnersModel_->value(row, QStringLiteral("id")).toLongLong();
}

void WinnersWindow::updateAbsenceCommands() {
    // Example: an empty list gives row -1, so both commands are disabled. A row with an absence
    // time enables only restore; a row without one enables only marking absent.
    const int row = winnersModel_->rowCount() == 0 ? -1 : std::max(0, winnersGrid_->currentIndex().row());
    const bool absent = row >= 0 && !winnersModel_->value(row, QStringLiteral("absentAt")).isNull();
    absentAction_->setEnabled(row >= 0 && !absent);
    restoreAction_->setEnabled(absent);
}

void WinnersWindow::markCurrentAbsent() {
    const qint64 id = currentRowId();
    // The list is reread only when the change succeeded. An id of 0 means there is no row or no
    // readable id.
    if (id != 0 && draw::WinnerAbsence(database_.connection, lists_.textMode, desk_).markAbsent(id)) {
        reloadLists();
    }
}

void WinnersWindow::restoreCurrent() {
    const qint64 id = currentRowId();
    if (id != 0 && draw::WinnerAbsence(database_.connection, lists_.textMode, desk_).restore(id)) {
        reloadLists();
    }
}

void WinnersWindow::reloadLists() {
    const int row = winnersGrid_->currentIndex().row();
    // A missing current cell has row -1, which the clamp below turns into the first row.
    const int column = std::max(0, winnersGrid_->currentIndex().column());
    readLists();
    if (winnersModel_->rowCount() > 0) {
        // Example: row 5 in a list that now has 3 rows lands on row 2.
        winnersGrid_->setCurrentIndex(winnersModel_->index(std::clamp(row, 0, winnersModel_->rowCount() - 1), column));
    }
    // Called directly because an empty list sets no current index and so signals no row change.
    updateAbsenceCommands();
}

// The print statement is chosen by the absence and department flags of the last read.
void WinnersWindow::print() {
    // The print statements name the level's column so.
    showGridPrintWindow(database_, database_.connection.connectionString(), lists_.print(anyAbsent_, anyDepartment_),
                        kPrintCaption, this, {printHeading(), QStringLiteral("奖项级别")});
}

QStringList WinnersWindow::printHeading() const {
    QString journalLine;
    // A journal that cannot be read still gives a heading line, carrying the error message instead
    // of the check.
    try {
        store::Journal journal(database_.connection);
        const QList<store::JournalEntry> entries = journal.entries();
        const store::JournalCheck check = journal.verify();
        journalLine = QStringLiteral("抽奖记录：%1，共 %2 条").arg(check.text).arg(entries.size());
        if (!entries.isEmpty()) {
            // Only the first 16 characters of the last entry's hash are printed.
            journalLine += QStringLiteral("，末条校验码 %1").arg(entries.last().hash.left(16));
        }
    } catch (const store::DbError& error) {
        journalLine = QStringLiteral("抽奖记录：无法读取（%1）").arg(error.message().simplified());
    }
    // Three lines: the event name with the caption, the print time to the minute, and the journal
    // line.
    return {eventName_ + QStringLiteral(" · ") + kPrintCaption,
            QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            journalLine};
}

void WinnersWindow::readLists() {
    // A failed statement is shown and its grid stays empty.
    platform::Messages::showAll(store::openSql(lists_.winners, winnersQuery_).notices());
    anyAbsent_ = false;
    anyDepartment_ = false;
    // Fields are looked up once. A result of -1, for a closed query or a result without the field,
    // keeps the flag false.
    const int absentAt = winnersQuery_.isOpen() ? winnersQuery_.fieldIndex(kAbsentAtColumn.field) : -1;
    const int department = winnersQuery_.isOpen() ? winnersQuery_.fieldIndex(kDepartmentColumn.field) : -1;
    for (const QVariantList& row : winnersQuery_.isOpen() ? winnersQuery_.rows() : QList<QVariantList>{}) {
        anyAbsent_ = anyAbsent_ || (absentAt >= 0 && !row.at(absentAt).isNull());
        anyDepartment_ = anyDepartment_ || (department >= 0 && !row.at(department).isNull());
    }
    // The counts statement with absences is used only when some winner has an absence time.
    platform::Messages::showAll(
        store::openSql(anyAbsent_ ? lists_.countsWithAbsences : lists_.counts, countsQuery_).notices());
    // The time goes right after the level, where the list shows it without scrolling; the department right
    // after the name.
    QList<ColumnSpec> winnersColumns = lists_.winnersColumns;
    QList<ColumnSpec> countsColumns = lists_.countsColumns;
    if (anyAbsent_) {
        // Absence goes in first. With the text list {winner, level} it lands at 2, and then
        // department at 1 gives {winner, department, level, absence time}. The other order would
        // put the time before the level.
        winnersColumns.insert(std::min<qsizetype>(2, winnersColumns.size()), kAbsentAtColumn);
        countsColumns.append(kAbsentCountColumn);
    }
    if (anyDepartment_) {
        winnersColumns.insert(std::min<qsizetype>(1, winnersColumns.size()), kDepartmentColumn);
    }
    // Columns are set before the rows so each load resolves against the new specs.
    winnersModel_->setColumns(winnersColumns);
    countsModel_->setColumns(countsColumns);
    winnersModel_->load(winnersQuery_);
    countsModel_->load(countsQuery_);
    // Fitting needs the grids, which the constructor makes only after its first read.
    if ((anyAbsent_ || anyDepartment_) && winnersGrid_) {
        fitOptionalColumns();
    }
}

void WinnersWindow::fitOptionalColumns() {
    for (auto [grid, model] : {std::pair{winnersGrid_, winnersModel_}, std::pair{countsGrid_, countsModel_}}) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString field = model->fieldOfColumn(c);
            if (field == kAbsentAtColumn.field || field == kAbsentCountColumn.field ||
                field == kDepartmentColumn.field) {
                // Optional columns are sized to their content after each load, since they can
                // appear after a grid was made.
                grid->resizeColumnToContents(c);
            }
        }
    }
}

QPushButton* WinnersWindow::makeButton(QAction* action, const QString& objectName, QWidget* parent) {
    QPushButton* button = makeButton(action->text(), objectName, parent);
    // A tooltip equal to the text adds nothing and is left off.
    button->setToolTip(action->toolTip() == action->text() ? QString() : action->toolTip());
    button->setEnabled(action->isEnabled());
    // The button follows the action's enabled state, and a click triggers the action. The action
    // stays the one place that enables and runs the command.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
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
            // Example: {a, b, c} sets a before b and b before c.
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
    // Focus goes to the first widget listed.
    if (widgets.size() > 0) {
        (*widgets.begin())->setFocus();
    }
}

void WinnersWindow::place(const QSize& clientSize) {
    // The window is sized first so that centring uses its final size.
    resize(clientSize);
    widgets::centreOnScreen(this);
}

}  // namespace reports
