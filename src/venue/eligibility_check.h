#pragma once

#include "venue/readiness_check.h"

namespace store {
class Connection;
}

namespace venue {

// Each level's eligible pool (the unwon candidates its rules let in) as one line with a level a detail row;
// a level that cannot fill its places left makes it a warning. Throws store::DbError.
void checkEligibility(store::Connection& connection, bool photoMode, ReadinessReport* report);

}  // namespace venue
