/*
 * Turns a Manifest into indented JSON and reads one back, refusing anything that is not a manifest
 * this program can open. parseManifest checks the package kind, then the format version, then
 * every file entry. Each entry's name must pass isSafeMemberName, its size must be non-negative
 * and its sum must be 64 characters long. On any refusal it returns nothing and leaves the
 * operator's message in *problem. isSafeMemberName is also usable by itself on member names.
 */
#include "venue/package_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace venue {

namespace {
// Counted in QString units (UTF-16), not bytes.
constexpr qsizetype kLongestMemberName = 1024;
}

QByteArray manifestJson(const Manifest& manifest) {
    QJsonArray files;
    for (const ManifestEntry& entry : manifest.files) {
        files.append(QJsonObject{{QStringLiteral("path"), entry.path},
                                 {QStringLiteral("size"), entry.size},
                                 {QStringLiteral("sha256"), QString::fromLatin1(entry.sha256)}});
    }
    // The program version goes under the key "program", and the format under "format".
    const QJsonObject root{{QStringLiteral("kind"), kPackageKind},
                           {QStringLiteral("format"), manifest.format},
                           {QStringLiteral("program"), manifest.programVersion},
                           {QStringLiteral("event"), manifest.eventName},
                           {QStringLiteral("files"), files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> parseManifest(const QByteArray& json, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QJsonObject root = document.object();
    // A document that fails to parse, or is no object, yields an empty root, so the kind check
    // refuses it too and one message covers both cases.
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("kind")).toString() != kPackageKind) {
        *problem = QStringLiteral("这不是 Lumora 活动包（清单无法识别）。");
        return std::nullopt;
    }
    Manifest manifest;
    // A missing or non-numeric format reads as 0, which the "< 1" test below refuses. The
    // newer-format test comes first so that, for example, a format 2 package read by a program at
    // format 1 asks the operator to upgrade instead of calling it foreign.
    manifest.format = root.value(QStringLiteral("format")).toInt(0);
    manifest.programVersion = root.value(QStringLiteral("program")).toString();
    manifest.eventName = root.value(QStringLiteral("event")).toString();
    if (manifest.format > kPackageFormat) {
        *problem = QStringLiteral("这个活动包由更新版本的 Lumora（%1）制作，本程序无法打开。请先升级 Lumora。")
                       .arg(manifest.programVersion);
        return std::nullopt;
    }
    if (manifest.format < 1) {
        *problem = QStringLiteral("这不是 Lumora 活动包（清单没有格式版本）。");
        return std::nullopt;
    }
    for (const QJsonValue& value : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        ManifestEntry entry{file.value(QStringLiteral("path")).toString(),
                            static_cast<qint64>(file.value(QStringLiteral("size")).toDouble(-1)),
                            file.value(QStringLiteral("sha256")).toString().toLatin1()};
        // Only the length of the sum is checked here. The offending name is cut to 200 characters
        // so a long name cannot flood the message.
        if (!isSafeMemberName(entry.path) || entry.size < 0 || entry.sha256.size() != 64) {
            *problem = QStringLiteral("活动包的清单有误：%1").arg(entry.path.left(200));
            return std::nullopt;
        }
        manifest.files.append(entry);
    }
    return manifest;
}

bool isSafeMemberName(const QString& name) {
    // A leading "/" would make the name absolute.
    if (name.isEmpty() || name.size() > kLongestMemberName || name.startsWith(QLatin1Char('/'))) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0x7f) {
            return false;
        }
    }
    // Splitting on "/" catches "a//b" and a trailing "a/" as empty steps, and "photos/../db.mdb"
    // as a ".." step.
    for (const QString& step : name.split(QLatin1Char('/'))) {
        if (step.isEmpty() || step == QLatin1String(".") || step == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

}  // namespace venue
