/*
 * Keeps a hash-chained log of draw events in the database and checks it. append reads the last
 * entry's number and hash, takes the next number, hashes the new entry together with the previous
 * hash and stores it; the typed append methods only shape the JSON detail. verify walks the
 * entries looking for gaps, broken links and changed content. It then replays the entries into
 * counted winners and compares those with the winner tables. One query object serves every method,
 * so each sets, opens and closes it before the next use.
 */
#include "store/journal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <tuple>

#include "store/connection.h"
#include "store/statements.h"

namespace store {

namespace st = statements;

namespace {

// Local time to the second. It is stored and hashed as text, so a change of format would leave
// older entries verifying as before.
QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// An empty object, such as the missing side of an add or delete, gives no text. A missing, null or
// non-positive amount reads as no limit. For example, name "一等奖" with amount 3 gives “一等奖”（最多3人）.
QString levelText(const QJsonObject& level) {
    if (level.isEmpty()) {
        return QString();
    }
    const qint64 amount = level.value(QStringLiteral("amount")).toInteger();
    const QString quota = level.value(QStringLiteral("amount")).isNull() || amount <= 0
                              ? QStringLiteral("不限人数")
                              : QStringLiteral("最多%1人").arg(amount);
    return QStringLiteral("“%1”（%2）").arg(level.value(QStringLiteral("name")).toString(), quota);
}

// Example: pool 50 and winners ["A","B"] give "奖池50人，中奖2人：A、B"; the preset flag adds a note.
QString stopSummary(const QJsonObject& detail) {
    QStringList winners;
    for (const QJsonValue& winner : detail.value(QStringLiteral("winners")).toArray()) {
        winners.append(winner.toString());
    }
    QString text = QStringLiteral("奖池%1人，中奖%2人：%3")
                       .arg(detail.value(QStringLiteral("pool")).toInteger())
                       .arg(winners.size())
                       .arg(winners.join(QStringLiteral("、")));
    if (detail.value(QStringLiteral("preset")).toBool()) {
        text += QStringLiteral("（含预设中奖者）");
    }
    return text;
}

// "empty" reports the removed count. "generate" takes its own verb, and every other action takes
// the import verb. summary handles roster, remove and rename before it gets here.
QString textPoolSummary(const QJsonObject& detail) {
    const QString action = detail.value(QStringLiteral("action")).toString();
    const qint64 added = detail.value(QStringLiteral("added")).toInteger();
    const qint64 refused = detail.value(QStringLiteral("refused")).toInteger();
    const qint64 pool = detail.value(QStringLiteral("pool")).toInteger();
    if (action == QStringLiteral("empty")) {
        return QStringLiteral("清空名单，删除%1条").arg(detail.value(QStringLiteral("removed")).toInteger());
    }
    const QString verb = action == QStringLiteral("generate") ? QStringLiteral("生成") : QStringLiteral("导入");
    return QStringLiteral("%1%2条，未能写入%3条，名单共%4条").arg(verb).arg(added).arg(refused).arg(pool);
}

// Any change other than "add" or "delete" is shown as an edit from before to after.
QString levelsSummary(const QJsonObject& detail) {
    const QString change = detail.value(QStringLiteral("change")).toString();
    const QString before = levelText(detail.value(QStringLiteral("before")).toObject());
    const QString after = levelText(detail.value(QStringLiteral("after")).toObject());
    if (change == QStringLiteral("add")) {
        return QStringLiteral("新增奖项") + after;
    }
    if (change == QStringLiteral("delete")) {
        return QStringLiteral("删除奖项") + before;
    }
    return QStringLiteral("修改奖项") + before + QStringLiteral(" → ") + after;
}

}  // namespace

Journal::Journal(Connection& connection) : connection_(connection), query_(&connection) {}

// Returns the first column of the first row, or 0 when the statement gives no row. The shared
// query is closed again before returning.
qint64 Journal::count(const Statement& statement) {
    query_.setStatement(statement);
    query_.open();
    const qint64 value = query_.eof() ? 0 : query_.value(0).toLongLong();
    query_.close();
    return value;
}

// An empty journal gives number 0 and an empty previous hash, which is exactly what verify expects
// ahead of entry 1.
void Journal::append(const QString& kind, const QString& mode, const QString& level, const QJsonObject& detail) {
    JournalEntry entry;
    query_.setStatement(st::journalTail());
    query_.open();
    const qint64 last = query_.eof() ? 0 : query_.value(0).toLongLong();
    entry.prevHash = query_.eof() ? QString() : query_.asText(1);
    query_.close();
    // Numbers are never given twice, so an entry deleted at the end leaves a gap that shows.
    entry.seq = std::max(last, count(st::journalSequence())) + 1;
    entry.at = now();
    entry.kind = kind;
    entry.mode = mode;
    entry.level = level;
    // The hash covers this compact text, not the object, which is why entries keeps detailText
    // exactly as it was read.
    entry.detailText = QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact));
    // Every other field, prevHash included, must be set before hashing; the hash field itself is
    // not an input to hashOf.
    entry.hash = hashOf(entry);
    query_.setStatement(st::appendJournalEntry(
        {entry.seq, entry.at, entry.kind, entry.mode, entry.level, entry.detailText, entry.prevHash, entry.hash}));
    query_.exec();
}

