#pragma once

#include <QDialog>
#include <QList>
#include <initializer_list>

#include "platform/messages.h"
#include "reports/snapshot_model.h"
#include "store/query.h"
#include "store/statement.h"

class QAction;
class QPushButton;
class QTableView;

namespace store {
class EventDatabase;
struct ProgramValues;
}  // namespace store

namespace widgets {
class RecordNavigator;
}  // namespace widgets

namespace reports {

// The statements a winners window reads and prints, and the columns each of its grids shows.
struct WinnersLists {
    store::Statement winners;
    QList<ColumnSpec> winnersColumns;
    store::Statement counts;
    QList<ColumnSpec> countsColumns;
    // The printed list, with a remark column once somebody is absent and a department column once a winner
    // has one.
    store::Statement (*print)(bool withAbsences, bool withDepartments) = nullptr;
    QString printText;  // the print command's caption
    bool textMode = false;
    // Once somebody is absent: counts with the absent per level.
    store::Statement countsWithAbsences;
};

// The column that marks an absent winner ("弃奖" and the time), and the counts' column of absent winners; shown only
// once somebody is absent.
inline const ColumnSpec kAbsentAtColumn{QStringLiteral("absentAt"), QStringLiteral("备注"), 0};
inline const ColumnSpec kAbsentCountColumn{QStringLiteral("弃奖人数"), QStringLiteral("弃奖人数"), 11};
// A winner's department, shown only once some winner has one.
inline const ColumnSpec kDepartmentColumn{QStringLiteral("department"), QStringLiteral("部门"), 0};

// What the photo and text winners windows share: a skinned modal window over two snapshots taken when it
// opens (the winners and the number of winners per level), a grid for each, the navigator that moves
// the winners list, and the print command that hands a statement to the grid print window.
class WinnersWindow : public QDialog {
    Q_OBJECT

public:
    // Shows the print statement's rows in the grid print window, captioned "中奖名单".
    void print();

    QTableView* winnersGrid() const { return winnersGrid_; }
    QTableView* countsGrid() const { return countsGrid_; }

    // The current winner did not come forward / comes back after all; the lists are read again after a change.
    void markCurrentAbsent();
    void restoreCurrent();

    // What the printed list says above the winners: the event and the list, the date, and whether the draw
    // journal is intact with its last link, so a page can be checked against the journal later.
    QStringList printHeading() const;

protected:
    WinnersWindow(store::ProgramValues& values, store::EventDatabase& database, const WinnersLists& lists,
                  QWidget* parent);

    // A button of a window's button bar that runs an action.
    QPushButton* makeButton(QAction* action, const QString& objectName, QWidget* parent);
    QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent);
    // The keyboard's way through the window, which starts at the first of them.
    void setKeyboardOrder(std::initializer_list<QWidget*> widgets);
    // Sizes the window (its client area) and centres it on the screen.
    void place(const QSize& clientSize);
    // Reads the winners and counts again, keeping the current row.
    virtual void reloadLists();
    void readLists();
    void fitOptionalColumns();
    bool anyAbsent() const { return anyAbsent_; }
    bool anyDepartment() const { return anyDepartment_; }
    void updateAbsenceCommands();

    store::EventDatabase& database_;
    platform::MessageDesk desk_;  // absences ask and explain through the program's message boxes
    store::Query winnersQuery_;
    store::Query countsQuery_;
    SnapshotModel* winnersModel_ = nullptr;
    SnapshotModel* countsModel_ = nullptr;
    QTableView* winnersGrid_ = nullptr;
    QTableView* countsGrid_ = nullptr;
    widgets::RecordNavigator* navigator_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* absentAction_ = nullptr;
    QAction* restoreAction_ = nullptr;

private:
    qint64 currentRowId() const;  // 0 without a current winner

    QString eventName_;
    WinnersLists lists_;
    bool anyAbsent_ = false;
    bool anyDepartment_ = false;
};

}  // namespace reports
