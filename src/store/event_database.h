#pragma once

#include "store/connection.h"
#include "store/query.h"

namespace store {

// Owns the one shared connection and the report query, which runs on a connection of its own.
class EventDatabase {
public:
    EventDatabase() = default;
    EventDatabase(const EventDatabase&) = delete;
    EventDatabase& operator=(const EventDatabase&) = delete;

    Connection connection;
    Query reportQuery;
};

}  // namespace store
