/*
 * Backs a data-aware grid with one database table. readRows() loads only row ids, and rowValues()
 * fetches field values in pages when a row is first shown. A single pending change lives in
 * buffer_ and changed_ until post() writes it inside a savepoint or cancel() drops it. open()
 * moves from Inactive to Browse; edit() or setField() enter Edit, and startNew() enters Insert.
 * Each move of the current row goes through setCurrentRow(), which posts or drops the pending
 * change first. changing_ counts row changes in progress, so calls that views make during a reset,
 * insert or removal are refused.
 */
#include "options/table_model.h"

#include <QHash>
#include <QScopedValueRollback>
#include <stdexcept>

#include "platform/messages.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/query_runner.h"
#include "store/savepoint.h"

namespace options {

namespace st = store::statements;

TableModel::TableModel(store::Connection& connection, st::GridTable table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      connection_(connection),
      table_(table),
      fields_(st::gridFields(table)),
      columns_(std::move(columns)),
      query_(&connection) {
    // Each shown column is mapped to its index in fields_; a column naming a field the table lacks
    // throws, so columnFields_ holds only valid indexes.
    for (const GridColumn& column : std::as_const(columns_)) {
        const int index = fieldIndex(column.field);
        if (index < 0) {
            throw std::invalid_argument("grid column is not a field of its table");
        }
        columnFields_.append(index);
    }
    // A winner renamed or deleted in either list is journaled with the write, so that the journal check
    // knows where the winner went.
    if (table == st::GridTable::Photos || table == st::GridTable::Texts) {
        // The lambda records whether the table is Texts and passes that on; the journal is written
        // on the model's own connection, inside the savepoint that post() or deleteCurrent()
        // opens. setWriteJournal() can replace it.
        writeJournal_ = [this, text = table == st::GridTable::Texts](const QVariantMap& before,
                                                                     const QVariantMap& after) {
            store::Journal(connection_).appendListRowWrite(text, before, after);
        };
    }
}

QString TableModel::deleteQuestion() {
    return QStringLiteral("删除记录吗？");
}

int TableModel::fieldIndex(const QString& field) const {
    return static_cast<int>(fields_.indexOf(field));
}

void TableModel::showError(const QString& message) const {
    platform::Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Error, message);
}

bool TableModel::readRows() {
    // Only the row ids are read now; the values follow a page at a time as the grid shows the rows, so that
    // a pool of a million entries opens quickly and lightly.
    if (const store::SqlResult read = store::openSql(st::gridRowIds(table_), query_); !read) {
        platform::Messages::showAll(read.notices());
        return false;
    }
    QList<Row> rows;
    // The first value of each result row is taken as the row id; every Row starts with empty
    // values, to be paged in later.
    rows.reserve(query_.recordCount());
    for (const QVariantList& values : query_.rows()) {
        rows.append(Row{values.first().toLongLong(), {}});
    }
    // rows_ is replaced only after a successful read; a failed read leaves the old rows untouched.
    query_.close();
    rows_ = std::move(rows);
    return true;
}

const QVariantList& TableModel::rowValues(int row) const {
    // A const method that fills the mutable cache; the reference it returns stays valid only until
    // rows_ is next changed.
    Row& wanted = rows_[row];
    if (wanted.values.isEmpty()) {
        // This row and the unread ones after it, in one statement.
        QList<qint64> ids;
        QHash<qint64, int> where;
        // Collects up to kPageSize unread rows, starting at the asked row and skipping ones
        // already read. Example: with 1000 unread rows, a first look at row 150 fetches rows 150
        // to 349 in one statement.
        for (int r = row; r < recordCount() && ids.size() < kPageSize; ++r) {
            if (rows_.at(r).values.isEmpty()) {
                ids.append(rows_.at(r).rowId);
                where.insert(rows_.at(r).rowId, r);
            }
        }
        // A separate query, so query_ is left untouched by a read made while painting.
        store::Query page(&connection_);
        try {
            page.setStatement(st::gridRowsByIds(table_, ids));
            page.open();
            for (const QVariantList& values : page.rows()) {
                // Result rows are matched back by their leading id and keep the values after it;
                // ids the database did not return stay empty here.
                if (const auto it = where.constFind(values.first().toLongLong()); it != where.cend()) {
                    rows_[*it].values = values.mid(1);
                }
            }
        } catch (const store::DbError&) {
            // Shown empty; the table is read again on the next refresh.
        }
        for (int r : std::as_const(where)) {
            if (rows_.at(r).values.isEmpty()) {
                // Filling nulls sized to fields_ keeps at(f) in range and stops the row from being
                // asked for again until the table is reread.
                rows_[r].values = QVariantList(fields_.size());  // gone meanwhile, or unreadable
            }
        }
    }
    return wanted.values;
}

bool TableModel::open() {
    if (isOpen()) {
        return true;
    }
    bool ok = false;
    // The current row becomes the first row, or -1 when the table is empty or the read failed; all
    // of this happens inside the model reset.
    resetRows([this, &ok] {
        ok = readRows();
        current_ = ok && !rows_.isEmpty() ? 0 : -1;
        state_ = ok ? State::Browse : State::Inactive;
    });
    return ok;
}

void TableModel::resetRows(const std::function<void()>& change) {
    beginResetModel();
    {
        // The rollback restores changing_ when the scope ends, even if change throws.
        const QScopedValueRollback busy(changing_, changing_ + 1);
        change();
    }
    endResetModel();
    // Announced only after endResetModel, so listeners already see the new rows.
    Q_EMIT stateChanged();
    Q_EMIT currentRowChanged(current_);
}

void TableModel::close() {
    if (!isOpen()) {
        return;
    }
    resetRows([this] {
        rows_.clear();
        buffer_.clear();
        changed_.clear();
        modified_ = false;
        current_ = -1;
        state_ = State::Inactive;
    });
}

void TableModel::setState(State state) {
    if (state_ != state) {
        state_ = state;
        // The row indicator depends on the state, so the vertical header is repainted.
        indicatorChanged();
        Q_EMIT stateChanged();
    }
}

void TableModel::indicatorChanged() {
    if (!rows_.isEmpty()) {
        // The whole vertical header is marked, since both the old and the new current row change
        // their marker.
        Q_EMIT headerDataChanged(Qt::Vertical, 0, recordCount() - 1);
    }
}

void TableModel::setCurrent(int row) {
    if (row != current_) {
        current_ = row;
        indicatorChanged();
        Q_EMIT currentRowChanged(current_);
        Q_EMIT stateChanged();  // the navigator's first/last buttons follow the position
    }
}

bool TableModel::savePendingChange() {
    if (!isEditing()) {
        return true;
    }
    // A grid may hand over its editor's text here, which can set modified_; only after that is
    // modified_ checked, and an untouched edit or new row is cancelled.
    Q_EMIT aboutToSave();
    if (!modified_) {
        cancel();
        return true;
    }
    return post();
}

bool TableModel::setCurrentRow(int row) {
    // Refused while closed, on an empty table, or during a row change.
    if (!isOpen() || rows_.isEmpty() || changing_ > 0) {
        return false;
    }
    row = std::clamp(row, 0, recordCount() - 1);
    if (row == current_) {
        return true;
    }
    if (state_ == State::Insert) {
        Q_EMIT aboutToSave();
        if (!modified_) {
            // The untouched new row goes away; rows after it move up by one.
            const int dropped = current_;
            removeCurrentRow();
            if (row > dropped) {
                --row;
            }
            setCurrent(std::clamp(row, 0, recordCount() - 1));
            // False only when dropping the new row left the table empty.
            return !rows_.isEmpty();
        }
    }
    if (!savePendingChange()) {
        return false;
    }
    setCurrent(row);
    return true;
}

bool TableModel::startNew(int position) {
    if (!isOpen() || changing_ > 0 || !savePendingChange()) {
        return false;
    }
    // Clamped to 0..recordCount(); recordCount() appends after the last row.
    position = std::clamp(position, 0, recordCount());
    // Kept so cancel() can go back to the row that was current.
    rowBeforeInsert_ = current_;
    beginInsertRows(QModelIndex(), position, position);
    {
        const QScopedValueRollback busy(changing_, changing_ + 1);
        // The placeholder has row id 0 and one null per field until it is posted.
        rows_.insert(position, Row{0, QVariantList(fields_.size())});
    }
    endInsertRows();
    buffer_ = QVariantList(fields_.size());
    changed_ = QList<bool>(fields_.size(), false);
    modified_ = false;
    current_ = -1;  // so that setCurrent announces the new position
    state_ = State::Insert;
    setCurrent(position);
    indicatorChanged();
    Q_EMIT stateChanged();
    return true;
}

bool TableModel::insert() {
    return startNew(current_ < 0 ? 0 : current_);
}

bool TableModel::append() {
    return startNew(recordCount());
}

bool TableModel::edit() {
    if (!isOpen()) {
        return false;
    }
    if (isEditing()) {
        return true;
    }
    if (rows_.isEmpty()) {
        return insert();
    }
    // The buffer starts as a copy of the row's stored values, paged in first if needed.
    buffer_ = rowValues(current_);
    changed_ = QList<bool>(fields_.size(), false);
    modified_ = false;
    setState(State::Edit);
    return true;
}

void TableModel::removeCurrentRow() {
    const int row = current_;
    beginRemoveRows(QModelIndex(), row, row);
    {
        const QScopedValueRollback busy(changing_, changing_ + 1);
        // The pending values must not show in the row that moves into this place.
        buffer_.clear();
        changed_.clear();
        modified_ = false;
        state_ = State::Browse;
        // -2 matches no row and not -1 either, so the caller's setCurrent always announces, even
        // when the table is now empty.
        current_ = -2;  // the caller sets the new current row, which announces it
        rows_.removeAt(row);
    }
    endRemoveRows();
}

void TableModel::cancel() {
    if (changing_ > 0) {
        return;
    }
    if (state_ == State::Insert) {
        removeCurrentRow();
        // Back to the row that was current before: with the new row gone it is where it was.
        setCurrent(rows_.isEmpty() ? -1 : std::clamp(rowBeforeInsert_, 0, recordCount() - 1));
        indicatorChanged();
        return;
    }
    if (state_ == State::Edit) {
        buffer_.clear();
        changed_.clear();
        modified_ = false;
        setState(State::Browse);
        // Views were showing buffer_ values, so the row is repainted from the stored values.
        Q_EMIT dataChanged(index(current_, 0), index(current_, columnCount() - 1));
    }
}

bool TableModel::post() {
    if (!isEditing()) {
        return true;
    }
    if (changing_ > 0) {
        return false;
    }
    Q_EMIT aboutToSave();
    QStringList fields;
    QVariantList values;
    // Only fields assigned since the change began are written; a new row with none assigned is
    // still inserted, with the database's defaults.
    for (int i = 0; i < fields_.size(); ++i) {
        if (changed_.at(i)) {
            fields.append(fields_.at(i));
            values.append(buffer_.at(i));
        }
    }
    if (state_ == State::Edit && fields.isEmpty()) {
        cancel();
        return true;
    }
    qint64 id = 0;
    try {
        // On a DbError the message is shown and buffer_, changed_ and the state are kept, so the
        // change stays pending for another post or a cancel.
        store::Savepoint savepoint(connection_);
        if (state_ == State::Insert) {
            query_.setStatement(st::gridInsert(table_, fields, values));
            query_.exec();
            id = query_.lastInsertId();
        } else {
            id = rows_.at(current_).rowId;
            query_.setStatement(st::gridUpdate(table_, fields, values, id));
            query_.exec();
            // Zero affected rows means no row with that id is left; the change stays pending.
            if (query_.rowsAffected() == 0) {
                showError(QStringLiteral("找不到要保存的记录，它可能已被删除。请取消修改后刷新。"));
                return false;
            }
        }
        if (writeJournal_) {
            // Before comes from the cached row values, which edit() read in when it filled the
            // buffer; after comes from the buffer.
            writeJournal_(state_ == State::Insert ? QVariantMap() : fieldMap(rows_.at(current_).values),
                          fieldMap(buffer_));
        }
        savepoint.commit();
    } catch (const store::DbError& error) {
        showError(error.message());
        return false;
    }
    const int row = current_;
    rows_[row].rowId = id;
    rows_[row].values = buffer_;
    // Rereads by id to pick up values the database supplied; if that fails, the buffer's values
    // stay in the cache.
    reloadRow(row, id);  // defaults and values the database put in
    buffer_.clear();
    changed_.clear();
    modified_ = false;
    setState(State::Browse);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT posted(row);
    return true;
}

QVariantMap TableModel::fieldMap(const QVariantList& values) const {
    QVariantMap map;
    // Fields and values are paired by position, stopping at the shorter list.
    for (int i = 0; i < fields_.size() && i < values.size(); ++i) {
        map.insert(fields_.at(i), values.at(i));
    }
    return map;
}

bool TableModel::reloadRow(int row, qint64 rowId) {
    try {
        query_.setStatement(st::gridRow(table_, rowId));
        query_.open();
        // Only a result of exactly one row replaces the cached values.
        if (query_.recordCount() == 1) {
            rows_[row].values = query_.rows().first().mid(1);
        }
        query_.close();
        return true;
    } catch (const store::DbError&) {
        query_.close();
        return false;  // the saved values stand in for what the database holds
    }
}

bool TableModel::deleteCurrent(bool ask) {
    if (!isOpen() || current_ < 0 || changing_ > 0) {
        return false;
    }
    if (ask && !platform::Messages::askYesNo(platform::BoxStyle::Skinned, deleteQuestion())) {
        return false;
    }
    // A row not yet posted has nothing in the database, so it is only dropped.
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    const int row = current_;
    // Sent before the database write, while the row is still in the model.
    Q_EMIT aboutToDelete(row);
    try {
        store::Savepoint savepoint(connection_);
        query_.setStatement(st::gridDelete(table_, rows_.at(row).rowId));
        query_.exec();
        if (writeJournal_) {
            writeJournal_(fieldMap(rows_.at(row).values), QVariantMap());
        }
        savepoint.commit();
    } catch (const store::DbError& error) {
        showError(error.message());
        return false;
    }
    removeCurrentRow();
    // The same index now holds the following row, or the new last row when the deleted row was
    // last. Example: deleting index 4 of 5 rows leaves 4 rows and makes row 3 current.
    setCurrent(rows_.isEmpty() ? -1 : std::min(row, recordCount() - 1));
    indicatorChanged();
    Q_EMIT deleted();
    return true;
}

bool TableModel::refresh() {
    if (!isOpen() || changing_ > 0 || !savePendingChange()) {
        return false;
    }
    // The current row is found again by its id after the reread; when it is gone, its old index
    // clamped to the new count is used.
    const qint64 id = current_ >= 0 ? rows_.at(current_).rowId : 0;
    bool ok = false;
    resetRows([this, id, &ok] {
        ok = readRows();
        int row = -1;
        for (int i = 0; i < recordCount(); ++i) {
            if (rows_.at(i).rowId == id) {
                row = i;
                break;
            }
        }
        if (row < 0 && !rows_.isEmpty()) {
            row = std::clamp(current_, 0, recordCount() - 1);
        }
        current_ = row;
        // A failed read leaves the model closed and empty.
        if (!ok) {
            rows_.clear();
            current_ = -1;
            state_ = State::Inactive;
        }
    });
    return ok;
}

qint64 TableModel::rowId(int row) const {
    return row >= 0 && row < recordCount() ? rows_.at(row).rowId : 0;
}

QVariant TableModel::fieldValue(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= recordCount()) {
        return {};
    }
    // The current row shows its pending values while it is being edited.
    if (row == current_ && isEditing()) {
        return buffer_.at(f);
    }
    return rowValues(row).at(f);
}

