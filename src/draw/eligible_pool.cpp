#include "draw/eligible_pool.h"

#include "draw/candidate_sampler.h"
#include "draw/stop_refused.h"
#include "store/db_error.h"
#include "store/level_rules.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace el = store::eligibility;

std::optional<platform::Notice> EligiblePool::select(const QString& level, CandidateSampler& sampler) {
    sampler.setIdsStatement(el::eligibleIds(textMode_, level));
    try {
        restricted_ = store::Query::integers(connection_, el::hasRules(level)).value(0) != 0;
        if (!restricted_ || store::Query::integers(connection_, el::countEligible(textMode_, level)).value(0) > 0) {
            return std::nullopt;
        }
        // A stop before the first roll step still gives the level its pending preset.
        const store::Statement preset =
            textMode_ ? store::statements::pendingPresetText(level) : store::statements::pendingPresetPhotos(level);
        if (!store::Query::integers(connection_, preset).isEmpty()) {
            return std::nullopt;
        }
    } catch (const store::DbError&) {
        restricted_ = true;  // counted through the database until the next roll
        return std::nullopt;
    }
    const QString text = QStringLiteral(
                             "“%1”的抽奖范围内已经没有未中奖的人员，无法抽奖。请在“选项”的奖项设置中"
                             "修改这个奖项的抽奖范围，或者选择其他奖项。")
                             .arg(level);
    return textMode_ ? platform::Notice::skinned(platform::MessageKind::Warning, text) : platform::Notice::plain(text);
}

void EligiblePool::checkStop(const QString& level, const QList<qint64>& ids) {
    if (ids.isEmpty()) {
        return;
    }
    // Through the runner, so that a failure carries the database's words and the statement for the stop to show.
    store::Query query(&connection_);
    store::openSqlOrThrow(el::ineligibleAmong(textMode_, level, ids), query);
    if (!query.eof()) {
        throw StopRefused(QStringLiteral("本次抽中的人员中有人已不在“%1”的抽奖范围内（抽奖范围可能刚被修改），"
                                         "本次抽奖没有记录。请重新抽奖！")
                              .arg(level));
    }
}

}  // namespace draw
