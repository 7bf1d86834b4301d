#include "workbook/worksheet.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "workbook/application.h"
#include "workbook/clipboard.h"
#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/range.h"
#include "workbook/workbook.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

constexpr int kMaxCells = 5'000'000;
constexpr int kMaxRowBreaks = 1024;
constexpr double kEmuPerPoint = 12700.0;
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kDrawingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";

void appendEscaped(QByteArray& out, const QByteArray& utf8, bool attribute) {
    for (const char ch : utf8) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                } else {
                    out += ch;
                }
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += ch;
        }
    }
}

QString numberText(double d) {
    return QString::number(d, 'g', 15);
}

bool sortedByNumber(const std::vector<Row>& rows) {
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i - 1].number >= rows[i].number) {
            return false;
        }
    }
    return true;
}

auto rowLess = [](const Row& row, int number) { return row.number < number; };
auto cellLess = [](const Cell& cell, int column) { return cell.column < column; };
auto mergeBottomLess = [](const Area& a, int row) { return a.bottom < row; };

}  // namespace

QString cellAddress(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

Worksheet::Worksheet(Workbook* book, QString part, QString name)
    : book_(book), part_(std::move(part)), name_(std::move(name)) {}

Worksheet::~Worksheet() = default;

// ---------------------------------------------------------------- loading and writing back

void Worksheet::load() {
    Package& package = book_->package();
    xml::parse(doc_, package.bytes(part_), part_);
    pugi::xml_node root = doc_.document_element();
    if (!xml::is(root, "worksheet")) {
        throw Error(QStringLiteral("工作表 %1 不是普通工作表（可能是图表工作表），无法处理").arg(name_));
    }
    prefix_ = xml::prefixOf(root);
    if (pugi::xml_node dim = xml::child(root, "dimension")) {
        const QString ref = xml::attr(dim, "ref");
        for (const QString& end : ref.split(u':')) {
            QString digits;
            for (QChar ch : end) {
                if (ch.isDigit()) {
                    digits += ch;
                }
            }
            if (digits.size() > 7 || digits.toLongLong() > kMaxRows) {
                throw Error(QStringLiteral("工作表 %1 声称有 %2 行，超出 Excel 的 %3 行上限，拒绝读取")
                                .arg(name_, digits, QString::number(kMaxRows)));
            }
        }
    }
    if (pugi::xml_node fmt = xml::child(root, "sheetFormatPr")) {
        defaultRowHeight_ = fmt.attribute("defaultRowHeight").as_double(15);
        if (fmt.attribute("defaultColWidth")) {
            defaultColumnPoints_ = std::trunc(fmt.attribute("defaultColWidth").as_double() * 7 + 0.5) * 0.75;
        }
    }
    pugi::xml_node sheetData = xml::child(root, "sheetData");
    if (!sheetData) {
        sheetData = xml::ensureWorksheetChild(root, "sheetData");
    }
    loadSheetData(sheetData);
    while (sheetData.first_child()) {
        sheetData.remove_child(sheetData.first_child());
    }
    loadMerges();
    loadBreaks();
    if (pugi::xml_node d = xml::child(root, "drawing")) {
        const QString id = QString::fromUtf8(xml::attribute(d, "id").value());
        for (const Relationship& rel : package.relationships(part_)) {
            if (rel.id == id) {
                const QString target = package.resolve(part_, rel);
                if (package.has(target)) {
                    drawing_ = std::make_unique<Drawing>(package, target);
                    drawing_->load();
                }
            }
        }
    }
    rebuildFormulaIndex();
    if (pugi::xml_node views = xml::child(root, "sheetViews")) {
        if (pugi::xml_node sel = xml::child(xml::child(views, "sheetView"), "selection")) {
            if (const auto a = parseArea(xml::attr(sel, "activeCell"))) {
                selection_ = *a;
            }
        }
    }
}

void Worksheet::loadSheetData(pugi::xml_node sheetData) {
    rows_.clear();
    struct Shared {
        QString formula;
        int row = 0;
        int column = 0;
    };
    QHash<int, Shared> masters;
    struct Dependent {
        size_t rowIndex;
        int column;
        int si;
    };
    std::vector<Dependent> dependents;
    int cellCount = 0;
    int nextRow = 1;
    for (pugi::xml_node rn = sheetData.first_child(); rn; rn = rn.next_sibling()) {
        if (!xml::is(rn, "row")) {
            continue;
        }
        Row row;
        row.number = rn.attribute("r") ? rn.attribute("r").as_int() : nextRow;
        const long long declared = rn.attribute("r") ? rn.attribute("r").as_llong() : nextRow;
        if (declared < 1 || declared > kMaxRows) {
            throw Error(
                QStringLiteral("工作表 %1 含有超出范围的行号 %2，拒绝读取").arg(name_, QString::number(declared)));
        }
        nextRow = row.number + 1;
        for (pugi::xml_attribute a = rn.first_attribute(); a; a = a.next_attribute()) {
            const char* n = a.name();
            if (std::strcmp(n, "r") == 0 || std::strcmp(n, "spans") == 0) {
                continue;
            }
            if (std::strcmp(n, "ht") == 0) {
                row.height = a.as_double(-1);
            } else if (std::strcmp(n, "customHeight") == 0) {
                row.customHeight = a.as_bool();
            } else {
                row.attributes.append({QByteArray(n), QByteArray(a.value())});
            }
        }
        int nextColumn = 1;
        for (pugi::xml_node cn = rn.first_child(); cn; cn = cn.next_sibling()) {
            if (!xml::is(cn, "c")) {
                continue;
            }
            if (++cellCount > kMaxCells) {
                throw Error(QStringLiteral("工作表 %1 的单元格过多，拒绝读取").arg(name_));
            }
            Cell cell;
            cell.column = nextColumn;
            if (pugi::xml_attribute r = cn.attribute("r")) {
                const auto ref = parseCell(QString::fromUtf8(r.value()));
                if (!ref) {
                    throw Error(
                        QStringLiteral("工作表 %1 含有无效的单元格地址 %2，拒绝读取").arg(name_, xml::text(r.value())));
                }
                cell.column = ref->left;
            }
            nextColumn = cell.column + 1;
            const QByteArray t(cn.attribute("t").value());
            cell.style = cn.attribute("s").as_int(0);
            for (pugi::xml_attribute a = cn.first_attribute(); a; a = a.next_attribute()) {
                const char* n = a.name();
                if (std::strcmp(n, "r") != 0 && std::strcmp(n, "s") != 0 && std::strcmp(n, "t") != 0) {
                    cell.extra += ' ' + QByteArray(n) + "=\"";
                    appendEscaped(cell.extra, QByteArray(a.value()), true);
                    cell.extra += '"';
                }
            }
            const pugi::xml_node v = xml::child(cn, "v");
            const QString vText = QString::fromUtf8(v.child_value());
            if (t == "s") {
                cell.kind = Cell::Kind::SharedString;
                cell.sst = vText.toInt();
            } else if (t == "inlineStr" || t == "d") {
                cell.kind = Cell::Kind::InlineString;
                if (t == "d") {
                    cell.value = vText;
                } else {
                    const pugi::xml_node is = xml::child(cn, "is");
                    if (pugi::xml_node tn = xml::child(is, "t")) {
                        cell.value = unescapeCellText(QString::fromUtf8(tn.child_value()));
                    } else {
                        for (pugi::xml_node r = is.first_child(); r; r = r.next_sibling()) {
                            cell.value += QString::fromUtf8(xml::child(r, "t").child_value());
                        }
                        cell.value = unescapeCellText(cell.value);
                    }
                }
            } else if (t == "str") {
                cell.kind = Cell::Kind::FormulaString;
                cell.value = unescapeCellText(vText);
            } else if (t == "b") {
                cell.kind = Cell::Kind::Boolean;
                cell.value = vText;
            } else if (t == "e") {
                cell.kind = Cell::Kind::Error;
                cell.value = vText;
            } else if (v) {
                cell.kind = Cell::Kind::Number;
                cell.value = vText;
            }
            if (const pugi::xml_node f = xml::child(cn, "f")) {
                cell.formula = QString::fromUtf8(f.child_value());
                const QByteArray ft(f.attribute("t").value());
                if (ft == "shared") {
                    const int si = f.attribute("si").as_int();
                    if (!cell.formula.isEmpty()) {
                        masters.insert(si, Shared{cell.formula, row.number, cell.column});
                    } else {
                        dependents.push_back(Dependent{rows_.size(), cell.column, si});
                    }
                } else if (ft == "array") {
                    cell.arrayRef = xml::attr(f, "ref");
                }
                if (cell.kind == Cell::Kind::Blank) {
                    cell.kind = Cell::Kind::Number;
                }
            }
            if (!row.cells.empty() && row.cells.back().column >= cell.column) {
                // Out of order or repeated cells: keep the last one in its place.
                auto pos = std::lower_bound(row.cells.begin(), row.cells.end(), cell.column, cellLess);
                if (pos != row.cells.end() && pos->column == cell.column) {
                    *pos = std::move(cell);
                } else {
                    row.cells.insert(pos, std::move(cell));
                }
            } else {
                row.cells.push_back(std::move(cell));
            }
        }
        rows_.push_back(std::move(row));
    }
    // Shared formulas are expanded, so that every later copy or shift works on plain formulas.
    for (const Dependent& d : dependents) {
        Row& row = rows_[d.rowIndex];
        auto pos = std::lower_bound(row.cells.begin(), row.cells.end(), d.column, cellLess);
        if (pos == row.cells.end() || pos->column != d.column || !masters.contains(d.si)) {
            continue;
        }
        const Shared& m = masters.value(d.si);
        pos->formula = translateFormula(m.formula, row.number - m.row, d.column - m.column);
    }
    if (!sortedByNumber(rows_)) {
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
        std::vector<Row> unique;
        for (Row& r : rows_) {
            if (!unique.empty() && unique.back().number == r.number) {
                unique.back() = std::move(r);
            } else {
                unique.push_back(std::move(r));
            }
        }
        rows_ = std::move(unique);
    }
}

void Worksheet::loadMerges() {
    merges_.clear();
    pugi::xml_node root = doc_.document_element();
    if (pugi::xml_node list = xml::child(root, "mergeCells")) {
        for (pugi::xml_node m = list.first_child(); m; m = m.next_sibling()) {
            if (xml::is(m, "mergeCell")) {
                if (const auto a = parseArea(xml::attr(m, "ref")); a && !a->isCell()) {
                    merges_.push_back(*a);
                }
            }
        }
        root.remove_child(list);
    }
    std::stable_sort(merges_.begin(), merges_.end(), [](const Area& a, const Area& b) { return a.bottom < b.bottom; });
}

void Worksheet::loadBreaks() {
    breaks_.clear();
    pugi::xml_node root = doc_.document_element();
    if (pugi::xml_node list = xml::child(root, "rowBreaks")) {
        for (pugi::xml_node b = list.first_child(); b; b = b.next_sibling()) {
            if (xml::is(b, "brk")) {
                const int id = b.attribute("id").as_int();
                if (id >= 1 && id < kMaxRows && breaks_.size() < static_cast<size_t>(kMaxRowBreaks)) {
                    breaks_.push_back(id + 1);
                }
            }
        }
        root.remove_child(list);
    }
    std::sort(breaks_.begin(), breaks_.end());
    breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
}

QByteArray Worksheet::sheetDataXml() const {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(rows_.size()) * 160);
    const QByteArray& p = prefix_;
    for (const Row& row : rows_) {
        if (row.cells.empty() && row.height < 0 && row.attributes.isEmpty()) {
            continue;
        }
        out += '<' + p + "row r=\"" + QByteArray::number(row.number) + '"';
        for (const auto& a : row.attributes) {
            out += ' ' + a.first + "=\"";
            appendEscaped(out, a.second, true);
            out += '"';
        }
        if (row.height >= 0) {
            out += " ht=\"" + QByteArray::number(row.height, 'g', 15) + '"';
            if (row.customHeight) {
                out += " customHeight=\"1\"";
            }
        }
        if (row.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        const QByteArray rowNumber = QByteArray::number(row.number);
        for (const Cell& c : row.cells) {
            out += '<' + p + "c r=\"" + columnLetters(c.column).toLatin1() + rowNumber + '"';
            if (c.style != 0) {
                out += " s=\"" + QByteArray::number(c.style) + '"';
            }
            switch (c.kind) {
                case Cell::Kind::SharedString:
                    out += " t=\"s\"";
                    break;
                case Cell::Kind::InlineString:
                    out += " t=\"inlineStr\"";
                    break;
                case Cell::Kind::FormulaString:
                    out += " t=\"str\"";
                    break;
                case Cell::Kind::Boolean:
                    out += " t=\"b\"";
                    break;
                case Cell::Kind::Error:
                    out += " t=\"e\"";
                    break;
                default:
                    break;
            }
            out += c.extra;
            if (c.kind == Cell::Kind::Blank && c.formula.isEmpty()) {
                out += "/>";
                continue;
            }
            out += '>';
            if (!c.formula.isEmpty()) {
                out += '<' + p + 'f';
                if (!c.arrayRef.isEmpty()) {
                    out += " t=\"array\" ref=\"" + c.arrayRef.toLatin1() + '"';
                }
                out += '>';
                appendEscaped(out, c.formula.toUtf8(), false);
                out += "</" + p + "f>";
            }
            if (c.kind == Cell::Kind::InlineString) {
                out += '<' + p + "is><" + p + "t xml:space=\"preserve\">";
                appendEscaped(out, escapeCellText(c.value), false);
                out += "</" + p + "t></" + p + "is>";
            } else if (c.kind == Cell::Kind::SharedString) {
                out += '<' + p + "v>" + QByteArray::number(c.sst) + "</" + p + "v>";
            } else if (c.kind != Cell::Kind::Blank && !(c.kind == Cell::Kind::Number && c.value.isEmpty())) {
                out += '<' + p + "v>";
                appendEscaped(out, c.kind == Cell::Kind::FormulaString ? escapeCellText(c.value) : c.value.toUtf8(),
                              false);
                out += "</" + p + "v>";
            }
            out += "</" + p + "c>";
        }
        out += "</" + p + "row>";
    }
    return out;
}

void Worksheet::flush() {
    pugi::xml_node root = doc_.document_element();
    const Area used = usedArea();
    pugi::xml_node dim = xml::ensureWorksheetChild(root, "dimension");
    xml::setAttr(dim, "ref", used.toString());

    if (pugi::xml_node old = xml::child(root, "mergeCells")) {
        root.remove_child(old);
    }
    if (!merges_.empty()) {
        pugi::xml_node list = xml::ensureWorksheetChild(root, "mergeCells");
        list.append_attribute("count") = static_cast<unsigned>(merges_.size());
        const QByteArray name = prefix_ + "mergeCell";
        for (const Area& a : merges_) {
            list.append_child(name.constData()).append_attribute("ref") = a.toString().toLatin1().constData();
        }
    }
    if (pugi::xml_node old = xml::child(root, "rowBreaks")) {
        root.remove_child(old);
    }
    if (!breaks_.empty()) {
        pugi::xml_node list = xml::ensureWorksheetChild(root, "rowBreaks");
        list.append_attribute("count") = static_cast<unsigned>(breaks_.size());
        list.append_attribute("manualBreakCount") = static_cast<unsigned>(breaks_.size());
        const QByteArray name = prefix_ + "brk";
        for (int row : breaks_) {
            pugi::xml_node b = list.append_child(name.constData());
            b.append_attribute("id") = row - 1;
            b.append_attribute("max") = 16383;
            b.append_attribute("man") = 1;
        }
    }
    if (drawing_) {
        drawing_->flush();
    }
    pugi::xml_node sheetData = xml::ensureWorksheetChild(root, "sheetData");
    pugi::xml_node placeholder = sheetData.append_child(pugi::node_comment);
    placeholder.set_value("LUMORA-SHEET-DATA");
    QByteArray bytes = xml::serialize(doc_);
    sheetData.remove_child(placeholder);
    const QByteArray marker = "<!--LUMORA-SHEET-DATA-->";
    const qsizetype at = bytes.indexOf(marker);
    if (at >= 0) {
        bytes.replace(at, marker.size(), sheetDataXml());
    }
    book_->package().set(part_, bytes);
}

// ---------------------------------------------------------------- the model

const Row* Worksheet::findRow(int row) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    return it != rows_.end() && it->number == row ? &*it : nullptr;
}

