#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/messages.h"
#include "store/query.h"

namespace store {
class Connection;
struct ProgramValues;
}  // namespace store

namespace draw {

// The prize levels of the event (rows of jxmc), their winner counts and the quota test before a roll.
class PrizeLevels {
public:
    PrizeLevels(store::Connection& connection, const store::ProgramValues& values);

    // The level names in stored order; raises store::DbError when they cannot be read.
    QStringList fillPrizeLevels();

    // Winners of the level in the current draw mode; 0 (after the runner's messages) when counting fails.
    int winnerCount(const QString& level);
    // "<level>已中奖<n>人", or empty when counting fails.
    QString winnerCountText(const QString& level);
    // Why the level may not take perDraw more winners, in the words the operator sees; none when it may.
    std::optional<platform::Notice> quotaRefusal(const QString& level, int perDraw);
    // How many more winners the level may take, for the stage's banner; none when it has no limit or the
    // numbers cannot be read (the banner then names the level only, and nothing is shown to the operator).
    std::optional<int> placesLeft(const QString& level);

private:
    bool countWinners(const QString& level, int* count);

    const store::ProgramValues& values_;
    store::Query levelsQuery_;
    store::Query countQuery_;
};

}  // namespace draw
