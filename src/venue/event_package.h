#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace venue {

struct PackageOutcome {
    bool ok = false;
    QString message;    // for the operator (Chinese): what was done, or why nothing was
    QStringList notes;  // what the operator should know on success (files left out)
};

// Reports bytes done of the total; returning false cancels.
using PackageProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes the event folder as one file: db.mdb, prize.ini, the photos the pool names inside the folder, the
// operator's own background and sounds and the level pictures, with a manifest of sizes and SHA-256 sums.
// Pictures and compressed sounds are stored as they are; the rest is deflated. An existing package file
// is replaced only once the new one is complete.
PackageOutcome packEvent(const QString& eventFolder, const QString& packageFile, const PackageProgress& progress = {});

struct UnpackOptions {
    QString programFolder;         // the program's backgrounds, sounds and skins are linked from here
    bool replaceExisting = false;  // an existing event at the target is moved aside, never deleted
    qint64 largestMember = qint64(1) << 30;
    qint64 largestTotal = qint64(32) << 30;
    int mostMembers = 200'000;
};

// Unpacks a package into targetFolder, which must not hold an event (unless replaceExisting). Everything
// is checked against the manifest while it is written into a hidden folder beside the target, which is
// renamed into place only when every file is complete: a damaged, foreign or newer package, a member
// named outside the folder or larger than the manifest says, leave nothing behind.
PackageOutcome unpackEvent(const QString& packageFile, const QString& targetFolder, const UnpackOptions& options,
                           const PackageProgress& progress = {});

// True when the folder holds an event (a database or settings file).
bool holdsEvent(const QString& folder);

}  // namespace venue
