#pragma once

#include <QColor>

namespace store {

// prize.ini keeps colours as whole numbers with red in the lowest byte, then green, then blue.
inline QColor colourFromStored(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

inline int storedFromColour(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

}  // namespace store
