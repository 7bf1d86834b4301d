#pragma once

#include <QString>
#include <QStringList>

namespace screen {

// A text as the stage shows it with privacy on: a name keeps its first and last character ("张*三", "张*"),
// a Latin word its first letter; every run of digits longer than two keeps its ends and masks its
// middle ("138****5678", "1***7"). A line of several words (text mode) is masked word by word; a word of
// Chinese characters is taken for a name when it is two to four characters long. Only the stage masks:
// lists, prints and exports keep the full text.
QString maskedForStage(const QString& text);
QStringList maskedForStage(const QStringList& texts);

}  // namespace screen