Row& Worksheet::rowAt(int row) {
    if (row < 1 || row > kMaxRows) {
        throw Error(QStringLiteral("行号 %1 超出范围").arg(row));
    }
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    if (it != rows_.end() && it->number == row) {
        return *it;
    }
    Row fresh;
    fresh.number = row;
    return *rows_.insert(it, std::move(fresh));
}

const Cell* Worksheet::findCell(int row, int column) const {
    const Row* r = findRow(row);
    if (!r) {
        return nullptr;
    }
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), column, cellLess);
    return it != r->cells.end() && it->column == column ? &*it : nullptr;
}

Cell& Worksheet::cellAt(int row, int column) {
    if (column < 1 || column > kMaxColumns) {
        throw Error(QStringLiteral("列号 %1 超出范围").arg(column));
    }
    Row& r = rowAt(row);
    auto it = std::lower_bound(r.cells.begin(), r.cells.end(), column, cellLess);
    if (it != r.cells.end() && it->column == column) {
        return *it;
    }
    Cell fresh;
    fresh.column = column;
    // A new cell takes the row's or the column's format, as Excel shows it.
    for (const auto& a : r.attributes) {
        if (a.first == "s") {
            fresh.style = a.second.toInt();
        }
    }
    return *r.cells.insert(it, std::move(fresh));
}

