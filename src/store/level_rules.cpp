/*
 * Stores each prize level's eligibility rules in level_rule and turns them into SQL for the draw.
 * LevelRules is read and written whole for one level. The eligibility statements are built by
 * string assembly from the mode's Tables, with the level bound to every placeholder. A level with
 * no rule rows reads the plain unwon pool. Otherwise a candidate must match no except entry and,
 * when the level has any only row, must match an only entry. levelPools combines these counts with
 * each level's quota and winners, while findCandidates and candidateOf feed the rules editor.
 */
#include "store/level_rules.h"

#include <QJsonArray>
#include <optional>

#include "store/query.h"
#include "store/statements.h"

namespace store {

namespace {

// These are the values stored in level_rule.mode. The Everyone mode is never stored; it is the
// absence of rows for the level.
const QString kExcept = QStringLiteral("except");
const QString kOnly = QStringLiteral("only");

// These are the names stored in level_rule.kind. kindOf maps them back and gives nothing for a
// name that no case produces.
QString kindName(RuleKind kind) {
    switch (kind) {
        case RuleKind::Department:
            return QStringLiteral("department");
        case RuleKind::Employee:
            return QStringLiteral("employee");
        case RuleKind::PhotoRow:
            return QStringLiteral("photo");
        case RuleKind::TextRow:
            return QStringLiteral("text");
    }
    return {};
}

std::optional<RuleKind> kindOf(const QString& name) {
    for (RuleKind kind : {RuleKind::Department, RuleKind::Employee, RuleKind::PhotoRow, RuleKind::TextRow}) {
        if (kindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// The mode's tables: candidates c, their roster rows r (left joined), the column that holds a win.
struct Tables {
    // The table expression, with the candidate as c and its roster row as r, for use after from.
    QString from;
    // The column that is null while the candidate has not won.
    QString won;
    // The level_rule.kind whose values are row ids in this mode's table, so a row entry of the
    // other mode never matches here.
    QString rowKind;
    // The column the editor shows and searches as the candidate's name.
    QString name;
};

Tables tablesOf(bool textMode) {
    if (textMode) {
        return {QStringLiteral("wz c left join text_person r on r.wz_id=c.id"), QStringLiteral("c.prize"),
                QStringLiteral("text"), QStringLiteral("c.wz")};
    }
    return {QStringLiteral("photo c left join photo_person r on r.photo_id=c.id"), QStringLiteral("c.class"),
            QStringLiteral("photo"), QStringLiteral("c.xm")};
}

// A statement whose every "?" is the level.
Statement withLevel(const QString& sql, const QString& level) {
    // The level is bound once per placeholder, so the text must hold no other '?'. matches()
    // contributes three placeholders and admitted() seven, all of them the level.
    return Statement(sql, QVariantList(sql.count(QLatin1Char('?')), level));
}

// The candidate c (with roster row r) matches one of the level's entries of the mode. Each list is read once
// per statement, not once per candidate.
QString matches(const Tables& tables, const QString& mode) {
    // Each subquery carries one placeholder for the level. The mode is spliced in as one of the
    // two constants, never as typed text.
    const QString list = QStringLiteral("(select value from level_rule where level=? and mode='%1' and kind='%2')");
    // The row-id list is cast to integer so its text values compare with c.id. A candidate without
    // a roster row compares '' for department and employee number.
    return QStringLiteral("(coalesce(r.department,'') in %1 or coalesce(r.employee_no,'') in %2 or c.id in %3)")
        .arg(list.arg(mode, QStringLiteral("department")), list.arg(mode, QStringLiteral("employee")),
             QStringLiteral("(select cast(value as integer) from level_rule where level=? and mode='%1' and "
                            "kind='%2')")
                 .arg(mode, tables.rowKind));
}

// The level's rules let c in: no exception names it, and when there is an "only" list, it names c.
QString admitted(const Tables& tables) {
    // Example: with except {department A} and no only rows, a candidate of department B is
    // admitted. Adding an only entry for employee E7 then admits E7 alone, and not even E7 if E7
    // is in department A.
    return QStringLiteral("not %1 and (not exists(select 1 from level_rule where level=? and mode='only') or %2)")
        .arg(matches(tables, kExcept), matches(tables, kOnly));
}

// This is true when the level has rule rows of either mode, and it takes one placeholder.
QString ruleCondition() {
    return QStringLiteral("exists(select 1 from level_rule where level=?)");
}

}  // namespace

QJsonObject LevelRules::json() const {
    QJsonArray listed;
    for (const RuleEntry& entry : entries) {
        listed.append(
            QJsonObject{{QStringLiteral("kind"), kindName(entry.kind)}, {QStringLiteral("value"), entry.value}});
    }
    const QString modeText = mode == RuleMode::Everyone ? QStringLiteral("everyone")
                             : mode == RuleMode::Except ? kExcept
                                                        : kOnly;
    return {{QStringLiteral("mode"), modeText}, {QStringLiteral("entries"), listed}};
}

// "仅限：财务部、研发部 等 3 项" — the rules in a few words; the tooltip lists them all.
QString LevelRules::summary(QStringList* all) const {
    // Without entries the mode makes no difference, so both cases read as everyone, and all is
    // left untouched.
    if (mode == RuleMode::Everyone || entries.isEmpty()) {
        return QStringLiteral("所有人");
    }
    QStringList departments;
    QStringList lines;
    int people = 0;
    for (const RuleEntry& entry : entries) {
        if (entry.kind == RuleKind::Department) {
            departments.append(entry.value);
            lines.append(QStringLiteral("部门 ") + entry.value);
        } else {
            // Employee and row entries both count as people; only departments are shown by name.
            ++people;
            lines.append(entry.kind == RuleKind::Employee ? QStringLiteral("工号 ") + entry.value
                                                          : QStringLiteral("第 %1 号").arg(entry.value));
        }
    }
    if (all) {
        *all = lines;
    }
    QStringList parts;
    if (!departments.isEmpty()) {
        // At most two departments are named outright. Three or more are shortened to the first
        // name and the count.
        parts.append(departments.size() <= 2
                         ? departments.join(QStringLiteral("、"))
                         : QStringLiteral("%1 等 %2 个部门").arg(departments.first()).arg(departments.size()));
    }
    if (people > 0) {
        parts.append(QStringLiteral("%1 人").arg(people));
    }
    // Example: Only with departments A, B and C, one employee and one row gives "仅限：A 等 3 个部门，2
    // 人".
    return (mode == RuleMode::Only ? QStringLiteral("仅限：") : QStringLiteral("不可中：")) +
           parts.join(QStringLiteral("，"));
}

namespace eligibility {

// The two halves of the union are exclusive. ruleCondition is the same test in both, so only one
// half returns rows. There are nine placeholders in all, each of them the level.
Statement eligibleIds(bool textMode, const QString& level) {
    const Tables t = tablesOf(textMode);
    // A level without rules reads the plain pool: the joins cost a visible moment on a million texts.
    const QString table = textMode ? QStringLiteral("wz") : QStringLiteral("photo");
    const QString won = textMode ? QStringLiteral("prize") : QStringLiteral("class");
    return withLevel(QStringLiteral("select id from %1 where %2 is null and not %3"
                                    " union all select c.id from %4 where %5 is null and %3 and %6")
                         .arg(table, won, ruleCondition(), t.from, t.won, admitted(t)),
                     level);
}

// The id list is wrapped in a count, keeping the same placeholders and values as eligibleIds.
Statement countEligible(bool textMode, const QString& level) {
    const Statement ids = eligibleIds(textMode, level);
    return Statement(QStringLiteral("select count(*) from (") + ids.sql() + QLatin1Char(')'), ids.values());
}

// Nothing is returned for a level without rules, because ruleCondition is required. The won column
// is not tested, so winners the rules keep out are reported too.
Statement ineligibleAmong(bool textMode, const QString& level, const QList<qint64>& ids) {
    const Tables t = tablesOf(textMode);
    QString marks;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    // The level comes first and last in the text, the ids in between.
    const QString head = QStringLiteral("select c.id from %1 where %2 and c.id in (").arg(t.from, ruleCondition());
    const QString tail = QStringLiteral(") and not (%1)").arg(admitted(t));
    // Example: ids {4, 9} give "?,?" and the values [level, 4, 9], followed by the level seven
    // more times for the tail.
    QVariantList values(head.count(QLatin1Char('?')), level);
    for (qint64 id : ids) {
        values.append(id);
    }
    values.append(QVariantList(tail.count(QLatin1Char('?')), level));
    return Statement(head + marks + tail, values);
}

// The statement yields one row, 1 when the level has rules and 0 when it has none.
Statement hasRules(const QString& level) {
    return withLevel(QStringLiteral("select ") + ruleCondition(), level);
}

}  // namespace eligibility

// Rows come back in rowid order, which is the order writeLevelRules inserted them. A level with no
// rows keeps the default Everyone mode.
LevelRules readLevelRules(Connection& connection, const QString& level) {
    Query query(&connection);
    query.setStatement(
        Statement(QStringLiteral("select mode,kind,value from level_rule where level=? order by rowid"), {level}));
    query.open();
    LevelRules rules;
    for (const QVariantList& row : query.rows()) {
        const std::optional<RuleKind> kind = kindOf(row.at(1).toString());
        if (!kind) {
            continue;  // written by a later version
        }
        // A level holds one mode; "only" wins over "except" should another program have mixed them.
        const RuleMode mode = row.at(0).toString() == kOnly ? RuleMode::Only : RuleMode::Except;
        // Once Only is set it stays; otherwise the latest row's mode applies. A row skipped for an
        // unknown kind leaves the mode as it was.
        if (rules.mode != RuleMode::Only) {
            rules.mode = mode;
        }
        rules.entries.append({*kind, row.at(2).toString()});
    }
    return rules;
}

// The level's rows are replaced wholesale: a delete, then one insert per entry. Except or Only
// with no entries leaves no rows, which readLevelRules returns as Everyone. "insert or ignore"
// skips a conflicting row instead of failing the write.
void writeLevelRules(Connection& connection, const QString& level, const LevelRules& rules) {
    Query query(&connection);
    query.setStatement(Statement(QStringLiteral("delete from level_rule where level=?"), {level}));
    query.exec();
    if (rules.mode == RuleMode::Everyone) {
        return;
    }
    const QString mode = rules.mode == RuleMode::Only ? kOnly : kExcept;
    for (const RuleEntry& entry : rules.entries) {
        query.setStatement(
            Statement(QStringLiteral("insert or ignore into level_rule(level,mode,kind,value) values(?,?,?,?)"),
                      {level, mode, kindName(entry.kind), entry.value}));
        query.exec();
    }
}

QList<LevelPool> levelPools(Connection& connection, bool textMode) {
    Query query(&connection);
    // One Query serves every lookup, so each scalar closes it again. A missing row or a null reads
    // as 0.
    auto scalar = [&query](const Statement& statement) {
        query.setStatement(statement);
        query.open();
        const qint64 value = query.eof() || query.isNull(0) ? 0 : query.value(0).toLongLong();
        query.close();
        return value;
    };
    query.setStatement(statements::prizeLevels());
    query.open();
    // The level names are gathered, and the query closed, before scalar reuses the same Query for
    // each level.
    QStringList names;
    for (const QVariantList& row : query.rows()) {
        names.append(row.at(0).toString());
    }
    query.close();
    // The plain unwon count is computed once and shared by every level without rules, instead of
    // running the joined statement for each level.
    const qint64 unwon = scalar(textMode ? statements::countUnwonTexts() : statements::countUnwonPhotos());
    QList<LevelPool> pools;
    for (const QString& name : std::as_const(names)) {
        LevelPool pool;
        pool.level = name;
        // A negative amount is clamped to 0, which LevelPool reads as no limit.
        pool.amount = std::max<qint64>(0, scalar(statements::prizeLevelAmount(name)));
        pool.won = scalar(textMode ? statements::countTextWinners(name) : statements::countPhotoWinners(name));
        pool.restricted = scalar(eligibility::hasRules(name)) != 0;
        pool.eligible = pool.restricted ? scalar(eligibility::countEligible(textMode, name)) : unwon;
        pools.append(pool);
    }
    return pools;
}

QList<std::pair<QString, qint64>> departments(Connection& connection, bool textMode) {
    Query query(&connection);
    // Candidates with a null or empty department are left out. The result has one row per
    // department, in name order, with its candidate count.
    query.setStatement(Statement(textMode ? QStringLiteral("select department,count(*) from text_person"
                                                           " where coalesce(department,'')<>'' group by department"
                                                           " order by department")
                                          : QStringLiteral("select department,count(*) from photo_person"
                                                           " where coalesce(department,'')<>'' group by department"
                                                           " order by department")));
    query.open();
    QList<std::pair<QString, qint64>> found;
    for (const QVariantList& row : query.rows()) {
        found.append({row.at(0).toString(), row.at(1).toLongLong()});
    }
    return found;
}

RuleEntry RuleCandidate::entry() const {
    // The employee number is preferred. Without one, the entry names the row by id, as a text or
    // photo row according to the candidate's flag.
    if (!employeeNo.isEmpty()) {
        return {RuleKind::Employee, employeeNo};
    }
    return {text ? RuleKind::TextRow : RuleKind::PhotoRow, QString::number(id)};
}

QList<RuleCandidate> findCandidates(Connection& connection, bool textMode, const QString& words, int limit) {
    const Tables t = tablesOf(textMode);
    // The words are a bound pattern; their own % and _ are escaped so they match themselves.
    QString pattern = words.trimmed();
    // Backslashes are doubled first, so the backslashes added before % and _ are not doubled
    // again. Example: 50%_a becomes %50\%\_a%.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    Query query(&connection);
    // The search matches the name column or the employee number, lowest ids first, up to limit
    // rows. A candidate without a roster row can match by name only.
    query.setStatement(Statement(QStringLiteral("select c.id,%1,coalesce(r.employee_no,''),coalesce(r.department,'')"
                                                " from %2 where %1 like ? escape '\\' or r.employee_no like ? escape"
                                                " '\\' order by c.id limit ?")
                                     .arg(t.name, t.from),
                                 {pattern, pattern, limit}));
    query.open();
    QList<RuleCandidate> found;
    for (const QVariantList& row : query.rows()) {
        found.append(
            {row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString(), textMode});
    }
    return found;
}

RuleCandidate candidateOf(Connection& connection, bool textMode, const RuleEntry& entry) {
    const Tables t = tablesOf(textMode);
    // Employee entries look up the roster by number. Any other kind is taken as a row id, with its
    // value converted to an integer.
    const QString where =
        entry.kind == RuleKind::Employee ? QStringLiteral("r.employee_no=?") : QStringLiteral("c.id=?");
    Query query(&connection);
    query.setStatement(Statement(
        QStringLiteral("select c.id,%1,coalesce(r.employee_no,''),coalesce(r.department,'') from %2 where %3 limit 1")
            .arg(t.name, t.from, where),
        {entry.kind == RuleKind::Employee ? QVariant(entry.value) : QVariant(entry.value.toLongLong())}));
    query.open();
    // No match returns a default RuleCandidate with id 0, which the header describes as naming
    // nobody.
    if (query.eof()) {
        return {};
    }
    return {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(), textMode};
}

}  // namespace store
