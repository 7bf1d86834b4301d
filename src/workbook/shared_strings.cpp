/*
 * Keeps the workbook's shared string table in two forms: a pugixml document that is written back,
 * and a vector of unescaped texts that cells refer to by index. load fills both from the part's
 * bytes, clear starts an empty table, and add appends new plain items or reuses existing ones.
 * modified tells the caller whether the table must be serialized again. escapeCellText and
 * unescapeCellText convert between cell text and the _xHHHH_ form that OOXML uses for characters
 * XML 1.0 cannot carry.
 */
#include "workbook/shared_strings.h"

#include <QRegularExpression>

#include "workbook/error.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {
const char* const kEmptySst =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"0\" uniqueCount=\"0\"/>";

// A plain item's direct <t> wins; otherwise the texts of its <r> runs are joined, and any other
// children of <si> are left out.
QString itemText(const pugi::xml_node& si) {
    QString text;
    if (pugi::xml_node t = xml::child(si, "t")) {
        return unescapeCellText(QString::fromUtf8(t.child_value()));
    }
    for (pugi::xml_node r = si.first_child(); r; r = r.next_sibling()) {
        if (xml::is(r, "r")) {
            text += QString::fromUtf8(xml::child(r, "t").child_value());
        }
    }
    return unescapeCellText(text);
}
}  // namespace

// modified_ is set so that the emptied table is written out even though nothing was added.
void SharedStrings::clear() {
    doc_.reset();
    doc_.load_string(kEmptySst);
    texts_.clear();
    plainIndex_.clear();
    modified_ = true;
}

void SharedStrings::load(const QByteArray& bytes, const QString& partName) {
    // Counting the <si> elements before parsing refuses an oversized table without building its
    // DOM.
    if (xml::countElements(bytes, "si") > kMaxItems) {
        throw Error(QStringLiteral("工作簿的共享字符串超过 %1 个，超出名册和报表所需，拒绝读取").arg(kMaxItems));
    }
    xml::parse(doc_, bytes, partName);
    texts_.clear();
    plainIndex_.clear();
    for (pugi::xml_node si = doc_.document_element().first_child(); si; si = si.next_sibling()) {
        if (xml::is(si, "si")) {
            texts_.push_back(itemText(si));
            // Only plain items are indexed for reuse, so add never returns a rich-text item; for
            // duplicate plain texts the later index replaces the earlier one.
            if (xml::child(si, "t")) {
                plainIndex_.insert(texts_.back(), static_cast<int>(texts_.size()) - 1);
            }
        }
    }
    modified_ = false;
}

QString SharedStrings::text(int index) const {
    // An index outside the table yields an empty string rather than failing.
    return index >= 0 && index < size() ? texts_[static_cast<size_t>(index)] : QString();
}

// Equal plain text returns the index it already has, so the table does not grow and modified_
// stays unchanged.
int SharedStrings::add(const QString& text) {
    const auto it = plainIndex_.constFind(text);
    if (it != plainIndex_.cend()) {
        return it.value();
    }
    pugi::xml_node root = doc_.document_element();
    pugi::xml_node si = xml::appendChild(root, "si");
    pugi::xml_node t = xml::appendChild(si, "t");
    // xml:space="preserve" keeps leading and trailing spaces when the text is read back.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(escapeCellText(text).constData());
    texts_.push_back(text);
    const int index = static_cast<int>(texts_.size()) - 1;
    plainIndex_.insert(text, index);
    modified_ = true;
    return index;
}

QByteArray SharedStrings::serialize() const {
    pugi::xml_node root = doc_.document_element();
    // The old count is dropped rather than recomputed, and uniqueCount is rewritten from the
    // number of items held.
    root.remove_attribute("count");
    root.remove_attribute("uniqueCount");
    root.append_attribute("uniqueCount") = static_cast<unsigned>(texts_.size());
    return xml::serialize(doc_);
}

QByteArray escapeCellText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF) {
            // For example, U+001F gives "1f", which becomes "_X001F_" after toUpper and then
            // "_x001F_" once the X is set back to lower case.
            out += QStringLiteral("_x%1_").arg(static_cast<uint>(u), 4, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
        } else if (ch.isHighSurrogate()) {
            // A high surrogate without a following low surrogate is dropped.
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += ch;
                out += text.at(++i);
            }
        } else if (ch.isLowSurrogate()) {
            continue;  // a lone half of a pair cannot be written
        } else if (u == u'_' && i + 6 < text.size() + 0 && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            out += QStringLiteral("_x005F_");
        } else {
            out += ch;
        }
    }
    return out.toUtf8();
}

QString unescapeCellText(const QString& text) {
    // Text without "_x" cannot hold an escape and is returned as it is.
    if (!text.contains(QStringLiteral("_x"))) {
        return text;
    }
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Matches do not overlap, so in "_x005F_x0041_" only the first escape is decoded, and the rest
    // is copied as literal text.
    QRegularExpressionMatchIterator it = escaped.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace workbook