void Worksheet::removeCell(int row, int column) {
    auto rit = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    if (rit == rows_.end() || rit->number != row) {
        return;
    }
    auto it = std::lower_bound(rit->cells.begin(), rit->cells.end(), column, cellLess);
    if (it != rit->cells.end() && it->column == column) {
        rit->cells.erase(it);
    }
}

QVariant Worksheet::value(int row, int column) const {
    const Cell* c = findCell(row, column);
    if (!c) {
        return {};
    }
    switch (c->kind) {
        case Cell::Kind::Blank:
            return {};
        case Cell::Kind::Number:
            return c->value.isEmpty() ? QVariant() : QVariant(c->value.toDouble());
        case Cell::Kind::SharedString:
            return book_->strings().text(c->sst);
        case Cell::Kind::Boolean:
            return c->value == QStringLiteral("1") || c->value == QStringLiteral("true");
        default:
            return c->value;
    }
}

bool Worksheet::readText(int row, int column, QString* text) const {
    const Cell* c = findCell(row, column);
    if (c && c->kind == Cell::Kind::Error) {
        text->clear();
        return false;
    }
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::Double) {
        *text = numberText(v.toDouble());
    } else if (v.typeId() == QMetaType::Bool) {
        *text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    } else {
        *text = v.toString();
    }
    return true;
}

