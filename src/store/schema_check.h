#pragma once

#include <QStringList>

namespace store {

class Connection;

// Keeps an event's database to our own schema when it is opened. A trigger, view or index that our schema does
// not have, or whose definition differs from ours, could change what a stop records or what the lists show
// (anyone with the file and the key can plant one): it is removed, and ours is made again. A database that
// lacks our tables, or holds tables we do not know, is refused with a DbError in words the operator
// understands. Returns the names removed. Throws DbError.
QStringList enforceOurSchema(Connection& connection);

// The message for the operator about what enforceOurSchema removed.
QString removedObjectsMessage(const QStringList& removed);

}  // namespace store
