/*
 * Holds the workbook's styles part as a pugixml document, with vectors of its xf, font, fill,
 * border and dxf nodes so that a format index maps to a node in one step. After load or
 * createDefault, index rebuilds those vectors. Edits only append nodes, fix the list's count
 * attribute and then update the vectors, so indices already stored in cells stay valid. Formats
 * from another workbook are imported by rewriting their font, fill, border and number-format ids
 * into this document, reusing equal items found by comparing serialized XML. look turns one xf
 * into the CellLook the printer draws with.
 */
#include "workbook/styles.h"

#include <cstring>

#include "workbook/error.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

// The minimal stylesheet used when a workbook has no styles part: one font, two fills, one empty
// border, and one cell format at index 0.
const char* const kDefaultStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset "
    "val=\"134\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
    "patternType=\"gray125\"/></fill>"
    "</fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Only these ids have a code here. Any other id reads as General, and numFmtIdFor relies on that
// to pass over unlisted ids.
QString builtinFormat(int id) {
    switch (id) {
        case 0:
            return QStringLiteral("General");
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 11:
            return QStringLiteral("0.00E+00");
        case 14:
            return QStringLiteral("yyyy/m/d");
        case 20:
            return QStringLiteral("h:mm");
        case 22:
            return QStringLiteral("yyyy/m/d h:mm");
        case 49:
            return QStringLiteral("@");
        default:
            return QStringLiteral("General");
    }
}

// Collects the element children with the given local name in document order, so a node's position
// in the vector is its index. A null list yields an empty vector.
std::vector<pugi::xml_node> childrenOf(const pugi::xml_node& list, const char* local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, local)) {
            out.push_back(n);
        }
    }
    return out;
}

// Returns the named list, creating it in stylesheet order when it is absent. The new list goes
// before the first existing child whose name comes later in order, using the root's namespace
// prefix; when no later child exists it is appended. For example, numFmts added to a stylesheet
// holding fonts and cellXfs lands before fonts. local must be one of the names in order.
pugi::xml_node ensureList(pugi::xml_node root, const char* local) {
    if (pugi::xml_node n = xml::child(root, local)) {
        return n;
    }
    // Order of the stylesheet: numFmts, fonts, fills, borders, cellStyleXfs, cellXfs, cellStyles, dxfs, …
    static const char* const order[] = {"numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                                        "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};
    int wanted = 0;
    while (std::strcmp(order[wanted], local) != 0) {
        ++wanted;
    }
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        for (int i = wanted + 1; i < 11; ++i) {
            if (xml::is(n, order[i])) {
                return root.insert_child_before(QByteArray(xml::prefixOf(root) + local).constData(), n);
            }
        }
    }
    return xml::appendChild(root, local);
}

// Counts element children only, so comments or text do not inflate the total. The attribute is
// removed and then prepended so that count stays the first attribute.
void updateCount(pugi::xml_node list) {
    unsigned count = 0;
    for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling()) {
        count += n.type() == pugi::node_element ? 1 : 0;
    }
    list.remove_attribute("count");
    list.prepend_attribute("count") = count;
}

// Reads an eight- or six-digit hex value, a theme index (only 0 and 1, as white and black) or an
// indexed colour from 8 to 15. Anything else, and a null node, gives the fallback. With eight
// digits, the first two are dropped.
QColor colorOf(const pugi::xml_node& node, const QColor& fallback) {
    if (!node) {
        return fallback;
    }
    const QString rgb = xml::attr(node, "rgb");
    if (rgb.size() == 8) {
        return QColor(QRgb(rgb.right(6).toUInt(nullptr, 16)));
    }
    if (rgb.size() == 6) {
        return QColor(QRgb(rgb.toUInt(nullptr, 16)));
    }
    if (node.attribute("theme")) {
        const int theme = node.attribute("theme").as_int();
        return theme == 0 ? QColor(Qt::white) : theme == 1 ? QColor(Qt::black) : fallback;
    }
    if (node.attribute("indexed")) {
        const int idx = node.attribute("indexed").as_int();
        static const QRgb palette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
        if (idx >= 8 && idx < 16) {
            return QColor(palette[idx - 8]);
        }
        return fallback;
    }
    return fallback;
}

}  // namespace

// A freshly loaded part counts as unchanged, so flush need not write it back.
void Styles::load(const QByteArray& bytes, const QString& partName) {
    xml::parse(doc_, bytes, partName);
    index();
    modified_ = false;
}