void Worksheet::setValue(int row, int column, const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().size() > kMaxTextLength) {
        throw Error(QStringLiteral("单元格 %1 的文本超过 %2 个字符").arg(cellAddress(row, column)).arg(kMaxTextLength));
    }
    Cell& c = cellAt(row, column);
    const bool hadFormula = !c.formula.isEmpty();
    c.formula.clear();
    c.arrayRef.clear();
    c.sst = -1;
    c.value.clear();
    if (!v.isValid() || v.isNull()) {
        c.kind = Cell::Kind::Blank;
    } else {
        switch (v.typeId()) {
            case QMetaType::Bool:
                c.kind = Cell::Kind::Boolean;
                c.value = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                c.kind = Cell::Kind::Number;
                c.value = QString::number(v.toDouble(), 'g', 17);
                break;
            default: {
                // Text is always text: a leading "=" makes no formula, markup characters are escaped on writing.
                const QString text = v.toString();
                if (text.isEmpty()) {
                    c.kind = Cell::Kind::Blank;
                } else {
                    c.kind = Cell::Kind::SharedString;
                    c.sst = book_->strings().add(text);
                }
            }
        }
    }
    if (hadFormula) {
        rebuildFormulaIndex();
    }
    book_->markChanged();
}

QString Worksheet::numberFormat(int row, int column) const {
    if (const Cell* c = findCell(row, column)) {
        return book_->styles().numberFormat(c->style);
    }
    if (const Row* r = findRow(row)) {
        for (const auto& a : r->attributes) {
            if (a.first == "s") {
                return book_->styles().numberFormat(a.second.toInt());
            }
        }
    }
    if (pugi::xml_node cols = xml::child(root(), "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int()) {
                return book_->styles().numberFormat(col.attribute("style").as_int());
            }
        }
    }
    return book_->styles().numberFormat(0);
}

void Worksheet::setNumberFormat(const Area& area, const QString& code) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            Cell& cell = cellAt(r, c);
            cell.style = book_->styles().withNumberFormat(cell.style, code);
        }
    }
    book_->markChanged();
}

// ---------------------------------------------------------------- geometry

double Worksheet::rowHeight(int row) const {
    const Row* r = findRow(row);
    if (r) {
        for (const auto& a : r->attributes) {
            if (a.first == "hidden" && (a.second == "1" || a.second == "true")) {
                return 0;
            }
        }
    }
    return r && r->height >= 0 ? r->height : defaultRowHeight_;
}

void Worksheet::setRowHeight(int row, double points) {
    if (points < 0 || points > 409.5) {
        throw Error(QStringLiteral("行高 %1 超出范围").arg(points));
    }
    Row& r = rowAt(row);
    r.height = points;
    r.customHeight = true;
    invalidateGeometry(row);
    book_->markChanged();
}

double Worksheet::columnWidthPoints(int column) const {
    if (pugi::xml_node cols = xml::child(root(), "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int()) {
                if (col.attribute("hidden").as_bool()) {
                    return 0;
                }
                if (col.attribute("width")) {
                    return std::trunc(col.attribute("width").as_double() * 7 + 0.5) * 0.75;
                }
            }
        }
    }
    return defaultColumnPoints_;
}

double Worksheet::columnWidth(int column) const {
    const double pixels = columnWidthPoints(column) / 0.75;
    return pixels <= 12 ? pixels / 12 : std::trunc((pixels - 5) / 7 * 100 + 0.5) / 100;
}

