/*
 * Marks a winner absent or restores them, in the text table or the photo table as chosen at
 * construction. Each public call reads the row's current state and refuses with a notice when the
 * row is no longer a winner or is already in the asked-for state. A restore also checks the
 * level's quota. Only then is the operator asked, and the update and its journal entry are written
 * inside one savepoint. Every query goes through the one query_ object, opened and closed before
 * the next, and any DbError becomes a notice and a false return.
 */
#include "draw/winner_absence.h"

#include <QDateTime>

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/savepoint.h"
#include "store/statements.h"

namespace draw {

namespace {

namespace st = store::statements;
using platform::BoxStyle;
using platform::Notice;

// The notice that markAbsent and restore both give when readWinner finds no winner.
const QString kGone = QStringLiteral("该中奖者已经不在获奖名单中（可能已被删除或已初始化），没有做任何修改。");

// Wraps the level in the full-width quotes the messages use, so level A reads “A”.
QString levelName(const QString& level) {
    return QStringLiteral("“") + level + QStringLiteral("”");
}

}  // namespace

WinnerAbsence::WinnerAbsence(store::Connection& connection, bool textMode, platform::OperatorDesk& desk)
    : connection_(connection), textMode_(textMode), desk_(desk), query_(&connection) {}

// Column 0 is taken as the name, 1 as the level and 2 as the absence mark. A missing row or a null
// level leaves found false, so a row whose level was cleared is treated like a deleted one.
WinnerAbsence::Winner WinnerAbsence::readWinner(qint64 rowId) {
    query_.setStatement(textMode_ ? st::textWinnerState(rowId) : st::photoWinnerState(rowId));
    query_.open();
    Winner winner;
    if (!query_.eof() && !query_.isNull(1)) {
        winner = Winner{true, query_.asText(0), query_.asText(1), !query_.isNull(2)};
    }
    query_.close();
    return winner;
}

bool WinnerAbsence::quotaAllowsOneMore(const QString& level) {
    query_.setStatement(st::prizeLevelAmount(level));
    query_.open();
    // A missing level row, a null amount or an amount of zero or less means no limit. With an
    // amount of 3, two counted winners allow one more and three refuse.
    const qint64 amount = query_.eof() || query_.isNull(0) ? 0 : query_.value(0).toLongLong();
    query_.close();
    if (amount <= 0) {
        return true;  // no limit
    }
    query_.setStatement(textMode_ ? st::countTextWinners(level) : st::countPhotoWinners(level));
    query_.open();
    const qint64 won = query_.asInt(0);
    query_.close();
    return won < amount;
}

void WinnerAbsence::write(const store::Statement& statement, const Winner& winner, bool absent) {
    // Commit is reached only when both the update and the journal append return, so one cannot be
    // kept without the other.
    store::Savepoint savepoint(connection_);
    query_.setStatement(statement);
    query_.exec();
    store::Journal(connection_).appendAbsence(textMode_, winner.level, winner.name, absent);
    savepoint.commit();
}

bool WinnerAbsence::markAbsent(qint64 rowId) {
    try {
        const Winner winner = readWinner(rowId);
        if (!winner.found) {
            desk_.tell(Notice::plain(kGone));
            return false;
        }
        if (winner.absent) {
            desk_.tell(Notice::plain(winner.name + QStringLiteral("已经弃奖，不能再次弃奖。")));
            return false;
        }
        if (!desk_.confirm(Notice::question(
                BoxStyle::Plain, QStringLiteral("确定将") + levelName(winner.level) + QStringLiteral("的中奖者“") +
                                     winner.name + QStringLiteral("”记为弃奖吗？弃奖后该名额可以重新抽取。")))) {
            return false;
        }
        // Local time as text with second precision, in year-month-day hours:minutes:seconds order.
        const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        write(textMode_ ? st::markTextWinnerAbsent(rowId, winner.level, at)
                        : st::markPhotoWinnerAbsent(rowId, winner.level, at),
              winner, true);
        return true;
    } catch (const store::DbError& error) {
        desk_.tell(Notice::plain(error.message()));
        return false;
    }
}

bool WinnerAbsence::restore(qint64 rowId) {
    try {
        const Winner winner = readWinner(rowId);
        if (!winner.found) {
            desk_.tell(Notice::plain(kGone));
            return false;
        }
        if (!winner.absent) {
            desk_.tell(Notice::plain(winner.name + QStringLiteral("没有弃奖，无需恢复。")));
            return false;
        }
        // The quota is checked before the question, so the operator is never asked to confirm a
        // change that would then be refused.
        if (!quotaAllowsOneMore(winner.level)) {
            desk_.tell(Notice::plain(levelName(winner.level) +
                                     QStringLiteral("的已中奖人数已经达到设定的最大中奖人数，不能恢复“") + winner.name +
                                     QStringLiteral("”的中奖资格。如果要恢复，请先修改当前奖级的最大中奖人数！")));
            return false;
        }
        if (!desk_.confirm(Notice::question(BoxStyle::Plain, QStringLiteral("确定恢复“") + winner.name +
                                                                 QStringLiteral("”的") + levelName(winner.level) +
                                                                 QStringLiteral("中奖资格吗？")))) {
            return false;
        }
        write(textMode_ ? st::restoreTextWinner(rowId) : st::restorePhotoWinner(rowId), winner, false);
        return true;
    } catch (const store::DbError& error) {
        desk_.tell(Notice::plain(error.message()));
        return false;
    }
}

}  // namespace draw
