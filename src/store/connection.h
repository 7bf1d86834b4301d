#pragma once

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class OperatorDesk;
}

namespace store {

class Statement;

// One encrypted database connection, set up from a connection string of name=value pairs:
//   Data Source="<folder>db.mdb";Password=<password>;Mode=Share Deny None
// It opens by itself at the first statement and stays open. A missing file is created with the schema;
// a file that is not one of our databases is refused and never touched.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static QString buildConnectionString(const QString& databasePath, const QString& password);

    const QString& connectionString() const { return connectionString_; }
    void setConnectionString(const QString& connectionString);
    QString databasePath() const;
    // Where the operator is told what opening the database repaired (foreign triggers removed).
    void setDesk(platform::OperatorDesk* desk) { desk_ = desk; }

    bool isOpen() const { return db_ != nullptr; }
    // True while an explicit transaction is running (the engine may end one by itself on a hard error).
    bool inTransaction() const;
    void open();  // throws DbError
    void close();

    sqlite3* handle();  // opens when needed

    // A prepared statement for the SQL text, reused between calls; reset and unbound.
    sqlite3_stmt* prepare(const QString& sql);

    void execute(const QString& sql);  // for fixed SQL without values

    // Differs from an earlier stamp whenever the database may have changed since: a write through this
    // connection, a commit by another one, or a reopening. Cheap enough to take before every roll step.
    struct ChangeStamp {
        quint64 opening = 0;
        int ownChanges = 0;
        int otherCommits = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();  // throws DbError

private:
    void openExisting(const QString& path);
    void createNew(const QString& path);
    void applyKeyAndCheck(const QString& path);
    void openHandle(const QString& path);
    bool openedWithRawKey(const QByteArray& head);  // the file's first bytes

    QString connectionString_;
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> prepared_;
    quint64 openings_ = 0;
    platform::OperatorDesk* desk_ = nullptr;
};

// Groups bulk writes into one commit. Rolls back unless commit() was called.
class Transaction {
public:
    // Immediate takes the write lock at once, so that what the transaction reads stays true until it commits
    // even with another program on the same file (it waits for that one's commit instead of failing later).
    enum class Kind { Deferred, Immediate };
    explicit Transaction(Connection& connection, Kind kind = Kind::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

// Reads one name=value pair of a connection string ("" when absent). Values may be double-quoted.
QString connectionStringValue(const QString& connectionString, const QString& name);

}  // namespace store
