/*
 * Provides pugixml helpers that match elements and attributes by local name, so a part may use any
 * prefix. ensureWorksheetChild inserts a missing worksheet child at the position its schema-order
 * table gives. countElements scans raw bytes, so a cap can be checked before parse builds a
 * document. parse refuses malformed XML, a DOCTYPE and a document without a root with an Error,
 * and serialize and setAttr write a document, node or attribute back as UTF-8 bytes.
 */
#include "workbook/xml_util.h"

#include <cstring>
#include <sstream>

#include "workbook/error.h"

namespace workbook::xml {

// Returns the text after the first colon, or the whole name when there is none.
const char* localName(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon ? colon + 1 : qualified;
}

// Text, comments and other non-element nodes never match.
bool is(const pugi::xml_node& node, const char* local) {
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}

// Returns the first match only, or a null node. A null parent has no children, so chained calls on
// missing elements yield null instead of failing.
pugi::xml_node child(const pugi::xml_node& parent, const char* local) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (is(n, local)) {
            return n;
        }
    }
    return {};
}

// The prefix keeps its colon, so "x:worksheet" gives "x:". An unprefixed name gives an empty
// array.
QByteArray prefixOf(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? QByteArray(name, static_cast<int>(colon - name + 1)) : QByteArray();
}

pugi::xml_node appendChild(pugi::xml_node parent, const char* local) {
    return parent.append_child(QByteArray(prefixOf(parent) + local).constData());
}

namespace {
const char* const kWorksheetOrder[] = {"sheetPr",
                                       "dimension",
                                       "sheetViews",
                                       "sheetFormatPr",
                                       "cols",
                                       "sheetData",
                                       "sheetCalcPr",
                                       "sheetProtection",
                                       "protectedRanges",
                                       "scenarios",
                                       "autoFilter",
                                       "sortState",
                                       "dataConsolidate",
                                       "customSheetViews",
                                       "mergeCells",
                                       "phoneticPr",
                                       "conditionalFormatting",
                                       "dataValidations",
                                       "hyperlinks",
                                       "printOptions",
                                       "pageMargins",
                                       "pageSetup",
                                       "headerFooter",
                                       "rowBreaks",
                                       "colBreaks",
                                       "customProperties",
                                       "cellWatches",
                                       "ignoredErrors",
                                       "smartTags",
                                       "drawing",
                                       "legacyDrawing",
                                       "legacyDrawingHF",
                                       "drawingHF",
                                       "picture",
                                       "oleObjects",
                                       "controls",
                                       "webPublishItems",
                                       "tableParts",
                                       "extLst"};

// Returns the name's position in the table. An unknown name gets the table size, which ranks it
// after every known name.
int orderOf(const char* local) {
    int i = 0;
    for (const char* name : kWorksheetOrder) {
        if (std::strcmp(name, local) == 0) {
            return i;
        }
        ++i;
    }
    return i;
}
}  // namespace

// A new child goes before the first element that ranks later. For example, mergeCells added to a
// sheet holding sheetData and pageMargins lands between them. Unknown elements rank last, so a
// known child is placed before them, and an unknown child is appended at the end.
pugi::xml_node ensureWorksheetChild(pugi::xml_node worksheet, const char* local) {
    if (pugi::xml_node existing = child(worksheet, local)) {
        return existing;
    }
    const int wanted = orderOf(local);
    const QByteArray name = prefixOf(worksheet) + local;
    for (pugi::xml_node n = worksheet.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && orderOf(localName(n.name())) > wanted) {
            return worksheet.insert_child_before(name.constData(), n);
        }
    }
    return worksheet.append_child(name.constData());
}

// Namespace declarations are skipped; otherwise a declaration such as xmlns:id would match a
// search for "id" by its local name.
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(localName(a.name()), local) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0) {
            return a;
        }
    }
    return {};
}

// Takes each '<' and the name after it, up to whitespace, '>' or '/', then strips any prefix at
// the last colon. An end tag such as "</c>" has an empty name and is never counted, while a
// self-closing "<c/>" is.
qsizetype countElements(const QByteArray& bytes, const char* local) {
    const QByteArrayView wanted(local);
    qsizetype count = 0;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)))) != nullptr) {
        const char* name = ++p;
        while (p < end && *p != ' ' && *p != '>' && *p != '/' && *p != '\t' && *p != '\r' && *p != '\n') {
            ++p;
        }
        QByteArrayView qualified(name, p - name);
        if (const qsizetype colon = qualified.lastIndexOf(':'); colon >= 0) {
            qualified = qualified.sliced(colon + 1);
        }
        if (qualified == wanted) {
            ++count;
        }
    }
    return count;
}

// parse_doctype keeps a DOCTYPE as a node so the loop below can find and refuse it. encoding_auto
// lets pugixml detect the part's encoding.
void parse(pugi::xml_document& doc, const QByteArray& bytes, const QString& partName) {
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                        pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype, pugi::encoding_auto);
    if (!result) {
        throw Error(
            QStringLiteral("工作簿部件 %1 不是有效的 XML：%2").arg(partName, QString::fromUtf8(result.description())));
    }
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_doctype) {
            throw Error(QStringLiteral("工作簿部件 %1 含有 DOCTYPE（实体声明），拒绝读取").arg(partName));
        }
    }
    if (!doc.document_element()) {
        throw Error(QStringLiteral("工作簿部件 %1 是空的").arg(partName));
    }
}

namespace {
// Collects pugixml's output in order into one QByteArray.
struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};
}  // namespace

// format_raw adds no indentation or line breaks, so the bytes hold the placeholder comment exactly
// as the worksheet writer searches for it. The reserve starts at 64 KiB.
QByteArray serialize(const pugi::xml_document& doc) {
    ByteWriter writer;
    writer.out.reserve(1 << 16);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

QByteArray serialize(const pugi::xml_node& node) {
    ByteWriter writer;
    node.print(writer, "", pugi::format_raw);
    return writer.out;
}

// Sets an existing attribute's value in place, otherwise appends the attribute at the end, and
// writes the value as UTF-8.
void setAttr(pugi::xml_node node, const char* name, const QString& value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        a = node.append_attribute(name);
    }
    a.set_value(value.toUtf8().constData());
}

}  // namespace workbook::xml
