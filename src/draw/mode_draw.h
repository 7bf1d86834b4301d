#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/messages.h"
#include "store/connection.h"

namespace draw {

// The mode-specific steps of a draw; the cycle drives one of these (photos or texts).
// Database errors that must end a stop are raised as store::DbError.
class ModeDraw {
public:
    virtual ~ModeDraw() = default;
    virtual void arm() = 0;  // a draw was armed: reload the candidates
    // How many candidates are left, when the draw knows it without asking the database.
    virtual std::optional<qint64> knownUnwonCount() { return std::nullopt; }
    // A roll for the level starts: the candidates are those the level's rules let in. A refusal (nobody may
    // win it) is what the operator is told; the roll does not start.
    virtual std::optional<platform::Notice> drawFor(const QString& level) {
        Q_UNUSED(level);
        return std::nullopt;
    }
    virtual void roll(int perDraw) = 0;                  // one roll step; raises store::DbError when it failed
    virtual void endRoll() {}                            // the roll stopped: settle on what is on screen
    virtual void applyPreset(const QString& level) = 0;  // the preset step of a stop
    virtual void record(const QString& level) = 0;       // record the candidates on screen

    // For the journal: who the last stop really recorded, in screen order, and whether a preset took a place.
    virtual QStringList recordedWinners() const { return {}; }
    virtual bool presetUsed() const { return false; }
    // The stop's writes were rolled back: the screen must not go on showing its candidates as winners.
    virtual void forgetStop() {}
    // The stop's journal entry was written after the recording, outside the candidate tables.
    virtual void journalEntryWritten(const store::Connection::ChangeStamp& before) { Q_UNUSED(before); }
};

}  // namespace draw
