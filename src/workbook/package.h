#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace workbook {

struct Relationship {
    QString id;
    QString type;    // the full type URI
    QString target;  // as written
    bool external = false;
};

// Caps on what a package may hold when read, so a hostile file cannot exhaust memory or disk.
struct PackageLimits {
    int maxEntries = 100000;
    qint64 maxPartBytes = 64LL << 20;    // one entry, counted while inflating
    qint64 maxTotalBytes = 512LL << 20;  // all entries together, counted while inflating
};

// The OPC package of an .xlsx file: its parts as bytes (or, for pictures added by us, as a file read at
// save time), the content types and the relationship parts. Parts are read whole at open, so the same
// path can be written over on save.
class Package {
public:
    static Package load(const QString& path, const PackageLimits& limits = {});
    void save(const QString& path) const;

    bool has(const QString& part) const { return parts_.contains(part); }
    QByteArray bytes(const QString& part) const;
    void set(const QString& part, const QByteArray& bytes);
    void setFile(const QString& part, const QString& sourcePath);  // read when saving
    void remove(const QString& part);
    QStringList partNames() const { return order_; }

    QString contentType(const QString& part) const;
    void setOverride(const QString& part, const QString& contentType);
    void ensureDefault(const QString& extension, const QString& contentType);

    static QString relsPartFor(const QString& part);  // xl/worksheets/_rels/sheet1.xml.rels
    QList<Relationship> relationships(const QString& part) const;
    void setRelationships(const QString& part, const QList<Relationship>& rels);
    // Adds a relationship from `part` to `targetPart` and returns its id.
    QString addRelationship(const QString& part, const QString& type, const QString& targetPart);
    // The part a relationship of `sourcePart` points to. Refuses targets that leave the package.
    QString resolve(const QString& sourcePart, const Relationship& rel) const;
    static QString relativeTarget(const QString& sourcePart, const QString& targetPart);
    // A part name not yet taken (names compare without regard to case); numbering starts at *next when given.
    QString uniqueName(const QString& folder, const QString& stem, const QString& extension, int* next = nullptr) const;
    bool hasName(const QString& part) const { return lowerNames_.contains(part.toLower()); }

    // Copies `part` of `source` (and, through its relationships, every part it reaches that `copied` does not
    // hold yet) into this package under fresh names. Returns the new name of `part`.
    QString copyPartFrom(const Package& source, const QString& part, QHash<QString, QString>& copied,
                         const QStringList& skipTypes = {});

    // Drops parts that no relationship reaches any more, with their content-type overrides.
    void removeUnreachable();

private:
    void readContentTypes();

    struct Entry {
        QByteArray data;
        QString sourceFile;
    };
    QHash<QString, Entry> parts_;
    QStringList order_;
    QSet<QString> lowerNames_;
    QMap<QString, QString> defaults_;   // extension (lower case) → content type
    QMap<QString, QString> overrides_;  // part name without leading "/" → content type
};

QString folderOf(const QString& part);
QString fileNameOf(const QString& part);

}  // namespace workbook
