#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <pugixml.hpp>
#include <vector>

#include "workbook/cell_ref.h"
#include "workbook/package.h"

namespace workbook {

// A corner of a drawing anchor: 0-based cell plus an offset inside it in EMU (12 700 per point).
struct Marker {
    int column = 0;
    qint64 columnOffset = 0;
    int row = 0;
    qint64 rowOffset = 0;
};

// A picture or shape taken from a drawing for pasting elsewhere.
struct AnchorCopy {
    QByteArray xml;                   // the anchor element
    QHash<QString, QString> targets;  // relationship id in the source drawing → target part
    int rowDelta = 0, columnDelta = 0;
};

// The drawing part of one worksheet: its anchors, kept in order of the last row they cover so that a row
// insertion touches only the anchors at or below it.
class Drawing {
public:
    Drawing(Package& package, QString part);
    static Drawing create(Package& package, const QString& part);
    void load();
    void flush();
    const QString& part() const { return part_; }
    void setPackage(Package& package) { package_ = &package; }

    int anchorCount() const { return static_cast<int>(anchors_.size()); }
    void insertRows(int at, int count);  // 1-based rows, as the sheet's
    void deleteColumn(int column);
    // Adds a picture from a media part of the same package.
    void addPicture(const QString& mediaPart, const Marker& from, const Marker& to, qint64 cx, qint64 cy,
                    const QString& name);
    QList<AnchorCopy> copyAnchors(const Area& area) const;
    void pasteAnchors(const QList<AnchorCopy>& copies, const Package& sourcePackage);

    struct PictureInfo {
        Marker from;
        Marker to;
        bool twoCell = true;
        QString mediaPart;  // empty when the anchor is no picture
    };
    QList<PictureInfo> pictures() const;

private:
    struct Anchor {
        pugi::xml_node node;
        int key = 0;  // the last 1-based row the anchor covers
    };
    static int keyOf(const pugi::xml_node& anchor);
    void insertSorted(pugi::xml_node node);
    QString relationshipTo(const QString& targetPart, const QString& type);

    Package* package_;
    QString part_;
    pugi::xml_document doc_;
    std::vector<Anchor> anchors_;
    QList<Relationship> rels_;
    QHash<QString, QString> relByTarget_;
    QSet<QString> relIds_;
    int nextId_ = 1;
    bool relsDirty_ = false;
};

Marker readMarker(const pugi::xml_node& marker);
void writeMarker(pugi::xml_node marker, const Marker& m);

}  // namespace workbook