bool TableModel::setField(int row, int f, const QVariant& value) {
    // Moving first posts or drops another row's pending change; if that fails, nothing is set.
    if (row != current_ && !setCurrentRow(row)) {
        return false;
    }
    if (!isEditing() && !edit()) {
        return false;
    }
    buffer_[f] = value;
    changed_[f] = true;
    modified_ = true;
    // dataChanged is sent only when the field is shown in a column.
    const int column = static_cast<int>(columnFields_.indexOf(f));
    if (column >= 0) {
        Q_EMIT dataChanged(index(current_, column), index(current_, column));
    }
    return true;
}

bool TableModel::setCurrentValue(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    // Needs a current row; an unknown field name is refused.
    return f >= 0 && current_ >= 0 && setField(current_, f, value);
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : recordCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const GridColumn& column = columns_.at(index.column());
    const int f = columnFields_.at(index.column());
    // Reading through rowValues() pages values in as the view paints rows.
    const QVariant value = index.row() == current_ && isEditing() ? buffer_.at(f) : rowValues(index.row()).at(f);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Editors get text; an integer column is checked when the text comes back.
            return value.isNull() ? QString() : value.toString();
        case Qt::TextAlignmentRole:
            return column.kind == GridColumn::Kind::Integer ? QVariant(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                                                            : QVariant(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    const GridColumn& column = columns_.at(index.column());
    if (column.readOnly) {
        return false;
    }
    QVariant stored;
    if (column.kind == GridColumn::Kind::Integer) {
        // Empty text stores a null; text that is not a whole number is refused with a message and
        // changes nothing.
        const QString text = value.toString().trimmed();
        if (!text.isEmpty()) {
            bool ok = false;
            const qlonglong number = text.toLongLong(&ok);
            if (!ok) {
                showError(QStringLiteral("“%1”不是有效的整数。").arg(text));
                return false;
            }
            stored = number;
        }
    } else {
        stored = value.toString();
    }
    const int f = columnFields_.at(index.column());
    // The same value already pending for this field sends no signal and starts nothing.
    if (index.row() == current_ && isEditing() && buffer_.at(f) == stored && changed_.at(f)) {
        return true;
    }
    if (index.row() == current_ && !isEditing() && rowValues(current_).at(f) == stored) {
        return true;  // leaving an editor unchanged starts no edit
    }
    return setField(index.row(), f, stored);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (!columns_.at(index.column()).readOnly) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// Horizontal sections give column titles; vertical sections carry the row marker.
QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return columns_.at(section).title;
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        return {};
    }
    if (role == Qt::DisplayRole) {
        // The row indicator: the current row, and whether it is being edited or is new.
        if (section != current_) {
            return QString();
        }
        switch (state_) {
            case State::Edit:
                return QStringLiteral("✎");
            case State::Insert:
                return QStringLiteral("✱");
            default:
                return QStringLiteral("▶");
        }
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant(Qt::Alignment(Qt::AlignCenter));
    }
    return {};
}

}  // namespace options
