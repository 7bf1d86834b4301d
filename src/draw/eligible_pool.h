#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/messages.h"
#include "store/connection.h"

namespace draw {

class CandidateSampler;

// The candidates who may win the level being drawn, by the level's rules (store/level_rules.h). A mode draw
// points its sampler here when a roll starts, and checks the candidates on screen again inside the stop's
// transaction: a rule changed since the roll (here or by another program) must not let a candidate it keeps
// out be recorded.
class EligiblePool {
public:
    EligiblePool(store::Connection& connection, bool textMode) : connection_(connection), textMode_(textMode) {}

    // Points the sampler at the level's candidates. Gives the operator's refusal when the rules leave nobody
    // and no preset is pending for the level (it would roll an empty stage); a database error is left to
    // the roll step, which shows it.
    std::optional<platform::Notice> select(const QString& level, CandidateSampler& sampler);
    // Whether the selected level had rules when selected: its pool is then not the mode's whole pool.
    bool restricted() const { return restricted_; }
    // Raises StopRefused when a rule keeps one of the rows out of the level now; store::DbError on failure.
    void checkStop(const QString& level, const QList<qint64>& ids);

private:
    store::Connection& connection_;
    bool textMode_;
    bool restricted_ = false;
};

}  // namespace draw
