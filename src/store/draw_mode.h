#pragma once

namespace store {

// What the draw rolls: portrait photos or lines of text. Stored in prize.ini as 0 (photos) and 1 (texts); any
// other stored number reads as texts, as it always has.
enum class DrawMode { Photos, Texts };

constexpr DrawMode drawModeFromStored(int stored) {
    return stored == 0 ? DrawMode::Photos : DrawMode::Texts;
}

constexpr int storedDrawMode(DrawMode mode) {
    return mode == DrawMode::Photos ? 0 : 1;
}

}  // namespace store
