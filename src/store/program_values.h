#pragma once

#include <QString>

namespace store {

// The program-wide values set from the settings file and read everywhere else. One instance, made by main.
struct ProgramValues {
    QString AppPath;      // the event folder, ending in "/"
    int DrawMode = 0;     // 0 photo draw, otherwise text draw
    int PhotoNumber = 1;  // photos per draw, 1 to 6
    bool ShowWinner = true;
    bool ShowWinnerName = true;
    bool ShowWinnerClass = true;
    QString SkinFile;

    // The text draw's font, set by the settings reader.
    QString FontName = QStringLiteral("Arial");
    int FontSize = 60;
    int FontColor = 0;  // red in the lowest byte

    QString settingsPath() const;
};

}  // namespace store
