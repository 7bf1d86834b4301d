#pragma once

#include <QIcon>

namespace widgets {

// The draw journal's icon: a ledger page with a chain link, for the record nobody can quietly rewrite.
QIcon journalIcon();

}  // namespace widgets
