/*
 * Reads the draw window's stage settings from the event settings into one StageSettings value,
 * field by field, with defaults for missing numbers. The font size is the one required number:
 * when it is unreadable, reading stops there, every later field keeps the struct's default and
 * complete is set to false.
 */
#include "screen/stage_settings.h"

#include <algorithm>

#include "draw/draw_request.h"
#include "store/event_paths.h"
#include "store/event_settings.h"

namespace screen {

StageSettings readStageSettings(const store::EventSettings& settings) {
    namespace key = store::setting;
    StageSettings stage;
    stage.background = store::settingFile(settings, key::background);
    stage.rollSound = store::settingFile(settings, key::rollSound);
    stage.resultSound = store::settingFile(settings, key::resultSound);
    stage.fontColor = settings.number(key::fontColor);
    stage.fontName = settings.value(key::fontName);
    const std::optional<int> size = settings.requireNumber(key::fontSize);
    if (!size) {
        stage.complete = false;
        // The skin, mode, layout, privacy and display fields are never reached here and keep their
        // defaults.
        return stage;
    }
    stage.fontSize = *size;
    // A missing skin or draw mode reads as 0 before conversion.
    stage.skinIndex = settings.number(key::skin).value_or(0);
    stage.drawMode = store::drawModeFromStored(settings.number(key::drawMode).value_or(0));
    stage.tilesFilled = settings.isOn(key::photoFullScreen);
    stage.showWinner = settings.isOn(key::showWinner);
    stage.showWinnerName = settings.isOn(key::showWinnerName);
    stage.showWinnerClass = settings.isOn(key::showWinnerClass);
    // A missing value becomes 1. A stored 0 also becomes 1, and anything above draw::kMostPhotos
    // is cut down to it.
    stage.photoNumber = std::clamp(settings.number(key::photoNumber).value_or(1), 1, draw::kMostPhotos);
    const int layout = settings.number(key::stageLayout).value_or(0);
    stage.layout = layout == 1 ? StageKind::Modern : layout == 2 ? StageKind::Hall : StageKind::Classic;
    stage.privacy = settings.isOn(key::stagePrivacy);
    stage.fullScreenDisplay = settings.value(key::fullScreenDisplay);
    return stage;
}

}  // namespace screen
