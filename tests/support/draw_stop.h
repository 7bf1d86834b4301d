#pragma once

#include <QStringList>

#include "draw/draw_session.h"

namespace testing {

// Arms, rolls one step and stops through the cycle's keys: what is on screen then wins the level.
inline QStringList drawOnce(draw::DrawSession& session, const QString& level, int perDraw) {
    session.cycle.setRequest({level, perDraw, draw::kFastestRollMs});
    session.cycle.handleKey(draw::DrawKey::Next);
    session.cycle.handleKey(draw::DrawKey::StartStop);
    session.pacer.stepNow();
    session.cycle.handleKey(draw::DrawKey::StartStop);
    return session.cycle.recordedWinners();
}

}  // namespace testing
