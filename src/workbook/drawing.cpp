/*
 * Holds one worksheet drawing part parsed in memory, with its anchor elements sorted by the last
 * row each covers and its relationships indexed by id and by target. The anchor list holds nodes
 * of the parsed document, so load must run before edits; create loads by itself. Edits change the
 * document and the cached relationships, and flush writes the XML back, and the relationships only
 * when new ones were added. Pictures travel between drawings as serialized anchors plus their
 * relationship targets, which pasteAnchors turns into relationship ids of this part.
 */
#include "workbook/drawing.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "workbook/error.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

const char* const kImageRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

const char* const kEmptyDrawing =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>";

bool isAnchor(const pugi::xml_node& n) {
    return xml::is(n, "twoCellAnchor") || xml::is(n, "oneCellAnchor") || xml::is(n, "absoluteAnchor");
}

// Attributes that name a relationship of the drawing part (r:embed, r:link, r:id, …).
void walkRelAttributes(pugi::xml_node root, const std::function<void(pugi::xml_attribute)>& fn) {
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        // Namespace declarations and unprefixed attributes are skipped, so a plain numeric id such
        // as cNvPr's is never taken for a relationship.
        if (std::strncmp(name, "xmlns", 5) == 0 || !std::strchr(name, ':')) {
            continue;
        }
        const char* local = xml::localName(name);
        if (std::strcmp(local, "embed") == 0 || std::strcmp(local, "link") == 0 || std::strcmp(local, "id") == 0 ||
            std::strcmp(local, "pict") == 0) {
            fn(a);
        }
    }
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            walkRelAttributes(c, fn);
        }
    }
}

}  // namespace

Marker readMarker(const pugi::xml_node& marker) {
    Marker m;
    // A missing child reads as 0, so an absent corner element gives column 0, row 0 and no
    // offsets.
    m.column = xml::child(marker, "col").text().as_int();
    m.columnOffset = xml::child(marker, "colOff").text().as_llong();
    m.row = xml::child(marker, "row").text().as_int();
    m.rowOffset = xml::child(marker, "rowOff").text().as_llong();
    return m;
}

void writeMarker(pugi::xml_node marker, const Marker& m) {
    auto set = [&](const char* local, long long value) {
        pugi::xml_node n = xml::child(marker, local);
        if (!n) {
            // Missing children are appended, so an empty <xdr:from/> gets all four filled in.
            n = xml::appendChild(marker, local);
        }
        n.text().set(value);
    };
    set("col", m.column);
    set("colOff", m.columnOffset);
    set("row", m.row);
    set("rowOff", m.rowOffset);
}

Drawing::Drawing(Package& package, QString part) : package_(&package), part_(std::move(part)) {}

