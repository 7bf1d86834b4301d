#pragma once

#include <QString>
#include <optional>

namespace store {

// A settings value read as a whole number: decimal digits with an optional sign, nothing else (the value
// is already trimmed). Anything else, or a number out of range, gives no value.
inline std::optional<int> wholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    qsizetype start = trimmed.front() == QLatin1Char('+') || trimmed.front() == QLatin1Char('-') ? 1 : 0;
    if (start == trimmed.size()) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (trimmed.at(i) < QLatin1Char('0') || trimmed.at(i) > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace store
