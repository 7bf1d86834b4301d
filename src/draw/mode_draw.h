#pragma once

#include <QString>
#include <optional>

namespace draw {

// The mode-specific steps of a draw; the cycle drives one of these (photos or texts).
// Database errors that must end a stop are raised as store::DbError.
class ModeDraw {
public:
    virtual ~ModeDraw() = default;
    virtual void arm() = 0;  // a draw was armed: reload the candidates
    // How many candidates are left, when the draw knows it without asking the database.
    virtual std::optional<qint64> knownUnwonCount() { return std::nullopt; }
    virtual void roll(int perDraw) = 0;                  // one roll step
    virtual void endRoll() {}                            // the roll stopped: settle on what is on screen
    virtual void applyPreset(const QString& level) = 0;  // the preset step of a stop
    virtual void record(const QString& level) = 0;       // record the candidates on screen
};

}  // namespace draw
