#pragma once

#include <QColor>
#include <QString>

#include "store/draw_mode.h"

namespace draw {

using store::DrawMode;

// The most candidates one draw puts on the stage.
inline constexpr int kMostPhotos = 6;
inline constexpr int kMostLines = 10;

constexpr int mostPerDraw(DrawMode mode) {
    return mode == DrawMode::Photos ? kMostPhotos : kMostLines;
}

// The roll's pace: the time between two roll steps.
inline constexpr int kFastestRollMs = 10;
inline constexpr int kSlowestRollMs = 1000;

// What the operator chose for the next draw: the prize level, how many winners one stop makes and the roll's
// pace. The control bar makes one; the draw cycle takes it as it stands when a roll starts.
struct DrawRequest {
    QString level;
    int count = 1;
    int rollIntervalMs = kFastestRollMs;

    bool operator==(const DrawRequest&) const = default;
};

// The keys that drive a draw in full screen.
enum class DrawKey {
    Next,       // Enter: clear the stage and arm the next draw
    StartStop,  // Space: start an armed draw, stop a rolling one
};

// The start button walks through these steps; its caption names the step.
enum class StartStep { Start, Draw, Next };

inline QString startStepCaption(StartStep step) {
    switch (step) {
        case StartStep::Start:
            return QStringLiteral("开始&S");
        case StartStep::Draw:
            return QStringLiteral("抽奖&D");
        case StartStep::Next:
            break;
    }
    return QStringLiteral("进入下一轮&C");
}

// The status line blinks red, yellow and blue while a draw is armed.
enum class StatusColour { Red, Yellow, Blue };

inline QColor statusQColor(StatusColour colour) {
    switch (colour) {
        case StatusColour::Red:
            return QColor(255, 0, 0);
        case StatusColour::Yellow:
            return QColor(255, 255, 0);
        case StatusColour::Blue:
            break;
    }
    return QColor(0, 0, 255);
}

}  // namespace draw