void Worksheet::setColumnWidth(int column, double characters) {
    if (characters < 0 || characters > 255) {
        throw Error(QStringLiteral("列宽 %1 超出范围").arg(characters));
    }
    const double stored = std::trunc((characters * 7 + 5) / 7 * 256) / 256;
    pugi::xml_node cols = xml::ensureWorksheetChild(root(), "cols");
    const QByteArray colName = prefix_ + "col";
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
        if (column < min || column > max) {
            continue;
        }
        // Split a span so that only this column changes.
        if (min < column) {
            pugi::xml_node before = cols.insert_copy_before(col, col);
            before.attribute("max").set_value(column - 1);
            col.attribute("min").set_value(column);
        }
        if (max > column) {
            pugi::xml_node after = cols.insert_copy_after(col, col);
            after.attribute("min").set_value(column + 1);
            col.attribute("max").set_value(column);
        }
        xml::setAttr(col, "width", QString::number(stored, 'g', 15));
        xml::setAttr(col, "customWidth", QStringLiteral("1"));
        book_->markChanged();
        return;
    }
    pugi::xml_node before;
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        if (col.attribute("min").as_int() > column) {
            before = col;
            break;
        }
    }
    pugi::xml_node col =
        before ? cols.insert_child_before(colName.constData(), before) : cols.append_child(colName.constData());
    col.append_attribute("min") = column;
    col.append_attribute("max") = column;
    xml::setAttr(col, "width", QString::number(stored, 'g', 15));
    col.append_attribute("customWidth") = 1;
    book_->markChanged();
}

double Worksheet::left(int column) const {
    double x = 0;
    for (int c = 1; c < column; ++c) {
        x += columnWidthPoints(c);
    }
    return x;
}

double Worksheet::sumHeights(int fromRow, int toRow) const {
    if (toRow <= fromRow) {
        return 0;
    }
    double sum = defaultRowHeight_ * (toRow - fromRow);
    for (auto it = std::lower_bound(rows_.begin(), rows_.end(), fromRow, rowLess);
         it != rows_.end() && it->number < toRow; ++it) {
        sum += rowHeight(it->number) - defaultRowHeight_;
    }
    return sum;
}

void Worksheet::invalidateGeometry(int fromRow) const {
    if (fromRow < geometryRow_) {
        geometryRow_ = 1;
        geometryTop_ = 0;
    }
}

double Worksheet::top(int row) const {
    // Bands are filled top down, so the last answer is the best start for the next one.
    if (row < geometryRow_) {
        geometryRow_ = 1;
        geometryTop_ = 0;
    }
    geometryTop_ += sumHeights(geometryRow_, row);
    geometryRow_ = row;
    return geometryTop_;
}

Marker Worksheet::markerAt(double x, double y, bool preferNext) const {
    constexpr double kSnap = 0.01;
    Marker m;
    double acc = 0;
    int c = 1;
    for (; c < kMaxColumns; ++c) {
        const double w = columnWidthPoints(c);
        if (x < acc + w - kSnap || (!preferNext && x <= acc + w + kSnap && x > acc + kSnap)) {
            break;
        }
        acc += w;
    }
    m.column = c - 1;
    m.columnOffset = std::max<qint64>(0, std::llround((x - acc) * kEmuPerPoint));
    if (std::abs(x - acc) < kSnap) {
        m.columnOffset = 0;
    }
    int r = 1;
    double rowTop = 0;
    if (y >= geometryTop_ && geometryRow_ >= 1) {
        r = geometryRow_;
        rowTop = geometryTop_;
    }
    for (; r < kMaxRows; ++r) {
        const double h = rowHeight(r);
        if (y < rowTop + h - kSnap || (!preferNext && y <= rowTop + h + kSnap && y > rowTop + kSnap)) {
            break;
        }
        rowTop += h;
    }
    m.row = r - 1;
    m.rowOffset = std::max<qint64>(0, std::llround((y - rowTop) * kEmuPerPoint));
    if (std::abs(y - rowTop) < kSnap) {
        m.rowOffset = 0;
    }
    return m;
}

// ---------------------------------------------------------------- merges and breaks

Area Worksheet::mergeArea(int row, int column) const {
    for (auto it = std::lower_bound(merges_.begin(), merges_.end(), row, mergeBottomLess); it != merges_.end(); ++it) {
        if (it->contains(row, column)) {
            return *it;
        }
    }
    return Area{row, column, row, column};
}

void Worksheet::merge(const Area& area) {
    if (area.isCell()) {
        return;
    }
    // Only merges ending at or below the area's top can meet it.
    const auto from = std::lower_bound(merges_.begin(), merges_.end(), area.top, mergeBottomLess);
    merges_.erase(std::remove_if(from, merges_.end(), [&](const Area& a) { return a.intersects(area); }),
                  merges_.end());
    // Only the upper-left value stays, as in Excel.
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            if (r == area.top && c == area.left) {
                continue;
            }
            if (findCell(r, c)) {
                Cell& cell = cellAt(r, c);
                cell.kind = Cell::Kind::Blank;
                cell.value.clear();
                cell.formula.clear();
                cell.sst = -1;
            }
        }
    }
    auto pos = std::upper_bound(merges_.begin(), merges_.end(), area.bottom,
                                [](int bottom, const Area& a) { return bottom < a.bottom; });
    merges_.insert(pos, area);
    book_->markChanged();
}

void Worksheet::setPageBreak(int row, bool on) {
    auto it = std::lower_bound(breaks_.begin(), breaks_.end(), row);
    const bool present = it != breaks_.end() && *it == row;
    if (on && !present && row > 1) {
        // The file format holds at most 1024 manual row breaks; later ones are left to automatic paging.
        if (breaks_.size() < static_cast<size_t>(kMaxRowBreaks)) {
            breaks_.insert(it, row);
        }
    } else if (!on && present) {
        breaks_.erase(it);
    }
    book_->markChanged();
}

