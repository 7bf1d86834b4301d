#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "store/statement.h"

namespace store {

class Connection;

// Who may win a level, kept in level_rule by the level's name (a renamed level keeps its rules, a removed one
// drops them). Everyone: no rows. Except: the entries may not win it. Only: nobody but the entries may.
enum class RuleMode { Everyone, Except, Only };

// A person is named by employee number when the roster gave one, otherwise by the candidate's own row
// (photo.id or wz.id, in the mode's table); a department names everyone in it.
enum class RuleKind { Department, Employee, PhotoRow, TextRow };

struct RuleEntry {
    RuleKind kind = RuleKind::Department;
    QString value;
    bool operator==(const RuleEntry&) const = default;
};

struct LevelRules {
    RuleMode mode = RuleMode::Everyone;
    QList<RuleEntry> entries;
    bool operator==(const LevelRules&) const = default;
    // What the journal keeps of them.
    QJsonObject json() const;
    // The rules in a few words ("仅限：财务部，3 人"); all, when given, gets every entry as a line.
    QString summary(QStringList* all = nullptr) const;
};

// A level with its quota, its winners and the candidates who may still win it, in the current mode.
struct LevelPool {
    QString level;
    qint64 amount = 0;  // 0: no limit
    qint64 won = 0;
    qint64 eligible = 0;  // unwon candidates the level's rules let in
    bool restricted = false;
    qint64 placesLeft() const { return amount > 0 ? std::max<qint64>(0, amount - won) : 0; }
    // Too few candidates to fill the places left.
    bool cannotFill() const { return amount > 0 && eligible < placesLeft(); }
};

namespace eligibility {

// The ids of the unwon candidates the level's rules let in (one column), for the mode's table.
Statement eligibleIds(bool textMode, const QString& level);
Statement countEligible(bool textMode, const QString& level);
// Of the given rows, those the level's rules keep out (won or not).
Statement ineligibleAmong(bool textMode, const QString& level, const QList<qint64>& ids);
Statement hasRules(const QString& level);

}  // namespace eligibility

// Both throw DbError; the writer belongs inside the caller's Savepoint with its journal entry.
LevelRules readLevelRules(Connection& connection, const QString& level);
void writeLevelRules(Connection& connection, const QString& level, const LevelRules& rules);

// Every level in prize order with its figures; throws DbError.
QList<LevelPool> levelPools(Connection& connection, bool textMode);

// The departments the mode's candidates have, with how many candidates each; throws DbError.
QList<std::pair<QString, qint64>> departments(Connection& connection, bool textMode);

// A candidate as the rules editor lists it.
struct RuleCandidate {
    qint64 id = 0;
    QString name;  // photo.xm or the text
    QString employeeNo;
    QString department;
    bool text = false;        // a wz row, else a photo row
    RuleEntry entry() const;  // by employee number when there is one, else by row
};
// Candidates whose name, text or employee number contains the words (at most limit); throws DbError.
QList<RuleCandidate> findCandidates(Connection& connection, bool textMode, const QString& words, int limit);
// The candidate an entry names, for showing it; none (id 0) when it names nobody now. Throws DbError.
RuleCandidate candidateOf(Connection& connection, bool textMode, const RuleEntry& entry);

}  // namespace store
