#pragma once

#include <QString>

namespace store {

class Connection;

// Makes a change and its journal entry one unit. Unlike Transaction it nests: inside a running transaction
// it becomes part of it, outside one it is a transaction of its own. Rolls back unless commit() was called.
class Savepoint {
public:
    explicit Savepoint(Connection& connection);  // throws DbError
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void commit();  // throws DbError

private:
    Connection& connection_;
    QString name_;
    bool done_ = false;
};

}  // namespace store