Area Worksheet::usedArea() const {
    int top = 0, bottom = 0, leftCol = 0, rightCol = 0;
    for (const Row& r : rows_) {
        if (r.cells.empty()) {
            continue;
        }
        if (top == 0) {
            top = r.number;
        }
        bottom = r.number;
        const int first = r.cells.front().column;
        const int last = r.cells.back().column;
        leftCol = leftCol == 0 ? first : std::min(leftCol, first);
        rightCol = std::max(rightCol, last);
    }
    if (top == 0) {
        return Area{1, 1, 1, 1};
    }
    return Area{top, leftCol, bottom, rightCol};
}

// ---------------------------------------------------------------- formulas

void Worksheet::indexFormula(int row, int column, const QString& formula) {
    const int key = std::max(row, maxReferencedRow(formula, RefScope{name_, true}));
    const FormulaEntry entry{key, row, column};
    auto pos = std::upper_bound(formulas_.begin(), formulas_.end(), key,
                                [](int k, const FormulaEntry& e) { return k < e.key; });
    formulas_.insert(pos, entry);
}

void Worksheet::rebuildFormulaIndex() {
    formulas_.clear();
    for (const Row& r : rows_) {
        for (const Cell& c : r.cells) {
            if (!c.formula.isEmpty()) {
                formulas_.push_back(FormulaEntry{std::max(r.number, maxReferencedRow(c.formula, RefScope{name_, true})),
                                                 r.number, c.column});
            }
        }
    }
    std::stable_sort(formulas_.begin(), formulas_.end(),
                     [](const FormulaEntry& a, const FormulaEntry& b) { return a.key < b.key; });
}

// ---------------------------------------------------------------- rows and columns

void Worksheet::insertRows(int at, int count) {
    if (at < 1 || at > kMaxRows || count < 1) {
        throw Error(QStringLiteral("无法在第 %1 行插入行").arg(at));
    }
    if (!rows_.empty() && rows_.back().number >= at && rows_.back().number + count > kMaxRows) {
        throw Error(QStringLiteral("无法插入行：工作表末尾的行会被推出工作表"));
    }
    for (auto it = std::lower_bound(rows_.begin(), rows_.end(), at, rowLess); it != rows_.end(); ++it) {
        it->number += count;
    }
    for (auto it = std::lower_bound(merges_.begin(), merges_.end(), at, mergeBottomLess); it != merges_.end(); ++it) {
        *it = shiftRows(*it, at, count);
    }
    for (auto it = std::lower_bound(breaks_.begin(), breaks_.end(), at); it != breaks_.end(); ++it) {
        *it += count;
    }
    const RefScope own{name_, true};
    for (auto it = std::lower_bound(formulas_.begin(), formulas_.end(), at,
                                    [](const FormulaEntry&e, int row) { return e.key < row; });
         it != formulas_.end(); ++it) {
        if (it->row >= at) {
            it->row += count;
        }
        it->key += count;
        auto rit = std::lower_bound(rows_.begin(), rows_.end(), it->row, rowLess);
        if (rit == rows_.end() || rit->number != it->row) {
            continue;
        }
        auto cit = std::lower_bound(rit->cells.begin(), rit->cells.end(), it->column, cellLess);
        if (cit != rit->cells.end() && cit->column == it->column) {
            cit->formula = shiftFormulaRows(cit->formula, own, at, count);
            if (!cit->arrayRef.isEmpty()) {
                cit->arrayRef = shiftSqref(cit->arrayRef, at, count);
            }
        }
    }
    if (drawing_) {
        drawing_->insertRows(at, count);
    }
    shiftXmlRanges(at, count);
    invalidateGeometry(at);
    book_->rowsInserted(this, at, count);
    book_->markChanged();
}

void Worksheet::shiftXmlRanges(int at, int count) {
    pugi::xml_node r = root();
    for (pugi::xml_node n = r.first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "conditionalFormatting") || xml::is(n, "dataValidations") || xml::is(n, "protectedRanges")) {
            auto edit = [&](pugi::xml_node e) {
                if (e.attribute("sqref")) {
                    xml::setAttr(e, "sqref", shiftSqref(xml::attr(e, "sqref"), at, count));
                }
                for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling()) {
                    if (xml::is(f, "formula") || xml::is(f, "formula1") || xml::is(f, "formula2")) {
                        f.text().set(
                            shiftFormulaRows(QString::fromUtf8(f.child_value()), RefScope{name_, true}, at, count)
                                .toUtf8()
                                .constData());
                    }
                }
            };
            edit(n);
            for (pugi::xml_node e = n.first_child(); e; e = e.next_sibling()) {
                if (e.type() == pugi::node_element) {
                    edit(e);
                }
            }
        } else if (xml::is(n, "hyperlinks")) {
            for (pugi::xml_node h = n.first_child(); h; h = h.next_sibling()) {
                xml::setAttr(h, "ref", shiftSqref(xml::attr(h, "ref"), at, count));
            }
        } else if (xml::is(n, "autoFilter")) {
            xml::setAttr(n, "ref", shiftSqref(xml::attr(n, "ref"), at, count));
        }
    }
}

void Worksheet::deleteColumns(int column, int count) {
    for (int i = 0; i < count; ++i) {
        if (column < 1 || column > kMaxColumns) {
            throw Error(QStringLiteral("无法删除第 %1 列").arg(column));
        }
        const RefScope own{name_, true};
        for (Row& r : rows_) {
            auto it = std::lower_bound(r.cells.begin(), r.cells.end(), column, cellLess);
            if (it != r.cells.end() && it->column == column) {
                it = r.cells.erase(it);
            }
            for (; it != r.cells.end(); ++it) {
                --it->column;
            }
            for (Cell& c : r.cells) {
                if (!c.formula.isEmpty()) {
                    c.formula = deleteFormulaColumn(c.formula, own, column);
                    if (!c.arrayRef.isEmpty()) {
                        c.arrayRef = deleteColumnInSqref(c.arrayRef, column);
                    }
                }
            }
        }
        std::vector<Area> kept;
        for (const Area& a : merges_) {
            if (const auto moved = deleteColumn(a, column); moved && !moved->isCell()) {
                kept.push_back(*moved);
            }
        }
        merges_ = std::move(kept);
        if (drawing_) {
            drawing_->deleteColumn(column);
        }
        deleteColumnInXml(column);
        rebuildFormulaIndex();
        book_->columnDeleted(this, column);
    }
    book_->markChanged();
}

