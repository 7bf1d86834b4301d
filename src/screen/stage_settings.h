#pragma once

#include <QString>
#include <optional>

#include "screen/stage_layout.h"
#include "store/draw_mode.h"

namespace store {
class EventSettings;
}

namespace screen {

// What the draw window takes from prize.ini, read in the order the window applies it.
struct StageSettings {
    // False when an unreadable "FontSize" ended the reading (reported): only the sounds and the font colour
    // and name before it were read.
    bool complete = true;
    QString background;  // the configured picture; "None" or a missing file means bg.jpg
    QString rollSound;
    QString resultSound;
    std::optional<int> fontColor;  // none when unreadable: the colour stays as it was
    QString fontName;
    int fontSize = 60;
    int skinIndex = 0;
    store::DrawMode drawMode = store::DrawMode::Photos;
    bool tilesFilled = false;
    bool showWinner = true;
    bool showWinnerName = true;
    bool showWinnerClass = true;
    int photoNumber = 1;                    // 1 to 6
    StageKind layout = StageKind::Classic;  // "StageLayout" 1 is the modern stage, 2 the hall; else the classic
    bool privacy = false;                   // names and numbers masked on the stage
    QString fullScreenDisplay;              // the display full screen goes to; empty: the window's own
};

StageSettings readStageSettings(const store::EventSettings& settings);

}  // namespace screen
