#pragma once

#include <QList>
#include <QString>

#include "venue/event_package.h"
#include "venue/package_manifest.h"
#include "venue/read_ahead.h"

namespace venue {

struct PackageMember {
    QString name;      // inside the package
    QString source;    // the file read
    qint64 size = -1;  // the file's size and modification time (seconds) when planned; -1: look them up
    qint64 modified = 0;
};

struct WriteResult {
    bool ok = false;
    bool cancelled = false;
    QString problem;  // the operator's words when not ok
};

// Writes the members and, last, the manifest with each member's size and SHA-256 into one zip. Every file
// is read once, and summed over the very bytes that go into the archive (the small ones by readAhead,
// which the caller may have set going early); the manifest's bytes are made when libzip reaches them, after every
// member. Pictures, compressed sounds and the encrypted database are stored as they are, the rest is deflated. The
// package is written beside the target and renamed over it once synced, so an existing package stays whole on failure.
WriteResult writePackage(const QString& packageFile, const QList<PackageMember>& members, Manifest manifest,
                         ReadAhead& readAhead, const PackageProgress& progress);

}  // namespace venue
