/*
 * Converts file paths between the absolute form the operator picks and the relative form kept in
 * the database and prize.ini, and finds files again after the event folder was moved. storedPath
 * and filePath are the two directions; relocatedPath tries ever shorter trailing parts of a
 * missing path under the folder. updateStoredPaths applies the same rules in place: the photo and
 * preset tables first, in one transaction, then the path settings, staged and saved together.
 */
#include "store/event_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "store/connection.h"
#include "store/query.h"
#include "store/statements.h"

namespace store {

namespace {

// The deepest trailing part tried: enough for "TempPhoto/<name>" or "photos/<team>/<name>" under a folder.
constexpr int kDeepestTrailingPart = 8;

bool isNoFile(const QString& text) {
    // "None" in any letter case and text of only spaces both mean no file, and every function here
    // passes such values through unchanged.
    return text.trimmed().isEmpty() || text.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0;
}

// Older events may hold Windows separators; both name a folder step.
QString withForwardSlashes(const QString& path) {
    QString text = path;
    return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString cleanFolder(const QString& eventFolder) {
    // cleanPath drops a trailing slash, so it is added back; with folder "/ev/a/" the path
    // "/ev/ab/x" is not taken as inside, which a bare prefix "/ev/a" would allow.
    return QDir::cleanPath(QFileInfo(eventFolder).absoluteFilePath()) + QLatin1Char('/');
}

// The relative form of an absolute path inside the folder, or empty when it lies outside.
QString insideFolder(const QString& folder, const QString& absolute) {
    const QString clean = QDir::cleanPath(absolute);
    if (clean.startsWith(folder) && clean.size() > folder.size()) {
        return clean.mid(folder.size());
    }
    return {};
}

}  // namespace

QString storedPath(const QString& eventFolder, const QString& file) {
    // Forward slashes are used only for the test; a relative path, or an absolute one outside the
    // folder, is returned in its original text, backslashes included.
    if (isNoFile(file) || QDir::isRelativePath(withForwardSlashes(file))) {
        return file;
    }
    const QString relative = insideFolder(cleanFolder(eventFolder), withForwardSlashes(file));
    return relative.isEmpty() ? file : relative;
}

QString filePath(const QString& eventFolder, const QString& stored) {
    if (isNoFile(stored)) {
        return stored;
    }
    const QString path = withForwardSlashes(stored);
    if (QDir::isRelativePath(path)) {
        // Example: folder "/ev/" and stored "../x.jpg" join to "/x.jpg", which insideFolder
        // rejects, so an empty string comes back rather than a path outside the folder.
        const QString joined = QDir::cleanPath(cleanFolder(eventFolder) + path);
        // A relative path that climbs out of the folder is not one this program wrote: it names nothing.
        return insideFolder(cleanFolder(eventFolder), joined).isEmpty() ? QString() : joined;
    }
    // An absolute path that still exists is used as stored, even outside the folder; only a
    // missing one is searched for.
    if (QFileInfo::exists(path)) {
        return stored;
    }
    const QString found = relocatedPath(eventFolder, path);
    return found.isEmpty() ? stored : found;
}

QString relocatedPath(const QString& eventFolder, const QString& missing) {
    const QStringList parts = QDir::cleanPath(withForwardSlashes(missing)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString folder = cleanFolder(eventFolder);
    // The first part is never tried. Example: "C:/Old/Event/TempPhoto/a.jpg" has 5 parts, so depth
    // runs from 4 down to 1, trying "Old/Event/TempPhoto/a.jpg", "Event/TempPhoto/a.jpg",
    // "TempPhoto/a.jpg", then "a.jpg" under the folder; the longest that exists wins. A path of
    // one part gives depth 0 and no candidate.
    const int deepest = std::min<int>(kDeepestTrailingPart, static_cast<int>(parts.size()) - 1);
    for (int depth = deepest; depth >= 1; --depth) {
        const QString candidate = folder + parts.mid(parts.size() - depth).join(QLatin1Char('/'));
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

QString eventFolderOf(const Connection& connection) {
    return QFileInfo(connection.databasePath()).absolutePath() + QLatin1Char('/');
}

QList<SettingKey> pathSettings() {
    // photoPath names a folder; updateStoredPaths rewrites it like the others but never reports it
    // missing.
    return {setting::background, setting::rollSound, setting::resultSound, setting::photoPath};
}

QString settingFile(const EventSettings& settings, const SettingKey& key) {
    return filePath(QFileInfo(settings.path()).absolutePath(), settings.value(key));
}

namespace {

// The relative form a stored path should take now, or empty when it stays as it is.
QString updatedForm(const QString& folder, const QString& stored, QStringList* stillMissing) {
    // Relative and no-file values are already in their final form.
    if (isNoFile(stored) || QDir::isRelativePath(withForwardSlashes(stored))) {
        return {};
    }
    // An absolute path inside the folder becomes relative whether or not its file still exists.
    if (const QString inside = insideFolder(folder, withForwardSlashes(stored)); !inside.isEmpty()) {
        return inside;
    }
    if (QFileInfo::exists(withForwardSlashes(stored))) {
        return {};  // outside the folder and still there
    }
    if (const QString found = relocatedPath(folder, stored); !found.isEmpty()) {
        // relocatedPath only returns candidates under the folder, so this always yields their
        // relative form.
        return insideFolder(folder, found);
    }
    // Only an absolute path found neither where it was nor by its trailing part is reported.
    stillMissing->append(stored);
    return {};
}

int updateTable(Connection& connection, const Statement& listing, Statement (*rename)(const QString&, const QString&),
                const QString& folder, QStringList* stillMissing) {
    Query query(&connection);
    query.setStatement(listing);
    query.open();
    // The same stored path may appear on many rows; each distinct value is examined once, so it
    // gets one rename and at most one entry in stillMissing.
    QSet<QString> seen;
    QList<std::pair<QString, QString>> renames;
    for (const QVariantList& row : query.rows()) {
        const QString stored = row.value(0).toString();
        if (seen.contains(stored)) {
            continue;
        }
        seen.insert(stored);
        if (const QString updated = updatedForm(folder, stored, stillMissing); !updated.isEmpty()) {
            renames.append({stored, updated});
        }
    }
    // Every row is read and the listing closed before any rename runs, so no rename changes the
    // table while it is still being read.
    query.close();
    for (const auto& [from, to] : std::as_const(renames)) {
        query.setStatement(rename(from, to));
        query.exec();
    }
    // Counts distinct values renamed, not rows changed.
    return static_cast<int>(renames.size());
}

}  // namespace

StoredPathUpdate updateStoredPaths(Connection& connection, EventSettings& settings) {
    StoredPathUpdate update;
    const QString folder = cleanFolder(eventFolderOf(connection));
    {
        // Both tables commit together; a DbError from either leaves the transaction uncommitted,
        // so it rolls back when it goes out of scope.
        Transaction transaction(connection);
        update.rewritten += updateTable(connection, statements::photoFiles(), &statements::renamePhotoFile, folder,
                                        &update.stillMissing);
        update.rewritten += updateTable(connection, statements::presetPhotoFiles(), &statements::renamePresetPhotoFile,
                                        folder, &update.stillMissing);
        transaction.commit();
    }
    // Without prize.ini there is nothing more to rewrite; the database changes are already
    // committed.
    if (!settings.exists()) {
        return update;
    }
    for (const SettingKey& key : pathSettings()) {
        QStringList missing;  // a photo folder that is gone stops nothing on the evening
        const QString updated = updatedForm(folder, settings.value(key), &missing);
        if (!updated.isEmpty()) {
            settings.stage(key, updated);
            ++update.rewritten;
        }
        if (key.key != setting::photoPath.key) {
            update.stillMissing += missing;
        }
    }
    // All staged settings go out in one write; a failure is told through the settings' desk and
    // does not change the count.
    if (settings.hasStaged()) {
        settings.save();
    }
    return update;
}

}  // namespace store
