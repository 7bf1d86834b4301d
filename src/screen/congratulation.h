#pragma once

#include <QColor>
#include <QString>

namespace screen {

// The congratulation over the winners' photos, lines joined by "\r" with an empty last line:
// opening word, the names (one per line), the middle word followed by the level.
QString congratulationText(const QString& opening, const QString& names, const QString& middle, const QString& level,
                           bool showNames, bool showLevel);

// The next colour of the congratulation's cycle: red, yellow, green, blue, maroon, olive, navy, red.
// A colour outside the cycle stays as it is.
QColor nextCaptionColour(const QColor& colour);

}  // namespace screen