Drawing Drawing::create(Package& package, const QString& part) {
    package.set(part, QByteArray(kEmptyDrawing));
    package.setOverride(part, QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml"));
    // Loading at once gives the new object the same state as one read from the package.
    Drawing drawing(package, part);
    drawing.load();
    return drawing;
}

int Drawing::keyOf(const pugi::xml_node& anchor) {
    const pugi::xml_node fromNode = xml::child(anchor, "from");
    if (!fromNode) {
        return 0;  // absolute anchors do not follow rows
    }
    const Marker from = readMarker(fromNode);
    const pugi::xml_node toNode = xml::child(anchor, "to");
    if (!toNode) {
        // A one-cell anchor's key is the 1-based row of its top-left cell.
        return from.row + 1;
    }
    const Marker to = readMarker(toNode);
    // A bottom corner with offset 0 ends on the top edge of to.row. From row 2 to row 5 at offset
    // 0 gives key 5, and at offset 100 gives key 6.
    return std::max(to.rowOffset > 0 ? to.row + 1 : to.row, from.row + 1);
}

void Drawing::load() {
    xml::parse(doc_, package_->bytes(part_), part_);
    anchors_.clear();
    nextId_ = 1;
    for (pugi::xml_node n = doc_.document_element().first_child(); n; n = n.next_sibling()) {
        if (isAnchor(n)) {
            anchors_.push_back(Anchor{n, keyOf(n)});
        }
    }
    for (const pugi::xpath_node& n : doc_.select_nodes("//*[@id]")) {
        // nextId_ ends one past the largest id attribute anywhere in the part.
        nextId_ = std::max(nextId_, n.node().attribute("id").as_int() + 1);
    }
    // stable_sort keeps document order among equal keys, as insertSorted does by inserting after
    // equals.
    std::stable_sort(anchors_.begin(), anchors_.end(), [](const Anchor& a, const Anchor& b) { return a.key < b.key; });
    rels_ = package_->relationships(part_);
    relByTarget_.clear();
    relIds_.clear();
    for (const Relationship& rel : rels_) {
        // Every id, external ones included, is reserved for the new-id search; only internal
        // targets are indexed for reuse, as "resolved part|type".
        relIds_.insert(rel.id);
        if (!rel.external) {
            relByTarget_.insert(package_->resolve(part_, rel) + u'|' + rel.type, rel.id);
        }
    }
    relsDirty_ = false;
}

void Drawing::flush() {
    // The XML is always written; relationships only when relationshipTo added one since the last
    // load or flush.
    package_->set(part_, xml::serialize(doc_));
    if (relsDirty_) {
        package_->setRelationships(part_, rels_);
        relsDirty_ = false;
    }
}

void Drawing::insertRows(int at, int count) {
    // Anchors with a key below at end above the inserted rows and stay put.
    auto first =
        std::lower_bound(anchors_.begin(), anchors_.end(), at, [](const Anchor& a, int row) { return a.key < row; });
    for (auto it = first; it != anchors_.end(); ++it) {
        pugi::xml_node fromNode = xml::child(it->node, "from");
        Marker from = readMarker(fromNode);
        // Markers are 0-based, so sheet row at is marker row at - 1. Inserting 2 rows at 5 moves a
        // from on row 4 to row 6; one on row 3 stays.
        if (from.row >= at - 1) {
            from.row += count;
            writeMarker(fromNode, from);
        }
        if (pugi::xml_node toNode = xml::child(it->node, "to")) {
            Marker to = readMarker(toNode);
            // A bottom edge exactly at the top of row at - 1 stays, so the picture does not
            // stretch; one reaching into that row or below moves, growing an anchor that starts
            // above.
            if (to.row > at - 1 || (to.row == at - 1 && to.rowOffset > 0)) {
                to.row += count;
                writeMarker(toNode, to);
            }
        }
        // Each anchor from first on gains exactly count on its key, so the list stays sorted
        // without re-sorting.
        it->key = keyOf(it->node);
    }
}

void Drawing::deleteColumn(int column) {
    const int c0 = column - 1;
    std::vector<Anchor> kept;
    for (Anchor& a : anchors_) {
        pugi::xml_node fromNode = xml::child(a.node, "from");
        if (!fromNode) {
            // Absolute anchors have no cell corners and are kept unchanged.
            kept.push_back(a);
            continue;
        }
        Marker from = readMarker(fromNode);
        pugi::xml_node toNode = xml::child(a.node, "to");
        if (toNode) {
            Marker to = readMarker(toNode);
            // An anchor wholly in the deleted column, including one whose right edge is exactly
            // the start of the next column, is removed from the document and the list.
            const bool inside = from.column == c0 && (to.column == c0 || (to.column == c0 + 1 && to.columnOffset == 0));
            if (inside) {
                doc_.document_element().remove_child(a.node);
                continue;
            }
            if (to.column > c0) {
                --to.column;
            } else if (to.column == c0) {
                // A corner in the deleted column snaps to offset 0 of the column that slides into
                // its place.
                to.columnOffset = 0;
            }
            writeMarker(toNode, to);
        } else if (from.column == c0) {
            from.columnOffset = 0;
        }
        if (from.column > c0) {
            --from.column;
        } else if (from.column == c0) {
            from.columnOffset = 0;
        }
        writeMarker(fromNode, from);
        kept.push_back(a);
    }
    // Rows never change here, so keys and their order carry over.
    anchors_ = std::move(kept);
}

void Drawing::insertSorted(pugi::xml_node node) {
    const Anchor anchor{node, keyOf(node)};
    // upper_bound places a new anchor after every anchor with an equal key.
    auto pos = std::upper_bound(anchors_.begin(), anchors_.end(), anchor.key,
                                [](int key, const Anchor& a) { return key < a.key; });
    anchors_.insert(pos, anchor);
}

QString Drawing::relationshipTo(const QString& targetPart, const QString& type) {
    const QString key = targetPart + u'|' + type;
    // An existing internal relationship to the same part and type is reused, so several pictures
    // of one image share an id.
    if (relByTarget_.contains(key)) {
        return relByTarget_.value(key);
    }
    // The search starts at one past the count and skips taken ids. With rId1 and rId3 present it
    // tries rId3, then takes rId4.
    int n = static_cast<int>(rels_.size()) + 1;
    QString id;
    for (;; ++n) {
        id = QStringLiteral("rId") + QString::number(n);
        if (!relIds_.contains(id)) {
            break;
        }
    }
    rels_.append(Relationship{id, type, Package::relativeTarget(part_, targetPart), false});
    relIds_.insert(id);
    relByTarget_.insert(key, id);
    relsDirty_ = true;
    return id;
}

void Drawing::addPicture(const QString& mediaPart, const Marker& from, const Marker& to, qint64 cx, qint64 cy,
                         const QString& name) {
    const QString rid = relationshipTo(mediaPart, QString::fromLatin1(kImageRel));
    const int id = nextId_++;
    // The name is escaped before it goes into the attribute, and the empty from and to elements
    // are filled by writeMarker after the copy.
    QByteArray x =
        "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from/><xdr:to/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" +
        QByteArray::number(id) + "\" name=\"" + name.toHtmlEscaped().toUtf8() +
        "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "r:embed=\"" +
        rid.toUtf8() +
        "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
        "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
        QByteArray::number(cx) + "\" cy=\"" + QByteArray::number(cy) +
        "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
        "<xdr:clientData/></xdr:twoCellAnchor>";
    pugi::xml_document fragment;
    fragment.load_buffer(x.constData(), static_cast<size_t>(x.size()));
    // append_copy copies the fragment's root into doc_, so the node outlives fragment.
    pugi::xml_node node = doc_.document_element().append_copy(fragment.first_child());
    writeMarker(xml::child(node, "from"), from);
    writeMarker(xml::child(node, "to"), to);
    insertSorted(node);
}

QList<AnchorCopy> Drawing::copyAnchors(const Area& area) const {
    QList<AnchorCopy> copies;
    // Anchors whose key is below area.top end above the area, so none of them can start in it.
    auto first = std::lower_bound(anchors_.begin(), anchors_.end(), area.top,
                                  [](const Anchor& a, int row) { return a.key < row; });
    for (auto it = first; it != anchors_.end(); ++it) {
        const pugi::xml_node fromNode = xml::child(it->node, "from");
        if (!fromNode) {
            continue;
        }
        const Marker from = readMarker(fromNode);
        // Only anchors whose top-left cell lies in the area are copied; markers are 0-based, the
        // area 1-based.
        if (!area.contains(from.row + 1, from.column + 1)) {
            continue;
        }
        AnchorCopy copy;
        copy.xml = xml::serialize(it->node);
        // External relationships get no entry in targets, so pasting leaves their attribute values
        // as they were.
        walkRelAttributes(it->node, [&](pugi::xml_attribute a) {
            const QString id = QString::fromUtf8(a.value());
            for (const Relationship& rel : rels_) {
                if (rel.id == id && !rel.external) {
                    copy.targets.insert(id, package_->resolve(part_, rel) + u'|' + rel.type);
                }
            }
        });
        copies.append(copy);
    }
    return copies;
}

void Drawing::pasteAnchors(const QList<AnchorCopy>& copies, const Package& sourcePackage) {
    QHash<QString, QString> copiedParts;
    for (const AnchorCopy& copy : copies) {
        pugi::xml_document fragment;
        if (!fragment.load_buffer(copy.xml.constData(), static_cast<size_t>(copy.xml.size()))) {
            continue;
        }
        pugi::xml_node node = doc_.document_element().append_copy(fragment.first_child());
        for (const char* corner : {"from", "to"}) {
            if (pugi::xml_node m = xml::child(node, corner)) {
                Marker marker = readMarker(m);
                // Both corners move by the same deltas, so the picture keeps its size.
                marker.row += copy.rowDelta;
                marker.column += copy.columnDelta;
                writeMarker(m, marker);
            }
        }
        walkRelAttributes(node, [&](pugi::xml_attribute a) {
            const QString id = QString::fromUtf8(a.value());
            if (!copy.targets.contains(id)) {
                return;
            }
            const QString target = copy.targets.value(id);
            const qsizetype bar = target.indexOf(u'|');
            QString targetPart = target.left(bar);
            // When the copy comes from another package, its target part is first copied into this
            // one, and the copy's name there is used.
            if (&sourcePackage != package_) {
                targetPart = package_->copyPartFrom(sourcePackage, targetPart, copiedParts);
            }
            // The attribute is set to this drawing's id for that target and type, reusing one that
            // already exists.
            a.set_value(relationshipTo(targetPart, target.mid(bar + 1)).toUtf8().constData());
        });
        // Each pasted cNvPr gets a new id from nextId_, so shape ids do not repeat those already
        // in the part.
        for (const pugi::xpath_node& n : node.select_nodes(".//*[@id]")) {
            const char* local = xml::localName(n.node().name());
            if (std::strcmp(local, "cNvPr") == 0) {
                n.node().attribute("id").set_value(nextId_++);
            }
        }
        insertSorted(node);
    }
}

QList<Drawing::PictureInfo> Drawing::pictures() const {
    QList<PictureInfo> out;
    for (const Anchor& a : anchors_) {
        PictureInfo info;
        const pugi::xml_node fromNode = xml::child(a.node, "from");
        if (!fromNode) {
            continue;
        }
        info.from = readMarker(fromNode);
        const pugi::xml_node toNode = xml::child(a.node, "to");
        info.twoCell = static_cast<bool>(toNode);
        info.to = toNode ? readMarker(toNode) : info.from;
        if (!toNode) {
            // A one-cell anchor has no bottom corner, so its ext size is added to the top-left
            // offsets, and to may hold offsets larger than one cell.
            if (const pugi::xml_node ext = xml::child(a.node, "ext")) {
                info.to.columnOffset += ext.attribute("cx").as_llong();
                info.to.rowOffset += ext.attribute("cy").as_llong();
            }
        }
        // mediaPart comes from an embed attribute naming an internal relationship, and it stays
        // empty for shapes without one.
        walkRelAttributes(a.node, [&](pugi::xml_attribute attr) {
            if (std::strcmp(xml::localName(attr.name()), "embed") != 0) {
                return;
            }
            for (const Relationship& rel : rels_) {
                if (rel.id == QString::fromUtf8(attr.value()) && !rel.external) {
                    info.mediaPart = package_->resolve(part_, rel);
                }
            }
        });
        out.append(info);
    }
    return out;
}

}  // namespace workbook
