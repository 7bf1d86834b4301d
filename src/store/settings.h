#pragma once

#include <QString>

namespace store {

inline const QString kSettingsFileName = QStringLiteral("prize.ini");
inline const QString kDatabaseFileName = QStringLiteral("db.mdb");
// The event's folder of the import's reduced photos, and of the program's own copies made from them.
inline const QString kReducedPhotoFolder = QStringLiteral("TempPhoto");
inline const QString kDefaultDatabasePassword = QStringLiteral("bluefinharbork");

// One value of the settings file at the given path, or the default when the file, section or key is absent.
QString readSetting(const QString& iniPath, const QString& section, const QString& key, const QString& defaultValue);
// Writes one value; the file, section and key are created when absent. False when the file cannot be written.
bool writeSetting(const QString& iniPath, const QString& section, const QString& key, const QString& value);

// The program folder with exactly one "/" at its end.
QString withTrailingSeparator(const QString& folder);

// The database password of the event in appPath (section "Database", key "Password").
QString databasePassword(const QString& appPath);

// The connection string of the event in appPath.
QString eventConnectionString(const QString& appPath);

}  // namespace store
