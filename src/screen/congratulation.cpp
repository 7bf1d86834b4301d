#include "screen/congratulation.h"

#include <array>

namespace screen {

namespace {
const QChar kCr(13);
}

QString congratulationText(const QString& opening, const QString& names, const QString& middle, const QString& level,
                           bool showNames, bool showLevel) {
    QString text = opening;
    if (showNames) {
        text += kCr + names;
    }
    text += kCr + middle;
    if (showLevel) {
        text += level;
    }
    return text + kCr;
}

QColor nextCaptionColour(const QColor& colour) {
    static const std::array<QColor, 7> cycle{QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0),
                                             QColor(0, 0, 255), QColor(128, 0, 0),   QColor(128, 128, 0),
                                             QColor(0, 0, 128)};
    for (size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i].rgb() == colour.rgb()) {
            return cycle[(i + 1) % cycle.size()];
        }
    }
    return colour;
}

}  // namespace screen