// Marked modified so the default styles are written into the package on flush.
void Styles::createDefault() {
    doc_.load_string(kDefaultStyles);
    index();
    modified_ = true;
}

// Rebuilds every node vector and the custom-format map from the DOM. A stylesheet with no cell
// format gets one plain xf appended, so index 0 is always usable. The seen-item hashes are marked
// stale, because the nodes they indexed may have changed.
void Styles::index() {
    pugi::xml_node root = doc_.document_element();
    xfs_ = childrenOf(xml::child(root, "cellXfs"), "xf");
    fonts_ = childrenOf(xml::child(root, "fonts"), "font");
    fills_ = childrenOf(xml::child(root, "fills"), "fill");
    borders_ = childrenOf(xml::child(root, "borders"), "border");
    dxfs_ = childrenOf(xml::child(root, "dxfs"), "dxf");
    customFormats_.clear();
    for (pugi::xml_node n : childrenOf(xml::child(root, "numFmts"), "numFmt")) {
        customFormats_.insert(n.attribute("numFmtId").as_int(), xml::attr(n, "formatCode"));
    }
    if (xfs_.empty()) {
        pugi::xml_node list = ensureList(root, "cellXfs");
        pugi::xml_node xf = xml::appendChild(list, "xf");
        xf.append_attribute("numFmtId") = 0;
        xf.append_attribute("fontId") = 0;
        xf.append_attribute("fillId") = 0;
        xf.append_attribute("borderId") = 0;
        updateCount(list);
        xfs_.push_back(xf);
    }
    indexedSeen_ = false;
}

QByteArray Styles::serialize() const {
    return xml::serialize(doc_);
}

QString Styles::numberFormat(int xf) const {
    // Out-of-range indices read as format 0. A custom code wins over a built-in one with the same
    // id.
    if (xf < 0 || xf >= formatCount()) {
        xf = 0;
    }
    const int id = xfs_[static_cast<size_t>(xf)].attribute("numFmtId").as_int();
    if (customFormats_.contains(id)) {
        return customFormats_.value(id);
    }
    return builtinFormat(id);
}

// Finds or creates the id for a code. "@" is 49, a listed built-in code returns its id, and
// "General" is 0. Next an existing custom code is reused, and a new code takes the first free id
// from 164 up. For example, "0.00%" returns 10 without touching the DOM, while "0.000" becomes 164
// when no custom format exists yet.
int Styles::numFmtIdFor(const QString& code) {
    if (code == QStringLiteral("@")) {
        return 49;
    }
    for (int id = 0; id < 50; ++id) {
        if (id > 0 && builtinFormat(id) == code && builtinFormat(id) != QStringLiteral("General")) {
            return id;
        }
    }
    if (code == QStringLiteral("General")) {
        return 0;
    }
    for (auto it = customFormats_.cbegin(); it != customFormats_.cend(); ++it) {
        if (it.value() == code) {
            return it.key();
        }
    }
    int id = 164;
    while (customFormats_.contains(id)) {
        ++id;
    }
    pugi::xml_node list = ensureList(doc_.document_element(), "numFmts");
    pugi::xml_node n = xml::appendChild(list, "numFmt");
    n.append_attribute("numFmtId") = id;
    xml::setAttr(n, "formatCode", code);
    updateCount(list);
    customFormats_.insert(id, code);
    return id;
}

int Styles::withNumberFormat(int xf, const QString& code) {
    if (xf < 0 || xf >= formatCount()) {
        xf = 0;
    }
    if (numberFormat(xf) == code) {
        return xf;
    }
    // The memo is keyed on source format and code, so asking twice for the same change returns the
    // one copy instead of appending another.
    const QString key = QString::number(xf) + u'|' + code;
    if (withFormatMemo_.contains(key)) {
        return withFormatMemo_.value(key);
    }
    const int id = numFmtIdFor(code);
    pugi::xml_node list = xml::child(doc_.document_element(), "cellXfs");
    // Copying the whole xf keeps its font, fill, border and alignment; only the number format
    // changes. With five formats, withNumberFormat(2, "0.00%") appends format 5 and returns 5.
    pugi::xml_node copy = list.append_copy(xfs_[static_cast<size_t>(xf)]);
    copy.attribute("numFmtId").set_value(id);
    if (!copy.attribute("applyNumberFormat")) {
        copy.append_attribute("applyNumberFormat");
    }
    copy.attribute("applyNumberFormat").set_value(1);
    updateCount(list);
    xfs_.push_back(copy);
    modified_ = true;
    const int result = formatCount() - 1;
    withFormatMemo_.insert(key, result);
    return result;
}

