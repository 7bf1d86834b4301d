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

class DrawScreen;

// The prize levels of the event (rows of jxmc), their winner counts and the quota test before a roll. A count or
// quota that cannot be read is told through the screen in the database's words.
class PrizeLevels {
public:
    PrizeLevels(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values);

    // The level names in prize order (the grand prize first, as set in the level editor; levels without a
    // rank in stored order); raises store::DbError when they cannot be read.
    QStringList fillPrizeLevels();
    // The full path of the level's picture chosen in the level editor; empty when it has none or it cannot be
    // read (nothing is shown: the picture only decorates).
    QString picturePath(const QString& level);

    // Winners of the level in the current draw mode; 0 (the database's error told) when counting fails.
    int winnerCount(const QString& level);
    // "<level>已中奖<n>人", or empty when counting fails.
    QString winnerCountText(const QString& level);
    // Why the level may not take perDraw more winners, in the words the operator sees; none when it may. When the
    // numbers cannot be read, the database's words are told first and the refusal is "系统错误！".
    std::optional<platform::Notice> quotaRefusal(const QString& level, int perDraw);
    // How many more winners the level may take, for the stage's banner; none when it has no limit or the
    // numbers cannot be read (the banner then names the level only, and nothing is shown to the operator).
    std::optional<int> placesLeft(const QString& level);
    // Inside a stop's transaction, after its writes, whatever the screen showed: the level is still one of the
    // event's (or the event has none) and its winners are within its quota. Raises StopRefused when not, and
    // store::DbError when the numbers cannot be read.
    void checkStop(const QString& level);

private:
    bool countWinners(const QString& level, int* count);

    DrawScreen& screen_;
    const store::ProgramValues& values_;
    store::Query levelsQuery_;
    store::Query countQuery_;
};

}  // namespace draw
