#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace venue {

// The package format this program writes and the newest it reads.
inline constexpr int kPackageFormat = 1;
inline const QString kManifestName = QStringLiteral("manifest.json");
inline const QString kPackageKind = QStringLiteral("lumora-event-package");

struct ManifestEntry {
    QString path;  // the member name: relative, "/" between folders
    qint64 size = 0;
    QByteArray sha256;  // hex
};

// What the package holds, written into it as manifest.json: every member with its size and SHA-256, the
// program version that made it and the format.
struct Manifest {
    int format = kPackageFormat;
    QString programVersion;
    QString eventName;
    QList<ManifestEntry> files;
};

QByteArray manifestJson(const Manifest& manifest);
// Nothing, with the operator's words in *problem, when the text is no manifest of ours.
std::optional<Manifest> parseManifest(const QByteArray& json, QString* problem);

// A member name that stays inside the folder it is unpacked into: relative, no "..", no "." or empty step,
// no backslash, colon or control character.
bool isSafeMemberName(const QString& name);

}  // namespace venue
