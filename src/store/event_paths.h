#pragma once

#include <QString>
#include <QStringList>

#include "store/event_settings.h"

namespace store {

class Connection;

// Files the event names (photos and their reduced copies in the database, the operator's background and
// sounds in prize.ini) are stored relative to the event folder when they lie inside it, so the folder can be
// moved or copied; a file outside it keeps its absolute path. Relative paths use "/" and never climb out.

// The stored form of file for the event folder (which ends in "/"). Empty texts and "None" stay as they are.
QString storedPath(const QString& eventFolder, const QString& file);

// The file a stored path names now. A relative one lies under the event folder; an absolute one that no
// longer exists is looked for under the event folder by its trailing part (the folder was moved or copied);
// when nothing is found the stored path is returned as it was. Empty texts and "None" stay as they are.
QString filePath(const QString& eventFolder, const QString& stored);

// The trailing-part lookup alone: the longest trailing part of a missing absolute path that names a file
// (or folder) under the event folder; empty when there is none.
QString relocatedPath(const QString& eventFolder, const QString& missing);

// The event folder a database connection works in, ending in "/".
QString eventFolderOf(const Connection& connection);

// The settings that name files: the operator's background, the two sounds and the photo folder.
QList<SettingKey> pathSettings();

// The file a path setting names now (see filePath).
QString settingFile(const EventSettings& settings, const SettingKey& key);

// What bringing an event's stored paths up to date did.
struct StoredPathUpdate {
    int rewritten = 0;         // rows and settings now in the relative form
    QStringList stillMissing;  // absolute paths found neither where they were nor under the event folder
};

// Writes the relative form for every stored path that lies inside the event folder, or whose file is gone
// but found again under it by its trailing part, in the photo and preset tables (one transaction) and in
// prize.ini. Throws DbError; a settings write that fails is told through the settings' desk.
StoredPathUpdate updateStoredPaths(Connection& connection, EventSettings& settings);

}  // namespace store
