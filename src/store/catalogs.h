#pragma once

#include <QList>
#include <QString>

namespace store {

// One entry of a built-in catalog: the text the operator picks and the file beside the program.
// The custom entry and the "none" entry have no file.
struct CatalogEntry {
    QString text;
    QString file;
};

inline constexpr int kCustomBackground = 22;
inline constexpr int kCustomRollSound = 11;
inline constexpr int kNoRollSound = 12;
inline constexpr int kCustomResultSound = 23;
inline constexpr int kNoResultSound = 24;

const QList<CatalogEntry>& backgroundCatalog();   // in folder "background"
const QList<CatalogEntry>& rollSoundCatalog();    // in folder "sound"
const QList<CatalogEntry>& resultSoundCatalog();  // in folder "sound"

// Full paths for a chosen index; appPath ends in "/". The custom entry gives customPath; "none" and
// unknown sound indexes give "", an unknown background index the first background.
QString backgroundFile(const QString& appPath, int index, const QString& customPath);
QString rollSoundFile(const QString& appPath, int index, const QString& customPath);
QString resultSoundFile(const QString& appPath, int index, const QString& customPath);

}  // namespace store
