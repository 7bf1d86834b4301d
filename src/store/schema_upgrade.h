#pragma once

namespace store {

class Connection;

// Brings a database made by an earlier version up to date when it is opened: adds the draw journal and the
// tables of absent winners. Existing tables and rows stay exactly as they are. Throws DbError.
void upgradeSchema(Connection& connection);

}  // namespace store
