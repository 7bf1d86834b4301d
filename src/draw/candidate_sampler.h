#pragma once

#include <QList>
#include <QRandomGenerator>
#include <functional>

#include "store/statement.h"

#include "store/connection.h"

namespace draw {

// Picks k distinct candidates uniformly at random from the ids of the unwon rows, in O(k) per pick.
// The ids are loaded when a draw is armed and whenever the database changed since; after a recording of
// its own the caller drops the winners instead (dropWon). A caller that finds a picked row gone or won
// meanwhile reloads and picks again.
class CandidateSampler {
public:
    // idsStatement returns one column: the ids of the candidates.
    CandidateSampler(store::Connection& connection, store::Statement idsStatement);

    // Loads the ids and remembers the connection's change stamp; throws store::DbError.
    void reload();
    // Loaded, and nothing written since (a recording, a reset, the options dialog, another connection):
    // a stamp comparison is far cheaper than checking the rows. Throws store::DbError.
    bool current();
    void invalidate() { loaded_ = false; }
    // The pool the ids come from (the candidates a level's rules let in); a different one is loaded afresh.
    void setIdsStatement(const store::Statement& idsStatement) {
        if (!(idsStatement == idsStatement_)) {
            idsStatement_ = idsStatement;
            loaded_ = false;
        }
    }
    // The caller has just written through this connection, `before` being the change stamp taken first. When
    // the pool was current then and the write changed exactly one row per id (each winner's own), the ids
    // leave the pool and it stays current without a reload; otherwise the next current() is false. Returns
    // whether the ids were dropped. Throws store::DbError.
    bool dropWon(const QList<qint64>& ids, const store::Connection::ChangeStamp& before);
    // The caller has just written through this connection outside the candidate tables (the stop's journal
    // entry): when the pool was current before, it stays current. Throws store::DbError.
    void acceptWritesElsewhere(const store::Connection::ChangeStamp& before);
    // The ids dropped since the last reload, for a caller that checks they really won.
    const QList<qint64>& dropped() const { return dropped_; }
    qsizetype size() const { return ids_.size(); }
    bool loaded() const { return loaded_; }
    int loads() const { return loads_; }  // how often the ids were read
    QList<qint64> pick(int k);

    void setGenerator(QRandomGenerator generator) { random_ = generator; }
    // For tests: called with every pick before the caller reads its rows, so that a test can take a picked
    // candidate as another program may between the freshness check and the read. Empty calls nothing.
    static void setPickedHook(std::function<void(const QList<qint64>&)> hook);

private:
    store::Connection& connection_;
    store::Statement idsStatement_;
    QList<qint64> ids_;
    QList<qint64> dropped_;
    bool loaded_ = false;
    int loads_ = 0;
    store::Connection::ChangeStamp loadedAt_;
    QRandomGenerator random_ = QRandomGenerator::securelySeeded();
};

}  // namespace draw
