/*
 * Runs one SQL statement through SQLite and keeps its whole result in memory, to be read like a
 * cursor. stepAll prepares the Statement's SQL, binds its positional values, steps it and hands
 * each row to a callback. run uses that callback to copy the column names and values into
 * fieldNames_ and rows_. open and exec both close first, so earlier rows are always dropped, and
 * only open marks the query readable. The cursor and row readers, apart from fieldIndex, throw
 * DbError when that mark is missing.
 */
#include "store/query.h"

#include <sqlcipher/sqlite3.h>

#include "store/connection.h"
#include "store/db_error.h"

namespace store {

namespace {

// Maps a QVariant to a SQLite storage class: null to NULL, the integer kinds and Bool to a 64-bit
// integer (true becomes 1), Double to REAL, QByteArray to BLOB, and any other type to its QString
// form as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the bytes, so the local arrays may go out
// of scope.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray utf8 = value.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
        }
    }
    if (rc != SQLITE_OK) {
        throw DbError(QString::fromLatin1(sqlite3_errstr(rc)));
    }
}

// Converts a column by its storage type in the current row. An Int bound earlier comes back as a
// qlonglong, and NULL gives an invalid QVariant, which isNull reports as null. Text and blobs are
// copied with their byte count, so zero bytes inside them are kept.
QVariant columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, column));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                              sqlite3_column_bytes(stmt, column)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                       sqlite3_column_bytes(stmt, column)));
        default:
            return QVariant();
    }
}

}  // namespace

Query::Query(Connection* connection) : connection_(connection) {}

Query::~Query() = default;

// Destroys any connection made by setConnectionString; from here the query only borrows the given
// one.
void Query::setConnection(Connection* connection) {
    close();
    ownConnection_.reset();
    connection_ = connection;
}

// Reuses the connection already owned, if any, giving it the new string instead of making another.
void Query::setConnectionString(const QString& connectionString) {
    close();
    if (!ownConnection_) {
        ownConnection_ = std::make_unique<Connection>();
    }
    ownConnection_->setConnectionString(connectionString);
    connection_ = ownConnection_.get();
}

void Query::setStatement(const Statement& statement) {
    close();
    statement_ = statement;
}

// open_ is set only after run returns, so a failing statement leaves the query closed and its
// readers throwing.
void Query::open() {
    close();
    run(true);
    open_ = true;
    current_ = 0;
}

void Query::exec() {
    close();
    run(false);
}

namespace {

// Prepares, binds and steps a statement, handing every row to onRow; raises DbError on failure.
template <typename OnRow>
void stepAll(Connection& connection, const Statement& statement, OnRow&& onRow) {
    sqlite3_stmt* stmt = connection.prepare(statement.sql());
    const QVariantList& values = statement.values();
    // A Statement with two values for SQL holding three placeholders is refused here, before
    // anything is bound.
    if (values.size() != sqlite3_bind_parameter_count(stmt)) {
        throw DbError(QStringLiteral("语句的参数个数不对。"));
    }
    for (int i = 0; i < values.size(); ++i) {
        bindValue(stmt, i + 1, values.at(i));
    }
    int rc = SQLITE_ROW;
    // A throw from onRow resets the statement before passing on, so it is not left partway through
    // its rows.
    try {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            onRow(stmt);
        }
    } catch (...) {
        sqlite3_reset(stmt);
        throw;
    }
    if (rc != SQLITE_DONE) {
        // The message is taken from the connection before the reset, while it still describes the
        // failed step.
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection.handle()));
        sqlite3_reset(stmt);
        throw DbError(message);
    }
    sqlite3_reset(stmt);
}

}  // namespace

void Query::run(bool keepRows) {
    if (!connection_) {
        throw DbError(QStringLiteral("没有数据库连接。"));
    }
    QStringList names;
    QList<QVariantList> rows;
    stepAll(*connection_, statement_, [&](sqlite3_stmt* stmt) {
        // exec still steps every row, so the statement runs to its end; it just keeps nothing.
        if (!keepRows) {
            return;
        }
        const int columns = sqlite3_column_count(stmt);
        if (names.isEmpty()) {
            for (int c = 0; c < columns; ++c) {
                names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
            }
        }
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            row.append(columnValue(stmt, c));
        }
        rows.append(std::move(row));
    });
    if (keepRows && names.isEmpty()) {
        // No rows: the names still come from the prepared statement.
        sqlite3_stmt* stmt = connection_->prepare(statement_.sql());
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        }
    }
    sqlite3* db = connection_->handle();
    // These report the connection's most recent insert, update or delete, so after a plain select
    // they still hold an earlier write's values.
    rowsAffected_ = sqlite3_changes(db);
    lastInsertId_ = sqlite3_last_insert_rowid(db);
    fieldNames_ = std::move(names);
    rows_ = std::move(rows);
}

// Appends column 0 of each row as a 64-bit integer, with NULL read as 0; no names or other columns
// are kept.
QList<qint64> Query::integers(Connection& connection, const Statement& statement) {
    QList<qint64> values;
    stepAll(connection, statement,
            [&](sqlite3_stmt* stmt) { values.append(static_cast<qint64>(sqlite3_column_int64(stmt, 0))); });
    return values;
}

void Query::close() {
    open_ = false;
    rows_.clear();
    fieldNames_.clear();
    current_ = 0;
}

void Query::requireOpen() const {
    if (!open_) {
        throw DbError(closedMessage());
    }
}

int Query::recordCount() const {
    requireOpen();
    return static_cast<int>(rows_.size());
}

void Query::first() {
    requireOpen();
    current_ = 0;
}

void Query::next() {
    requireOpen();
    // current_ stops at rows_.size(), one past the last row, so extra next calls keep eof true.
    if (current_ < rows_.size()) {
        ++current_;
    }
}

bool Query::eof() const {
    requireOpen();
    return current_ >= rows_.size();
}

int Query::recNo() const {
    requireOpen();
    return current_;
}

const QStringList& Query::fieldNames() const {
    requireOpen();
    return fieldNames_;
}

// Does not check open_: a closed query has no names, so it returns -1. With duplicate names the
// first column wins; names ID, Name make fieldIndex("name") return 1.
int Query::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant Query::value(int column) const {
    requireOpen();
    // At eof, for example after next on the last row, there is no row, so this throws instead of
    // indexing past rows_.
    if (current_ >= rows_.size()) {
        throw DbError(QStringLiteral("没有当前记录。"));
    }
    const QVariantList& row = rows_.at(current_);
    if (column < 0 || column >= row.size()) {
        throw DbError(QStringLiteral("字段序号 %1 超出范围。").arg(column));
    }
    return row.at(column);
}

QVariant Query::value(const QString& name) const {
    requireOpen();
    const int column = fieldIndex(name);
    if (column < 0) {
        throw DbError(QStringLiteral("找不到字段 %1。").arg(name));
    }
    return value(column);
}

const QList<QVariantList>& Query::rows() const {
    requireOpen();
    return rows_;
}

QString Query::closedMessage() {
    return QStringLiteral("数据集已关闭，无法读取。");
}

}  // namespace store