// Appends a copy of item unless an identical serialized item was already seen for this list, and
// returns the item's index either way. The new index is the element count minus one, because the
// copy is the last element.
int Styles::importChild(pugi::xml_node list, const pugi::xml_node& item, QHash<QByteArray, int>& seen) {
    const QByteArray key = xml::serialize(item);
    if (seen.contains(key)) {
        return seen.value(key);
    }
    list.append_copy(item);
    updateCount(list);
    int count = 0;
    for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling()) {
        count += n.type() == pugi::node_element ? 1 : 0;
    }
    seen.insert(key, count - 1);
    modified_ = true;
    return count - 1;
}

int Styles::importFormat(const Styles& other, int xf, QHash<int, int>& memo) {
    // memo belongs to one import run and maps the other workbook's indices to ours. An index
    // outside the other workbook reads as format 0.
    if (memo.contains(xf)) {
        return memo.value(xf);
    }
    if (xf < 0 || xf >= other.formatCount()) {
        return 0;
    }
    pugi::xml_node root = doc_.document_element();
    // The hashes are filled once after each index() call. After that, importChild and the xf
    // branch below keep them current, so later imports serialize only new items.
    if (!indexedSeen_) {
        // What this workbook holds already, so imports reuse equal items.
        auto fill = [](const std::vector<pugi::xml_node>& items, QHash<QByteArray, int>& seen) {
            seen.clear();
            for (size_t i = 0; i < items.size(); ++i) {
                seen.insert(xml::serialize(items[i]), static_cast<int>(i));
            }
        };
        fill(fonts_, seenFonts_);
        fill(fills_, seenFills_);
        fill(borders_, seenBorders_);
        fill(xfs_, seenXfs_);
        fill(dxfs_, seenDxfs_);
        indexedSeen_ = true;
    }
    const pugi::xml_node source = other.xfs_[static_cast<size_t>(xf)];
    // The xf is rewritten in a scratch document, so the other workbook's DOM is never edited.
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(source);
    // Each id pointing into the other workbook's list is replaced by the index of an equal item
    // here, which is imported if needed. An out-of-range id is left unchanged.
    auto remap = [&](const char* attrName, const std::vector<pugi::xml_node>& items, const char* listName,
                     QHash<QByteArray, int>& seen) {
        const int id = copy.attribute(attrName).as_int();
        if (id >= 0 && id < static_cast<int>(items.size())) {
            const int mapped = importChild(ensureList(root, listName), items[static_cast<size_t>(id)], seen);
            copy.attribute(attrName).set_value(mapped);
        }
    };
    remap("fontId", other.fonts_, "fonts", seenFonts_);
    remap("fillId", other.fills_, "fills", seenFills_);
    remap("borderId", other.borders_, "borders", seenBorders_);
    const int numFmt = copy.attribute("numFmtId").as_int();
    // Built-in ids keep their meaning in both workbooks. Custom ids are re-registered here by
    // code, because the same number may name a different format in this workbook.
    if (other.customFormats_.contains(numFmt)) {
        copy.attribute("numFmtId").set_value(numFmtIdFor(other.customFormats_.value(numFmt)));
    }
    if (copy.attribute("xfId")) {
        copy.attribute("xfId").set_value(0);  // named cell styles are not carried over; the look is
    }
    // Two source formats that are identical after remapping share one xf here.
    const QByteArray key = xml::serialize(copy);
    int result = 0;
    if (seenXfs_.contains(key)) {
        result = seenXfs_.value(key);
    } else {
        pugi::xml_node list = ensureList(root, "cellXfs");
        xfs_.push_back(list.append_copy(copy));
        updateCount(list);
        result = formatCount() - 1;
        seenXfs_.insert(key, result);
        modified_ = true;
    }
    // importChild appended to the DOM without touching these vectors, so they are rebuilt before
    // look or another import reads them.
    fonts_ = childrenOf(xml::child(root, "fonts"), "font");
    fills_ = childrenOf(xml::child(root, "fills"), "fill");
    borders_ = childrenOf(xml::child(root, "borders"), "border");
    memo.insert(xf, result);
    return result;
}

