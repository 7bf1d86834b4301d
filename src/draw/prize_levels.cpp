/*
 * Reads the event's prize levels, their pictures, winner counts and quotas through two reused
 * queries, levelsQuery_ and countQuery_. Every method closes the query it opened before returning,
 * and some close it first, so each call can set a new statement. Failures are handled per caller:
 * fillPrizeLevels and checkStop let store::DbError out, picturePath and placesLeft turn it into an
 * empty result, and countWinners and quotaRefusal tell the screen the database's notices.
 * checkStop repeats the level and quota tests inside a stop's transaction, after its writes.
 */
#include "draw/prize_levels.h"

#include <QDir>
#include <algorithm>

#include "draw/draw_screen.h"
#include "draw/stop_refused.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {
const QString kSystemError = QStringLiteral("系统错误！");
}

PrizeLevels::PrizeLevels(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values)
    : screen_(screen), values_(values), levelsQuery_(&connection), countQuery_(&connection) {}

QStringList PrizeLevels::fillPrizeLevels() {
    // Closing first lets the statement be replaced even when an earlier call left the query open.
    levelsQuery_.close();
    levelsQuery_.setStatement(store::statements::prizeLevels());
    levelsQuery_.open();
    QStringList names;
    for (const QVariantList& row : levelsQuery_.rows()) {
        names.append(row.at(0).toString());
    }
    levelsQuery_.close();
    return names;
}

QString PrizeLevels::picturePath(const QString& level) {
    try {
        countQuery_.close();
        countQuery_.setStatement(store::statements::levelPicture(level));
        countQuery_.open();
        // No row and a NULL value both give an empty string, which becomes an empty path.
        const QString stored = countQuery_.eof() || countQuery_.isNull(0) ? QString() : countQuery_.value(0).toString();
        countQuery_.close();
        // Stored relative to the event folder, so the folder can move with its pictures.
        return stored.isEmpty() ? QString() : QDir::cleanPath(QDir(values_.appPath).filePath(stored));
    } catch (const store::DbError&) {
        // Closing on failure keeps countQuery_ usable for the next call.
        countQuery_.close();
        return {};
    }
}

bool PrizeLevels::countWinners(const QString& level, int* count) {
    const store::Statement statement = values_.drawMode == store::DrawMode::Texts
                                           ? store::statements::countTextWinners(level)
                                           : store::statements::countPhotoWinners(level);
    // On failure *count is left as the caller set it and the notices go to the screen.
    if (const store::SqlResult counted = store::openSql(statement, countQuery_); !counted) {
        screen_.tellAll(counted.notices());
        return false;
    }
    *count = countQuery_.asInt(0);
    countQuery_.close();
    return true;
}

int PrizeLevels::winnerCount(const QString& level) {
    int count = 0;
    // A failed count reads as 0, the same as a level with no winners.
    return countWinners(level, &count) ? count : 0;
}

QString PrizeLevels::winnerCountText(const QString& level) {
    int count = 0;
    if (!countWinners(level, &count)) {
        return {};
    }
    // For example a level named A with 3 winners gives "A已中奖3人".
    return level + QStringLiteral("已中奖") + QString::number(count) + QStringLiteral("人");
}

