#pragma once

#include <optional>

#include "store/db_error.h"

namespace testing {

// The DbError a step raises, so a test can read the boxes it carries for the catcher; none when it raises nothing.
template <typename Step>
std::optional<store::DbError> raisedDbError(Step step) {
    try {
        step();
    } catch (const store::DbError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace testing