// Photo mode unless textMode is set; the winners are recorded in the order given.
void Journal::appendStop(bool textMode, const QString& level, qint64 poolSize, const QStringList& winners,
                         bool presetUsed) {
    append(kStop, textMode ? kTextMode : kPhotoMode, level,
           {{QStringLiteral("pool"), poolSize},
            {QStringLiteral("winners"), QJsonArray::fromStringList(winners)},
            {QStringLiteral("preset"), presetUsed}});
}

// journalWinners ignores absence and restore entries, so marking a winner absent leaves the
// replayed winners unchanged.
void Journal::appendAbsence(bool textMode, const QString& level, const QString& winner, bool absent) {
    append(absent ? kAbsent : kRestore, textMode ? kTextMode : kPhotoMode, level, {{QStringLiteral("winner"), winner}});
}

// The failure key is written only when a failure is given, and summary shows it only then.
void Journal::appendReset(bool textMode, qint64 winnersCleared, const QString& failure) {
    QJsonObject detail{{QStringLiteral("winners"), winnersCleared}};
    if (!failure.isEmpty()) {
        detail.insert(QStringLiteral("failure"), failure);
    }
    append(kReset, textMode ? kTextMode : kPhotoMode, QString(), detail);
}

// The pool is counted when the entry is written, so it includes this import.
void Journal::appendPhotoImport(qint64 imported, qint64 skipped) {
    append(kPhotoImport, kPhotoMode, QString(),
           {{QStringLiteral("imported"), imported},
            {QStringLiteral("skipped"), skipped},
            {QStringLiteral("pool"), count(st::countPhotoPool())}});
}

// Logged as a photo import with action "empty", which makes journalWinners clear every photo
// winner.
void Journal::appendPhotoListEmptied(qint64 removed) {
    append(kPhotoImport, kPhotoMode, QString(),
           {{QStringLiteral("action"), QStringLiteral("empty")},
            {QStringLiteral("removed"), removed},
            {QStringLiteral("pool"), count(st::countPhotoPool())}});
}

// Only rows that had a level are logged. A cleared after is logged as "remove", and a changed name
// or level as "rename" with the new values. Any other edit writes nothing. The entry carries the
// old level, which journalWinners needs in order to find the winner being replaced.
void Journal::appendListRowWrite(bool textMode, const QVariantMap& before, const QVariantMap& after) {
    const QString nameField = textMode ? QStringLiteral("wz") : QStringLiteral("xm");
    const QString levelField = textMode ? QStringLiteral("prize") : QStringLiteral("class");
    const QString level = before.value(levelField).toString();
    const QString name = before.value(nameField).toString();
    if (level.isEmpty()) {
        return;  // a new row, or one that never won
    }
    QJsonObject detail{{QStringLiteral("winner"), name}};
    if (after.isEmpty()) {
        detail.insert(QStringLiteral("action"), QStringLiteral("remove"));
    } else if (after.value(nameField).toString() != name || after.value(levelField).toString() != level) {
        detail.insert(QStringLiteral("action"), QStringLiteral("rename"));
        detail.insert(QStringLiteral("now"), after.value(nameField).toString());
        detail.insert(QStringLiteral("nowLevel"), after.value(levelField).toString());
    } else {
        return;
    }
    append(textMode ? kTextPool : kPhotoImport, textMode ? kTextMode : kPhotoMode, level, detail);
}

