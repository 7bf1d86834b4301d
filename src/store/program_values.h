#pragma once

#include <QString>

#include "store/draw_mode.h"

namespace store {

// The program-wide values set from the settings file and read everywhere else. One instance, made by main.
struct ProgramValues {
    QString appPath;  // the event folder, ending in "/"
    DrawMode drawMode = DrawMode::Photos;
    int photoNumber = 1;  // photos per draw, 1 to 6
    bool showWinner = true;
    bool showWinnerName = true;
    bool showWinnerClass = true;
    QString skinFile;

    // The text draw's font, set by the settings reader.
    QString fontName = QStringLiteral("Arial");
    int fontSize = 60;
    int fontColor = 0;  // red in the lowest byte

    QString settingsPath() const;
};

}  // namespace store
