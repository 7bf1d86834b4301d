#pragma once

#include <QColor>

namespace widgets {

// Colours are stored as whole numbers with red in the lowest byte, then green, then blue.
inline QColor colourFromValue(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

inline int valueFromColour(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

}  // namespace widgets