// For "empty", the count passed as added is recorded as the number removed, and refused is
// dropped.
void Journal::appendTextPoolChange(const QString& action, qint64 added, qint64 refused) {
    QJsonObject detail{{QStringLiteral("action"), action}, {QStringLiteral("pool"), count(st::countTextPool())}};
    if (action == QStringLiteral("empty")) {
        detail.insert(QStringLiteral("removed"), added);
    } else {
        detail.insert(QStringLiteral("added"), added);
        detail.insert(QStringLiteral("refused"), refused);
    }
    append(kTextPool, kTextMode, QString(), detail);
}

// Action "roster" matches no branch in journalWinners, so a roster import never changes the
// replayed winners.
void Journal::appendRosterImport(bool textMode, qint64 added, qint64 updated, qint64 skipped) {
    append(textMode ? kTextPool : kPhotoImport, textMode ? kTextMode : kPhotoMode, QString(),
           {{QStringLiteral("action"), QStringLiteral("roster")},
            {QStringLiteral("added"), added},
            {QStringLiteral("updated"), updated},
            {QStringLiteral("skipped"), skipped},
            {QStringLiteral("pool"), count(textMode ? st::countTextPool() : st::countPhotoPool())}});
}

// The entry's level is the new name, or the old one when after is empty, as it is for a delete.
void Journal::appendLevelChange(const QString& change, const QJsonObject& before, const QJsonObject& after) {
    const QString level = (after.isEmpty() ? before : after).value(QStringLiteral("name")).toString();
    append(kLevels, QString(), level,
           {{QStringLiteral("change"), change}, {QStringLiteral("before"), before}, {QStringLiteral("after"), after}});
}

qint64 Journal::poolSize(bool textMode) {
    return count(textMode ? st::countUnwonTexts() : st::countUnwonPhotos());
}

qint64 Journal::winnerTotal(bool textMode) {
    return count(textMode ? st::countAllTextWinners() : st::countAllPhotoWinners());
}

// Entries come in the order journalEntries returns them. detailText that is not a JSON object
// gives an empty detail.
QList<JournalEntry> Journal::entries() {
    query_.setStatement(st::journalEntries());
    query_.open();
    QList<JournalEntry> result;
    result.reserve(query_.recordCount());
    for (const QVariantList& row : query_.rows()) {
        JournalEntry entry;
        entry.seq = row.at(0).toLongLong();
        entry.at = row.at(1).toString();
        entry.kind = row.at(2).toString();
        entry.mode = row.at(3).toString();
        entry.level = row.at(4).toString();
        entry.detailText = row.at(5).toString();
        entry.detail = QJsonDocument::fromJson(entry.detailText.toUtf8()).object();
        entry.prevHash = row.at(6).toString();
        entry.hash = row.at(7).toString();
        result.append(entry);
    }
    query_.close();
    return result;
}

// The winner comparison runs only on an intact, non-empty chain, so a broken chain is reported as
// a break rather than as a mismatch.
JournalCheck Journal::verify() {
    const QList<JournalEntry> all = entries();
    const JournalCheck chain = verify(all, count(st::journalSequence()));
    // A database from before the journal has winners it never saw: there is nothing to compare them with.
    return chain.intact && !all.isEmpty() ? compareWinners(all) : chain;
}

// The winners the journal's entries leave, replayed from the start: stops add theirs, a reset or an emptied list
// clears its mode. Each is (mode, name, level), counted, as equal names are separate people.
QMap<Journal::Winner, int> Journal::journalWinners(const QList<JournalEntry>& entries) {
    // Winners are kept as counts, not a set: two stops naming the same person at the same level
    // and mode count as 2, and one removal takes away only 1.
    QMap<Winner, int> winners;
    auto clearMode = [&winners](const QString& mode) {
        for (auto it = winners.begin(); it != winners.end();) {
            it = std::get<0>(it.key()) == mode ? winners.erase(it) : std::next(it);
        }
    };
    for (const JournalEntry& entry : entries) {
        if (entry.kind == kStop) {
            for (const QJsonValue& name : entry.detail.value(QStringLiteral("winners")).toArray()) {
                ++winners[Winner{entry.mode, name.toString(), entry.level}];
            }
        } else if (entry.kind == kReset) {
            clearMode(entry.mode);
        } else if (entry.kind == kTextPool || entry.kind == kPhotoImport) {
            const QString action = entry.detail.value(QStringLiteral("action")).toString();
            // The mode to clear comes from the entry's kind, not from entry.mode.
            if (action == u"empty") {
                clearMode(entry.kind == kTextPool ? kTextMode : kPhotoMode);
            } else if (action == u"remove" || action == u"rename") {
                // A remove or rename takes away one count of the old winner, and a winner not
                // found is skipped. A rename with a new level then adds the new name under that
                // level.
                const auto it = winners.find(
                    Winner{entry.mode, entry.detail.value(QStringLiteral("winner")).toString(), entry.level});
                if (it != winners.end() && --*it == 0) {
                    winners.erase(it);
                }
                const QString nowLevel = entry.detail.value(QStringLiteral("nowLevel")).toString();
                if (action == u"rename" && !nowLevel.isEmpty()) {
                    ++winners[Winner{entry.mode, entry.detail.value(QStringLiteral("now")).toString(), nowLevel}];
                }
            }
        }
    }
    return winners;
}

