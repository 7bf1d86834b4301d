/*
 * Reads and writes single values of an event's ini settings file, and builds the event's database
 * connection string from its folder, taking the password from that file.
 */
#include "store/settings.h"

#include <QDir>

#include "store/connection.h"
#include "store/ini_file.h"

namespace store {

QString readSetting(const QString& iniPath, const QString& section, const QString& key, const QString& defaultValue) {
    return IniFile(iniPath).read(section, key, defaultValue);
}

bool writeSetting(const QString& iniPath, const QString& section, const QString& key, const QString& value) {
    return IniFile(iniPath).write(section, key, value).ok;
}

// Native separators become /, and every trailing / is stripped before one is added: C:/ev// gives
// C:/ev/, a lone / stays /, and an empty string becomes /.
QString withTrailingSeparator(const QString& folder) {
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString databasePassword(const QString& appPath) {
    return readSetting(withTrailingSeparator(appPath) + kSettingsFileName, QStringLiteral("Database"),
                       QStringLiteral("Password"), kDefaultDatabasePassword);
}

// The folder is normalised first, so appPath with or without a final separator gives the same
// database path and settings file.
QString eventConnectionString(const QString& appPath) {
    const QString folder = withTrailingSeparator(appPath);
    return Connection::buildConnectionString(folder + kDatabaseFileName, databasePassword(folder));
}

}  // namespace store
