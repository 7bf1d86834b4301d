/*
 * Adds one readiness line with a row per level: its rules, how many unwon candidates they allow,
 * and the places left. The line becomes a warning naming every level that cannot fill its places.
 */
#include "venue/eligibility_check.h"

#include "store/level_rules.h"

namespace venue {

void checkEligibility(store::Connection& connection, bool photoMode, ReadinessReport* report) {
    const QList<store::LevelPool> pools = store::levelPools(connection, !photoMode);
    if (pools.isEmpty()) {
        return;  // the levels' line already says there are none
    }
    CheckLine result{CheckLevel::Ok, QStringLiteral("范围"), QStringLiteral("各奖项的可抽人数"), {}, {}};
    QStringList short_;
    for (const store::LevelPool& pool : pools) {
        const QString rules = store::readLevelRules(connection, pool.level).summary();
        QString row = QStringLiteral("%1（%2）可抽 %3 人").arg(pool.level, rules).arg(pool.eligible);
        // The places left are shown only for a level with a positive amount.
        if (pool.amount > 0) {
            row += QStringLiteral("，剩余名额 %1").arg(pool.placesLeft());
        }
        if (pool.cannotFill()) {
            row += QStringLiteral("，不够抽满");
            // Each short level is remembered so the warning can name them all, joined with "、".
            short_.append(pool.level);
        }
        result.detail.append(row);
    }
    if (!short_.isEmpty()) {
        result.level = CheckLevel::Warning;
        result.text = QStringLiteral("%1 的可抽人数少于剩余名额，不够抽满").arg(short_.join(QStringLiteral("、")));
        result.remedy = QStringLiteral("请在“选项”的奖项设置中放宽这些奖项的抽奖范围、添加候选人，或减少它们的名额。");
    }
    // The line is added as Ok when every level can fill its places.
    report->lines.append(result);
}

}  // namespace venue