// A stop recorded one person and the table holds another (a planted trigger, an outside edit): the chain alone
// cannot see that, as the table is not part of it. Names the first disagreement in the journal's order.
JournalCheck Journal::compareWinners(const QList<JournalEntry>& entries) {
    // Two passes. First, each stop's winners are checked in journal order for a shortfall in the
    // tables. Then table rows, photo before text, are checked for winners beyond what the journal
    // accounts for.
    QMap<Winner, int> inTables;
    QList<Winner> tableOrder;
    for (const bool text : {false, true}) {
        query_.setStatement(text ? st::allTextWinners() : st::allPhotoWinners());
        query_.open();
        for (const QVariantList& row : query_.rows()) {
            const Winner winner{text ? kTextMode : kPhotoMode, row.at(0).toString(), row.at(1).toString()};
            ++inTables[winner];
            tableOrder.append(winner);
        }
        query_.close();
    }
    const QMap<Winner, int> journaled = journalWinners(entries);
    auto differs = [](qint64 seq, const QString& why) {
        return JournalCheck{false, seq, QStringLiteral("记录与中奖名单不一致：%1").arg(why)};
    };
    for (const JournalEntry& entry : entries) {
        if (entry.kind != kStop) {
            continue;
        }
        for (const QJsonValue& name : entry.detail.value(QStringLiteral("winners")).toArray()) {
            const Winner winner{entry.mode, name.toString(), entry.level};
            // Totals are compared, not single stops. If two stops each name "A" at one level and
            // the table holds one "A", the first of the two stops is reported.
            if (inTables.value(winner) < journaled.value(winner)) {
                return differs(entry.seq, QStringLiteral("第%1条记录“%2”获得%3，中奖名单中没有")
                                              .arg(entry.seq)
                                              .arg(name.toString(), entry.level));
            }
        }
    }
    for (const Winner& winner : std::as_const(tableOrder)) {
        if (inTables.value(winner) > journaled.value(winner)) {
            // No entry is at fault: the place after the last one, as for a deleted last entry.
            return differs(
                entries.last().seq + 1,
                QStringLiteral("中奖名单中的“%1”（%2）在记录中没有").arg(std::get<1>(winner), std::get<2>(winner)));
        }
    }
    return JournalCheck{true, 0, QStringLiteral("记录完整")};
}

// Numbers must run 1, 2, 3 with no gap. Each prevHash must equal the hash before it, empty for
// entry 1, and each stored hash must match a fresh one.
JournalCheck Journal::verify(const QList<JournalEntry>& entries, qint64 highestNumberGiven) {
    auto broken = [](qint64 seq, const QString& why) {
        return JournalCheck{false, seq, QStringLiteral("记录在第%1条处断开：%2").arg(seq).arg(why)};
    };
    QString previous;
    qint64 expected = 1;
    for (const JournalEntry& entry : entries) {
        if (entry.seq != expected) {
            return broken(entry.seq, QStringLiteral("前面的记录被删除或顺序被改动"));
        }
        if (entry.prevHash != previous) {
            return broken(entry.seq, QStringLiteral("与前一条记录接不上，记录被删除或顺序被改动"));
        }
        if (hashOf(entry) != entry.hash) {
            return broken(entry.seq, QStringLiteral("内容被改动"));
        }
        previous = entry.hash;
        ++expected;
    }
    // Example: entries 1 to 5 intact but numbers given up to 6. expected is 6, so the chain is
    // reported broken at 6.
    if (highestNumberGiven >= expected) {
        return JournalCheck{false, expected, QStringLiteral("记录在第%1条处断开：最后的记录被删除").arg(expected)};
    }
    return JournalCheck{true, 0, QStringLiteral("记录完整")};
}

