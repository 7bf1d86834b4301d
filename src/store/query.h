#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "store/statement.h"

namespace store {

class Connection;

// The query component: one statement, run on a connection, its rows read into memory.
// Reading a closed query raises DbError, as the callers of a failed open rely on.
class Query {
public:
    explicit Query(Connection* connection = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // The error reading a closed query raises.
    static QString closedMessage();

    void setConnection(Connection* connection);
    // Runs on a connection of its own, made from the given connection string.
    void setConnectionString(const QString& connectionString);
    Connection* connection() const { return connection_; }

    void setStatement(const Statement& statement);
    const Statement& statement() const { return statement_; }

    void open();  // a statement that returns rows; positions on the first row
    void exec();  // a statement that returns none; the query stays closed
    void close();
    bool isOpen() const { return open_; }

    int recordCount() const;
    void first();
    void next();
    bool eof() const;
    int recNo() const;  // 0-based current row

    const QStringList& fieldNames() const;
    int fieldIndex(const QString& name) const;  // -1 when absent; names match without regard to case
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    int asInt(int column) const { return value(column).toInt(); }
    int asInt(const QString& name) const { return value(name).toInt(); }
    QString asText(int column) const { return value(column).toString(); }
    QString asText(const QString& name) const { return value(name).toString(); }
    bool isNull(int column) const { return value(column).isNull(); }
    bool isNull(const QString& name) const { return value(name).isNull(); }

    const QList<QVariantList>& rows() const;

    // The first column of every row as integers, without keeping the rows: for long id lists.
    static QList<qint64> integers(Connection& connection, const Statement& statement);
    int rowsAffected() const { return rowsAffected_; }
    qint64 lastInsertId() const { return lastInsertId_; }

private:
    void requireOpen() const;
    void run(bool keepRows);

    Connection* connection_ = nullptr;
    std::unique_ptr<Connection> ownConnection_;
    Statement statement_;
    bool open_ = false;
    QStringList fieldNames_;
    QList<QVariantList> rows_;
    int current_ = 0;
    int rowsAffected_ = 0;
    qint64 lastInsertId_ = 0;
};

}  // namespace store