int Styles::importDifferentialFormat(const Styles& other, int dxf, QHash<int, int>& memo) {
    if (memo.contains(dxf)) {
        return memo.value(dxf);
    }
    // An index the other workbook lacks is passed through unchanged.
    if (dxf < 0 || dxf >= static_cast<int>(other.dxfs_.size())) {
        return dxf;
    }
    QHash<int, int> unused;
    // This call fills the seen hashes, seenDxfs_ among them, before the dxf is matched. It also
    // imports the other workbook's format 0.
    importFormat(other, 0, unused);  // builds the index of what is here
    const int result =
        importChild(ensureList(doc_.document_element(), "dxfs"), other.dxfs_[static_cast<size_t>(dxf)], seenDxfs_);
    dxfs_ = childrenOf(xml::child(doc_.document_element(), "dxfs"), "dxf");
    memo.insert(dxf, result);
    return result;
}

// Reads one xf into a CellLook. Any part whose id is out of range or whose element is missing
// keeps its default.
CellLook Styles::look(int xf) const {
    CellLook look;
    if (xf < 0 || xf >= formatCount()) {
        xf = 0;
    }
    const pugi::xml_node x = xfs_[static_cast<size_t>(xf)];
    const int fontId = x.attribute("fontId").as_int();
    if (fontId >= 0 && fontId < static_cast<int>(fonts_.size())) {
        const pugi::xml_node f = fonts_[static_cast<size_t>(fontId)];
        if (pugi::xml_node n = xml::child(f, "name")) {
            look.fontFamily = xml::attr(n, "val");
        }
        if (pugi::xml_node n = xml::child(f, "sz")) {
            look.fontPoints = n.attribute("val").as_double(11);
        }
        // A b or i element with no val counts as on. u counts as on whenever it is present,
        // whatever its val.
        look.bold = xml::child(f, "b") && xml::child(f, "b").attribute("val").as_bool(true);
        look.italic = xml::child(f, "i") && xml::child(f, "i").attribute("val").as_bool(true);
        look.underline = static_cast<bool>(xml::child(f, "u"));
        look.color = colorOf(xml::child(f, "color"), Qt::black);
    }
    const int fillId = x.attribute("fillId").as_int();
    if (fillId >= 0 && fillId < static_cast<int>(fills_.size())) {
        const pugi::xml_node p = xml::child(fills_[static_cast<size_t>(fillId)], "patternFill");
        // Only solid fills give a colour. Other patterns leave fill invalid, which means no fill.
        if (p && xml::attr(p, "patternType") == QStringLiteral("solid")) {
            look.fill = colorOf(xml::child(p, "fgColor"), QColor());
        }
    }
    const int borderId = x.attribute("borderId").as_int();
    if (borderId >= 0 && borderId < static_cast<int>(borders_.size())) {
        const pugi::xml_node b = borders_[static_cast<size_t>(borderId)];
        const char* sides[] = {"left", "right", "top", "bottom"};
        for (int i = 0; i < 4; ++i) {
            const pugi::xml_node side = xml::child(b, sides[i]);
            // A side is drawn only when it has a style other than none. borderColor takes the
            // colour of the last drawn side, in left, right, top, bottom order.
            look.border[i] = side && side.attribute("style") && xml::attr(side, "style") != QStringLiteral("none");
            if (look.border[i]) {
                look.borderColor = colorOf(xml::child(side, "color"), Qt::black);
            }
        }
    }
    if (const pugi::xml_node a = xml::child(x, "alignment")) {
        const QString h = xml::attr(a, "horizontal");
        // general is set only when an alignment element exists. Left, general and any other
        // unlisted horizontal value keep AlignLeft.
        look.general = h.isEmpty() || h == QStringLiteral("general");
        if (h == QStringLiteral("center") || h == QStringLiteral("centerContinuous")) {
            look.horizontal = Qt::AlignHCenter;
        } else if (h == QStringLiteral("right")) {
            look.horizontal = Qt::AlignRight;
        }
        const QString v = xml::attr(a, "vertical");
        // Any value other than center or top, including no value, is treated as bottom.
        look.vertical = v == QStringLiteral("center") ? Qt::AlignVCenter
                        : v == QStringLiteral("top")  ? Qt::AlignTop
                                                      : Qt::AlignBottom;
        look.wrap = a.attribute("wrapText").as_bool();
    }
    return look;
}

}  // namespace workbook