// The fields go in a fixed order into a compact JSON array and are hashed with SHA-256 as hex.
// Changing the order or the set of fields would make every stored entry fail to verify.
QString Journal::hashOf(const JournalEntry& entry) {
    // A JSON array keeps the fields apart, so no two different entries give the same bytes.
    const QJsonArray fields{QString::number(entry.seq), entry.at,      entry.kind, entry.mode, entry.level,
                            entry.detailText,           entry.prevHash};
    const QByteArray content = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// An unknown kind is returned unchanged.
QString Journal::kindText(const QString& kind) {
    static const QList<std::pair<QString, QString>> texts = {
        {kStop, QStringLiteral("抽奖")},
        {kAbsent, QStringLiteral("弃奖")},
        {kRestore, QStringLiteral("恢复中奖")},
        {kReset, QStringLiteral("初始化")},
        {kPhotoImport, QStringLiteral("照片名单")},
        {kTextPool, QStringLiteral("文字名单")},
        {kLevels, QStringLiteral("奖项设置")},
    };
    for (const auto& [code, text] : texts) {
        if (code == kind) {
            return text;
        }
    }
    return kind;
}

QString Journal::modeText(const QString& mode) {
    if (mode == kPhotoMode) {
        return QStringLiteral("照片");
    }
    if (mode == kTextMode) {
        return QStringLiteral("文字");
    }
    return mode;
}

// The checks run in a set order: roster, remove and rename are matched on the action first,
// because they share kinds with imports and pool changes. Anything unmatched falls back to the raw
// detail text.
QString Journal::summary(const JournalEntry& entry) {
    const QJsonObject& detail = entry.detail;
    if (entry.kind == kStop) {
        return stopSummary(detail);
    }
    if (entry.kind == kAbsent || entry.kind == kRestore) {
        return detail.value(QStringLiteral("winner")).toString();
    }
    if (entry.kind == kReset) {
        const QString failure = detail.value(QStringLiteral("failure")).toString();
        QString text =
            QStringLiteral("清除中奖%1人，预设中奖者恢复待抽").arg(detail.value(QStringLiteral("winners")).toInteger());
        if (!failure.isEmpty()) {
            text += QStringLiteral("（中途出错：") + failure + QStringLiteral("）");
        }
        return text;
    }
    if (detail.value(QStringLiteral("action")).toString() == u"roster") {
        return QStringLiteral("导入名册：新增%1人，更新%2人，跳过%3行，名单共%4人")
            .arg(detail.value(QStringLiteral("added")).toInteger())
            .arg(detail.value(QStringLiteral("updated")).toInteger())
            .arg(detail.value(QStringLiteral("skipped")).toInteger())
            .arg(detail.value(QStringLiteral("pool")).toInteger());
    }
    if (const QString action = detail.value(QStringLiteral("action")).toString();
        action == u"remove" || action == u"rename") {
        const QString winner = detail.value(QStringLiteral("winner")).toString();
        if (action == u"remove") {
            return QStringLiteral("删除中奖者“%1”（%2）").arg(winner, entry.level);
        }
        const QString now = detail.value(QStringLiteral("now")).toString();
        const QString nowLevel = detail.value(QStringLiteral("nowLevel")).toString();
        if (nowLevel == entry.level) {
            return QStringLiteral("中奖者“%1”改为“%2”（%3）").arg(winner, now, entry.level);
        }
        return QStringLiteral("中奖者“%1”（%2）改为“%3”（%4）").arg(winner, entry.level, now, nowLevel);
    }
    if (entry.kind == kPhotoImport && detail.value(QStringLiteral("action")).toString() == u"empty") {
        return QStringLiteral("清空照片名单，删除%1张").arg(detail.value(QStringLiteral("removed")).toInteger());
    }
    if (entry.kind == kPhotoImport) {
        return QStringLiteral("导入照片%1张，跳过%2张，照片库共%3张")
            .arg(detail.value(QStringLiteral("imported")).toInteger())
            .arg(detail.value(QStringLiteral("skipped")).toInteger())
            .arg(detail.value(QStringLiteral("pool")).toInteger());
    }
    if (entry.kind == kTextPool) {
        return textPoolSummary(detail);
    }
    if (entry.kind == kLevels) {
        return levelsSummary(detail);
    }
    return entry.detailText;
}

}  // namespace store
