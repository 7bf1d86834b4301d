#pragma once

namespace store {

class Connection;

// Creates the tables, the text candidates' view and the indexes in an empty database.
void createSchema(Connection& connection);

}  // namespace store