std::optional<platform::Notice> PrizeLevels::quotaRefusal(const QString& level, int perDraw) {
    using platform::Notice;
    // The count is read first, on countQuery_; a failed count has already been told and gives 0
    // here, and the amount is then read on levelsQuery_.
    const int won = winnerCount(level);
    if (const store::SqlResult read = store::openSql(store::statements::prizeLevelAmount(level), levelsQuery_); !read) {
        screen_.tellAll(read.notices());
        return Notice::plain(kSystemError);
    }
    if (levelsQuery_.eof() || levelsQuery_.isNull(0)) {
        levelsQuery_.close();
        return std::nullopt;  // no limit
    }
    const qint64 amount = levelsQuery_.value(0).toLongLong();
    levelsQuery_.close();
    // A zero or negative amount means no limit as well.
    if (amount <= 0) {
        return std::nullopt;
    }
    // Worked example: amount 10 and won 10 refuse outright; won 8 with perDraw 3 gives 11 > 10 and
    // the refusal asks for 2; perDraw 2 gives 10 and passes.
    if (won >= amount) {
        return Notice::plain(
            level + QStringLiteral(
                        "的已中奖人数已经达到设定的最大中奖人数，不能再继续进行抽奖，如果要继续抽奖，请修改当前奖级的"
                        "最大中奖人数！"));
    }
    if (won + perDraw <= amount) {
        return std::nullopt;
    }
    return Notice::plain(level + QStringLiteral("的已中奖人数为：") + QString::number(won) +
                         QStringLiteral("，设定的最大中奖人数为：") + QString::number(amount) +
                         QStringLiteral("，当前准备抽奖人数为：") + QString::number(perDraw) +
                         QStringLiteral("，超过了最大中奖人数，请修改当前抽奖人数为：") +
                         QString::number(amount - won) + QStringLiteral("！"));
}

void PrizeLevels::checkStop(const QString& level) {
    // The row carries two booleans: whether this level exists and whether the event has any level
    // at all.
    store::openSqlOrThrow(store::statements::levelKnown(level), levelsQuery_);
    const bool known = levelsQuery_.value(0).toBool();
    const bool anyLevel = levelsQuery_.value(1).toBool();
    levelsQuery_.close();
    if (!known && anyLevel) {  // an event without levels records whatever level it is given
        throw StopRefused(
            QStringLiteral("奖级“%1”已经不存在（可能刚被修改），本次抽奖没有记录。请重新选择奖级后再抽奖！")
                .arg(level));
    }
    store::openSqlOrThrow(store::statements::prizeLevelAmount(level), levelsQuery_);
    // A missing or NULL amount counts as 0, which skips the quota test.
    const qint64 amount = levelsQuery_.eof() || levelsQuery_.isNull(0) ? 0 : levelsQuery_.value(0).toLongLong();
    levelsQuery_.close();
    if (amount <= 0) {
        return;
    }
    // This count runs after the stop's writes and so includes the winners just recorded, which is
    // why only won > amount is refused and won == amount passes.
    store::openSqlOrThrow(values_.drawMode == store::DrawMode::Texts ? store::statements::countTextWinners(level)
                                                                     : store::statements::countPhotoWinners(level),
                          countQuery_);
    const qint64 won = countQuery_.value(0).toLongLong();
    countQuery_.close();
    if (won > amount) {
        throw StopRefused(level +
                          QStringLiteral("的中奖人数将超过设定的最大中奖人数%"
                                         "1人（可能别处刚抽过这个奖级），本次抽奖没有记录。请确认人数后重新抽奖！")
                              .arg(amount));
    }
}

std::optional<int> PrizeLevels::placesLeft(const QString& level) {
    try {
        countQuery_.close();
        countQuery_.setStatement(store::statements::prizeLevelAmount(level));
        countQuery_.open();
        const qint64 amount = countQuery_.eof() || countQuery_.isNull(0) ? 0 : countQuery_.value(0).toLongLong();
        countQuery_.close();
        if (amount <= 0) {
            return std::nullopt;
        }
        countQuery_.setStatement(values_.drawMode == store::DrawMode::Texts
                                     ? store::statements::countTextWinners(level)
                                     : store::statements::countPhotoWinners(level));
        countQuery_.open();
        const int won = countQuery_.asInt(0);
        countQuery_.close();
        // Clamped at 0 when the level is already over its quota, e.g. amount 5 with 7 winners
        // gives 0.
        return static_cast<int>(std::max<qint64>(0, amount - won));
    } catch (const store::DbError&) {
        countQuery_.close();
        return std::nullopt;
    }
}

}  // namespace draw
