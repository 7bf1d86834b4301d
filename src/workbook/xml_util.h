#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace workbook::xml {

// Parts may use any prefix for their namespaces, so elements are matched by local name only.
const char* localName(const char* qualified);
bool is(const pugi::xml_node& node, const char* local);
pugi::xml_node child(const pugi::xml_node& parent, const char* local);
// The prefix (with its colon) of an element, for new siblings and children written in the same namespace.
QByteArray prefixOf(const pugi::xml_node& node);
pugi::xml_node appendChild(pugi::xml_node parent, const char* local);
// A worksheet's children must follow the schema's order; a new one goes where the order wants it.
pugi::xml_node ensureWorksheetChild(pugi::xml_node worksheet, const char* local);

// An attribute matched by local name (r:id, r:embed carry varying prefixes).
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local);

// How many elements of that local name the bytes open, counted without parsing: a cap can be checked
// before a hostile part is built into a document.
qsizetype countElements(const QByteArray& bytes, const char* local);

// Parses a part; refuses documents with a DOCTYPE (entity declarations) and malformed XML with an Error
// that names the part.
void parse(pugi::xml_document& doc, const QByteArray& bytes, const QString& partName);
QByteArray serialize(const pugi::xml_document& doc);
// One element and what it holds, as raw XML: a copy to paste elsewhere, or a key to compare by.
QByteArray serialize(const pugi::xml_node& node);

inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
inline QString attr(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
}
void setAttr(pugi::xml_node node, const char* name, const QString& value);

}  // namespace workbook::xml
