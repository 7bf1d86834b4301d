#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "store/query.h"
#include "store/statements.h"

namespace store {
class Connection;
}

namespace options {

// One column a grid shows. The field is one of store::statements::gridFields() of the model's table.
struct GridColumn {
    enum class Kind { Text, Integer };

    QString field;
    QString title;
    int displayWidth = 10;  // in average characters, as the grid sizes its columns
    Kind kind = Kind::Text;
    bool readOnly = false;
};

// An editable table the way a data-aware grid works with it: the rows of one table, a current row, and at
// most one pending change at a time (an edited or a new row) that goes to the database only when it is
// posted. Moving to another row posts a pending change first; a new row nobody typed into is dropped
// instead. A change the database refuses shows the database's message and stays pending.
class TableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    TableModel(store::Connection& connection, store::statements::GridTable table, QList<GridColumn> columns,
               QObject* parent = nullptr);

    // The dataset.
    bool open();   // a database error is shown and the model stays closed
    void close();  // a pending change is dropped
    bool isOpen() const { return state_ != State::Inactive; }
    bool reopen() {
        close();
        return open();
    }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    bool isModified() const { return modified_; }
    int currentRow() const { return current_; }
    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // Moving. Each posts a pending change first and returns false (not moving) when that fails.
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool prior() { return setCurrentRow(current_ - 1); }
    bool next() { return setCurrentRow(current_ + 1); }
    bool last() { return setCurrentRow(recordCount() - 1); }

    // Editing.
    bool insert();  // a new row before the current one
    bool append();  // a new row at the end
    bool edit();    // on an empty table this inserts
    bool post();
    void cancel();
    // Asks first when ask is true; deleting a row that is still being inserted just drops it.
    bool deleteCurrent(bool ask = true);
    bool refresh();            // posts first, then reads the table again and keeps the current row
    bool savePendingChange();  // posts a pending change, or drops an untouched new row

    // Values by field name (any field of the table, shown or not); the pending change where there is one.
    QVariant fieldValue(int row, const QString& field) const;
    QVariant currentValue(const QString& field) const { return fieldValue(current_, field); }
    qint64 rowId(int row) const;
    // Sets a field of the current row, starting an edit when needed. False when refused (see setData).
    bool setCurrentValue(const QString& field, const QVariant& value);

    const QList<GridColumn>& columns() const { return columns_; }
    store::statements::GridTable table() const { return table_; }

    // Model interface.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString deleteQuestion();

    // Called inside each row write's own transaction, with the row's fields before (empty for a new row)
    // and after (empty for a deletion); a store::DbError it throws undoes the write. The photo and text
    // lists journal their winners' rows this way from the start.
    using WriteJournal = std::function<void(const QVariantMap& before, const QVariantMap& after)>;
    void setWriteJournal(WriteJournal journal) { writeJournal_ = std::move(journal); }

Q_SIGNALS:
    void stateChanged();
    void currentRowChanged(int row);  // also after the rows were read again
    // Emitted before a pending change is saved, so that a grid can hand over what is still in its editor.
    void aboutToSave();
    void posted(int row);
    void aboutToDelete(int row);
    void deleted();

private:
    struct Row {
        qint64 rowId = 0;
        QVariantList values;  // one per gridFields()
    };

    int fieldIndex(const QString& field) const;
    const QVariantList& rowValues(int row) const;  // reads the row's page when it has not been read
    bool startNew(int position);
    bool setField(int row, int fieldIndex, const QVariant& value);
    bool readRows();
    // Replaces the rows wholesale: views reset around change, and the state and position are announced after.
    void resetRows(const std::function<void()>& change);
    QVariantMap fieldMap(const QVariantList& values) const;
    bool reloadRow(int row, qint64 rowId);
    void setState(State state);
    void setCurrent(int row);
    void removeCurrentRow();
    void showError(const QString& message) const;
    void indicatorChanged();

    store::Connection& connection_;
    store::statements::GridTable table_;
    QStringList fields_;
    QList<GridColumn> columns_;
    QList<int> columnFields_;  // column -> index into fields_
    mutable store::Query query_;
    WriteJournal writeJournal_;

    static constexpr int kPageSize = 200;
    mutable QList<Row> rows_;  // values empty until read
    int current_ = -1;
    State state_ = State::Inactive;
    QVariantList buffer_;  // the pending values of the current row
    QList<bool> changed_;  // per field: assigned since the change began
    bool modified_ = false;
    int rowBeforeInsert_ = -1;
    int changing_ = 0;  // inside a change of the rows: views may react, but nothing may start another
};

}  // namespace options
