#pragma once

#include <QString>

#include "platform/messages.h"
#include "store/query.h"

namespace store {
class Connection;
}

namespace draw {

// A winner who does not come to the stage: marked absent, they stay a winner of their level (and out of
// the pool) but no longer count toward its quota, so a draw can fill the place. Restoring gives the place
// back while the quota allows. Each change is journaled with it in one unit.
class WinnerAbsence {
public:
    // textMode picks the winner's table: wz for the text draw, photo for the photo draw. The desk takes the
    // questions and the reasons for a refusal.
    WinnerAbsence(store::Connection& connection, bool textMode, platform::OperatorDesk& desk);

    // Asks first, naming the person and the level. True when the winner was marked; otherwise the operator
    // has been told why (or said no) and nothing changed.
    bool markAbsent(qint64 rowId);
    // Asks first. True when the winner counts again.
    bool restore(qint64 rowId);

private:
    struct Winner {
        bool found = false;  // still a winner: the row exists and has a level
        QString name;
        QString level;
        bool absent = false;
    };
    Winner readWinner(qint64 rowId);
    bool quotaAllowsOneMore(const QString& level);
    void write(const store::Statement& statement, const Winner& winner, bool absent);

    store::Connection& connection_;
    bool textMode_;
    platform::OperatorDesk& desk_;
    store::Query query_;
};

}  // namespace draw
