#pragma once

#include <QDialog>
#include <QList>

#include "store/journal.h"

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace store {
class Connection;
struct ProgramValues;
}  // namespace store

namespace reports {

// The draw journal, "抽奖记录": every change of who wins, in order, filtered by level and kind, with a
// line that says whether the chain of entries is intact. Prints with a preview and exports as CSV. Reads
// only.
class JournalWindow : public QDialog {
    Q_OBJECT

public:
    JournalWindow(store::ProgramValues& values, store::Connection& connection, QWidget* parent = nullptr);

    const store::JournalCheck& check() const { return check_; }
    // The entries that pass the filters, in order.
    QList<store::JournalEntry> shownEntries() const;

    void print();
    int printGrid(QPrinter* printer) const;  // the pages printed
    // Asks where to save and writes the shown entries as CSV (UTF-8), which then opens.
    void exportCsv();
    // The CSV text of the entries: a title line, then one line per entry.
    static QByteArray csvText(const QList<store::JournalEntry>& entries);

private:
    void load(store::Connection& connection);
    void buildFilters(QWidget* bar);
    void fillGrid();

    QList<store::JournalEntry> entries_;
    store::JournalCheck check_;
    QComboBox* levelFilter_ = nullptr;
    QComboBox* kindFilter_ = nullptr;
    QLabel* chainStatus_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
};

}  // namespace reports
