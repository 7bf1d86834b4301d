#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <tuple>

#include "store/query.h"

namespace store {

class Connection;

struct JournalEntry {
    qint64 seq = 0;
    QString at;  // local time, yyyy-MM-dd HH:mm:ss
    QString kind;
    QString mode;   // "photo", "text", or empty for what belongs to both
    QString level;  // empty when the entry names none
    QJsonObject detail;
    QString detailText;  // the detail exactly as stored; the hash covers these bytes
    QString prevHash;
    QString hash;
};

// Whether the chain of entries is as it was written; else the first entry where it breaks.
struct JournalCheck {
    bool intact = true;
    qint64 brokenAt = 0;  // the number of the first entry that does not fit
    QString text;         // what the journal window says
};

// The draw journal: every change of who wins, appended to the event's database. Each entry carries a
// SHA-256 over its own content and the previous entry's hash, so an entry changed, deleted or moved by an
// outside tool breaks the chain from there on. Appending belongs inside the transaction (or Savepoint) of
// the change it records, so that both or neither are kept. Every call throws DbError.
class Journal {
public:
    static inline const QString kStop = QStringLiteral("stop");
    static inline const QString kAbsent = QStringLiteral("absent");
    static inline const QString kRestore = QStringLiteral("restore");
    static inline const QString kReset = QStringLiteral("reset");
    static inline const QString kPhotoImport = QStringLiteral("photos");
    static inline const QString kTextPool = QStringLiteral("texts");
    static inline const QString kLevels = QStringLiteral("levels");

    static inline const QString kPhotoMode = QStringLiteral("photo");
    static inline const QString kTextMode = QStringLiteral("text");

    explicit Journal(Connection& connection);

    void append(const QString& kind, const QString& mode, const QString& level, const QJsonObject& detail);

    // A stop: the pool's size as the roll stopped, the winners in screen order, whether a preset was used.
    void appendStop(bool textMode, const QString& level, qint64 poolSize, const QStringList& winners, bool presetUsed);
    void appendAbsence(bool textMode, const QString& level, const QString& winner, bool absent);
    // A reset: the winners it set free; failure is the error that cut it short, if one did.
    void appendReset(bool textMode, qint64 winnersCleared, const QString& failure = {});
    // Photo import: how many photos came in, how many were passed over, and the pool's size afterwards.
    void appendPhotoImport(qint64 imported, qint64 skipped);
    // The photo list emptied in the options: how many rows went, winners among them.
    void appendPhotoListEmptied(qint64 removed);
    // A row of a list written in the options (before empty: added; after empty: deleted), with the grid's
    // fields. Only a winner's row is journaled, renamed or deleted: the check must know where the winner went.
    void appendListRowWrite(bool textMode, const QVariantMap& before, const QVariantMap& after);
    // Text pool: action is "generate", "import" or "empty"; only counts are kept.
    void appendTextPoolChange(const QString& action, qint64 added, qint64 refused);
    // A roster imported into the mode's pool: people added, people already there updated, rows left out.
    void appendRosterImport(bool textMode, qint64 added, qint64 updated, qint64 skipped);
    // Prize levels: change is "add", "edit" or "delete"; the level's name and quota before and after.
    void appendLevelChange(const QString& change, const QJsonObject& before, const QJsonObject& after);

    // The unwon candidates of the mode, for a stop's entry; the winners of the mode, for a reset's.
    qint64 poolSize(bool textMode);
    qint64 winnerTotal(bool textMode);

    QList<JournalEntry> entries();
    // The chain as written, and the winners in the tables as the entries record them (the first disagreement).
    JournalCheck verify();
    static JournalCheck verify(const QList<JournalEntry>& entries, qint64 highestNumberGiven);

    static QString hashOf(const JournalEntry& entry);
    static QString kindText(const QString& kind);
    static QString modeText(const QString& mode);
    static QString summary(const JournalEntry& entry);  // one line for people

private:
    using Winner = std::tuple<QString, QString, QString>;  // mode, name or text, level
    static QMap<Winner, int> journalWinners(const QList<JournalEntry>& entries);
    JournalCheck compareWinners(const QList<JournalEntry>& entries);
    qint64 count(const Statement& statement);

    Connection& connection_;
    Query query_;
};

}  // namespace store
