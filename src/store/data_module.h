#pragma once

#include "store/connection.h"
#include "store/query.h"

namespace store {

// Owns the one shared connection and the report query, which runs on a connection of its own.
class TDataModule2 {
public:
    TDataModule2() = default;
    TDataModule2(const TDataModule2&) = delete;
    TDataModule2& operator=(const TDataModule2&) = delete;

    Connection ADOConnection1;
    Query ADOQueryForExcelReport;
};

}  // namespace store
