#include "store/savepoint.h"

#include "store/connection.h"
#include "store/db_error.h"

namespace store {

// Nested savepoints may share a name: the engine releases and rolls back to the innermost one.
Savepoint::Savepoint(Connection& connection) : connection_(connection), name_(QStringLiteral("change")) {
    connection_.execute(QStringLiteral("savepoint ") + name_);
}

Savepoint::~Savepoint() {
    if (done_) {
        return;
    }
    try {
        connection_.execute(QStringLiteral("rollback to ") + name_);
        connection_.execute(QStringLiteral("release ") + name_);
    } catch (const DbError&) {
        // The engine may have rolled the whole transaction back on its own already.
    }
}

void Savepoint::commit() {
    connection_.execute(QStringLiteral("release ") + name_);
    done_ = true;
}

}  // namespace store