void Worksheet::deleteColumnInXml(int column) {
    pugi::xml_node r = root();
    for (pugi::xml_node n = r.first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "cols")) {
            for (pugi::xml_node col = n.first_child(); col;) {
                pugi::xml_node next = col.next_sibling();
                const int min = col.attribute("min").as_int();
                const int max = col.attribute("max").as_int();
                const auto area = deleteColumn(Area{1, min, 1, max}, column);
                if (!area) {
                    n.remove_child(col);
                } else {
                    col.attribute("min").set_value(area->left);
                    col.attribute("max").set_value(area->right);
                }
                col = next;
            }
        } else if (xml::is(n, "conditionalFormatting") || xml::is(n, "dataValidations") ||
                   xml::is(n, "protectedRanges")) {
            auto edit = [&](pugi::xml_node e) {
                if (e.attribute("sqref")) {
                    const QString s = deleteColumnInSqref(xml::attr(e, "sqref"), column);
                    xml::setAttr(e, "sqref", s);
                }
            };
            edit(n);
            for (pugi::xml_node e = n.first_child(); e; e = e.next_sibling()) {
                if (e.type() == pugi::node_element) {
                    edit(e);
                }
            }
        } else if (xml::is(n, "hyperlinks")) {
            for (pugi::xml_node h = n.first_child(); h;) {
                pugi::xml_node next = h.next_sibling();
                const QString ref = deleteColumnInSqref(xml::attr(h, "ref"), column);
                if (ref.isEmpty()) {
                    n.remove_child(h);
                } else {
                    xml::setAttr(h, "ref", ref);
                }
                h = next;
            }
        } else if (xml::is(n, "autoFilter")) {
            const QString ref = deleteColumnInSqref(xml::attr(n, "ref"), column);
            if (!ref.isEmpty()) {
                xml::setAttr(n, "ref", ref);
            }
        } else if (xml::is(n, "colBreaks")) {
            for (pugi::xml_node b = n.first_child(); b; b = b.next_sibling()) {
                const int id = b.attribute("id").as_int();
                if (id >= column) {
                    b.attribute("id").set_value(std::max(1, id - 1));
                }
            }
        }
    }
    // Empty range lists are not valid; drop them.
    for (pugi::xml_node n = r.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (xml::is(n, "conditionalFormatting") && xml::attr(n, "sqref").isEmpty()) {
            r.remove_child(n);
        }
        n = next;
    }
}

// ---------------------------------------------------------------- pictures

Drawing& Worksheet::ensureDrawing() {
    if (drawing_) {
        return *drawing_;
    }
    Package& package = book_->package();
    const QString part =
        package.uniqueName(QStringLiteral("xl/drawings"), QStringLiteral("drawing"), QStringLiteral("xml"));
    drawing_ = std::make_unique<Drawing>(Drawing::create(package, part));
    const QString id = package.addRelationship(part_, QString::fromLatin1(kDrawingRel), part);
    pugi::xml_node r = root();
    QByteArray relPrefix;
    for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kRelNs) == 0) {
            relPrefix = QByteArray(a.name() + 6);
        }
    }
    if (relPrefix.isEmpty()) {
        relPrefix = "r";
        if (r.attribute("xmlns:r")) {
            relPrefix = "lumorarel";
        }
        r.append_attribute(QByteArray("xmlns:" + relPrefix).constData()) = kRelNs;
    }
    pugi::xml_node d = xml::ensureWorksheetChild(r, "drawing");
    xml::setAttr(d, QByteArray(relPrefix + ":id").constData(), id);
    return *drawing_;
}

bool Worksheet::addPicture(const QString& file, bool linkToFile, bool saveWithDocument, double leftPt, double topPt,
                           double width, double height) {
    Q_UNUSED(linkToFile)  // pictures are always embedded: a link to a local path means nothing elsewhere
    Q_UNUSED(saveWithDocument)
    const QFileInfo info(file);
    if (!info.isFile() || info.size() <= 0 || info.size() > (64LL << 20) || width <= 0 || height <= 0) {
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = f.read(8);
    QString extension;
    if (head.startsWith("\xFF\xD8\xFF")) {
        extension = QStringLiteral("jpeg");
    } else if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        extension = QStringLiteral("png");
    } else {
        return false;
    }
    const QString media = book_->mediaPartFor(info.absoluteFilePath(), extension);
    Drawing& drawing = ensureDrawing();
    const Marker from = markerAt(leftPt, topPt, true);
    const Marker to = markerAt(leftPt + width, topPt + height, true);
    drawing.addPicture(media, from, to, std::llround(width * 12700.0), std::llround(height * 12700.0),
                       QStringLiteral("Picture ") + QString::number(drawing.anchorCount() + 1));
    book_->markChanged();
    return true;
}

// ---------------------------------------------------------------- copy and paste

