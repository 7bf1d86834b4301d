#pragma once

#include <QDir>
#include <QString>

namespace assets {

// Writes every file of both sound catalogs into <out>/sound: the roll sounds as seamless WAV loops, the
// result sounds as WAV or, where the catalog names an MP3, encoded with lame.
bool makeSounds(const QDir& out, const QString& lame);

}  // namespace assets