std::unique_ptr<ClipboardContent> Worksheet::copyArea(const Area& area) const {
    auto content = std::make_unique<ClipboardContent>();
    content->source = book_;
    content->area = area;
    for (auto rit = std::lower_bound(rows_.begin(), rows_.end(), area.top, rowLess);
         rit != rows_.end() && rit->number <= area.bottom; ++rit) {
        for (auto cit = std::lower_bound(rit->cells.begin(), rit->cells.end(), area.left, cellLess);
             cit != rit->cells.end() && cit->column <= area.right; ++cit) {
            ClipboardContent::CellCopy copy{rit->number - area.top, cit->column - area.left, *cit, {}};
            if (cit->kind == Cell::Kind::SharedString) {
                copy.text = book_->strings().text(cit->sst);
            }
            content->cells.push_back(std::move(copy));
        }
    }
    for (auto it = std::lower_bound(merges_.begin(), merges_.end(), area.top, mergeBottomLess); it != merges_.end();
         ++it) {
        if (area.containsArea(*it)) {
            content->merges.push_back(
                Area{it->top - area.top, it->left - area.left, it->bottom - area.top, it->right - area.left});
        }
    }
    if (drawing_) {
        content->anchors = drawing_->copyAnchors(area);
    }
    return content;
}

void Worksheet::pasteContent(const ClipboardContent& content, int row, int column) {
    const Application* app = book_->application();
    if (content.source != book_ && (!app || !const_cast<Application*>(app)->workbooks().contains(content.source))) {
        throw Error(QStringLiteral("剪贴板上的内容已不可用（来源工作簿已关闭）"));
    }
    const Area target{row, column, row + content.area.rows() - 1, column + content.area.columns() - 1};
    if (target.bottom > kMaxRows || target.right > kMaxColumns) {
        throw Error(QStringLiteral("粘贴区域超出工作表"));
    }
    const int dr = target.top - content.area.top;
    const int dc = target.left - content.area.left;
    const auto firstMerge = std::lower_bound(merges_.begin(), merges_.end(), target.top, mergeBottomLess);
    merges_.erase(std::remove_if(firstMerge, merges_.end(), [&](const Area& a) { return a.intersects(target); }),
                  merges_.end());
    bool removedFormula = false;
    for (auto rit = std::lower_bound(rows_.begin(), rows_.end(), target.top, rowLess);
         rit != rows_.end() && rit->number <= target.bottom; ++rit) {
        auto first = std::lower_bound(rit->cells.begin(), rit->cells.end(), target.left, cellLess);
        auto last = std::lower_bound(first, rit->cells.end(), target.right + 1, cellLess);
        for (auto it = first; it != last; ++it) {
            removedFormula = removedFormula || !it->formula.isEmpty();
        }
        rit->cells.erase(first, last);
    }
    if (removedFormula) {
        rebuildFormulaIndex();
    }
    const Workbook* source = content.source;
    const bool sameBook = source == book_;
    QHash<int, int> styleMemo;
    for (const ClipboardContent::CellCopy& copy : content.cells) {
        const int r = target.top + copy.rowOffset;
        const int c = target.left + copy.columnOffset;
        Cell& cell = cellAt(r, c);
        cell = copy.cell;
        cell.column = c;
        if (!sameBook) {
            cell.style = book_->styles().importFormat(source->styles(), copy.cell.style, styleMemo);
            if (cell.kind == Cell::Kind::SharedString) {
                cell.sst = book_->strings().add(copy.text);
            }
        }
        if (!cell.formula.isEmpty()) {
            cell.formula = translateFormula(cell.formula, dr, dc);
            if (!cell.arrayRef.isEmpty()) {
                if (const auto a = parseArea(cell.arrayRef)) {
                    cell.arrayRef = Area{a->top + dr, a->left + dc, a->bottom + dr, a->right + dc}.toString();
                }
            }
            indexFormula(r, c, cell.formula);
        }
    }
    for (const Area& m : content.merges) {
        const Area placed{target.top + m.top, target.left + m.left, target.top + m.bottom, target.left + m.right};
        auto pos = std::upper_bound(merges_.begin(), merges_.end(), placed.bottom,
                                    [](int bottom, const Area& a) { return bottom < a.bottom; });
        merges_.insert(pos, placed);
    }
    if (!content.anchors.isEmpty()) {
        QList<AnchorCopy> anchors = content.anchors;
        for (AnchorCopy& a : anchors) {
            a.rowDelta = dr;
            a.columnDelta = dc;
        }
        ensureDrawing().pasteAnchors(anchors, source->package());
    }
    book_->markChanged();
}

// ---------------------------------------------------------------- object-model calls

Range Worksheet::cells(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
        throw Error(QStringLiteral("单元格 (%1, %2) 超出工作表范围").arg(row).arg(column));
    }
    return Range(this, Area{row, column, row, column});
}

Range Worksheet::range(const Range& first, const Range& last) {
    const Area a = first.area();
    const Area b = last.area();
    return Range(this, Area{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                            std::max(a.right, b.right)});
}

Range Worksheet::range(const QString& address) {
    const auto area = parseArea(address);
    if (!area) {
        throw Error(QStringLiteral("无效的区域地址 %1").arg(address));
    }
    return Range(this, *area);
}

Range Worksheet::usedRange() {
    return Range(this, usedArea());
}

void Worksheet::paste() {
    Application* app = book_->application();
    if (!app || !app->clipboard()) {
        throw Error(QStringLiteral("剪贴板是空的，无法粘贴"));
    }
    pasteContent(*app->clipboard(), selection_.top, selection_.left);
}

void Worksheet::setName(const QString& name) {
    book_->renameSheet(this, name);
}

void Worksheet::copyAfter(Worksheet* after) {
    if (!after) {
        throw Error(QStringLiteral("复制工作表时没有指定位置"));
    }
    after->workbook()->copySheet(this, after);
}

void Worksheet::select() {
    book_->selectSheet(this);
}

void Worksheet::activate() {
    book_->activateSheet(this);
}

void Worksheet::saveAs(const QString& path) {
    book_->saveAs(path);
}

}  // namespace workbook
