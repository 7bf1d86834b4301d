// The worksheet part in and out: its XML read into the model (rows, cells, merges, breaks) and written back.
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/sheet_model_order.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

// The cap on c elements in one sheet. load checks it against a raw count before parsing, and
// readRowCells checks it again while reading.
constexpr int kMaxCells = 5'000'000;

// Escapes XML-special bytes for text or attribute content. A double quote is escaped only in
// attributes. A carriage return becomes a character reference because an XML parser would
// otherwise normalise it away. Every other byte passes through unchanged.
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

// True only when row numbers strictly increase, so a repeated number counts as unsorted and
// triggers the deduplication pass. Zero or one row counts as sorted.
bool sortedByNumber(const std::vector<Row>& rows) {
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i - 1].number >= rows[i].number) {
            return false;
        }
    }
    return true;
}

// Shared formulas are expanded on reading, so that every later copy or shift works on plain formulas.
class SharedFormulas {
public:
    // The first cell of a shared formula carries its text; the others carry only its index.
    void note(const Cell& cell, int si, int row, size_t rowIndex) {
        // A master is told apart by the f text it carries. A later master with the same si
        // replaces the earlier one in the hash. A dependent records only where it sits, because
        // its text can only be built once every master has been read.
        if (!cell.formula.isEmpty()) {
            masters_.insert(si, Master{cell.formula, row, cell.column});
        } else {
            dependents_.push_back(Dependent{rowIndex, cell.column, si});
        }
    }

    // Must run before the rows are sorted, because rowIndex is the position in reading order. Each
    // dependent gets its master's text shifted by the row and column offsets. For example, a
    // master at row 2, column 3 and a dependent at row 5, column 4 translate by 3 rows and 1
    // column. A dependent with no matching cell or master keeps its empty formula.
    void expand(std::vector<Row>& rows) const {
        for (const Dependent& d : dependents_) {
            Row& row = rows[d.rowIndex];
            auto pos = std::lower_bound(row.cells.begin(), row.cells.end(), d.column, cellLess);
            if (pos == row.cells.end() || pos->column != d.column || !masters_.contains(d.si)) {
                continue;
            }
            const Master& m = masters_.find(d.si).value();
            pos->formula = translateFormula(m.formula, row.number - m.row, d.column - m.column);
        }
    }

private:
    struct Master {
        QString formula;
        int row = 0;
        int column = 0;
    };
    struct Dependent {
        size_t rowIndex;
        int column;
        int si;
    };
    QHash<int, Master> masters_;
    std::vector<Dependent> dependents_;
};

// The row's attributes; "r" and "spans" are written anew.
void readRowAttributes(pugi::xml_node rn, Row& row) {
    // Height and customHeight go into typed fields, and every other attribute is kept verbatim and
    // in order for writing back. An empty ht yields -1, which the writer treats as no height.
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
}

// The cell's attributes we do not interpret, as they were written.
QByteArray extraAttributes(pugi::xml_node cn) {
    // Builds a ready-to-append string of the form ' name="value"' for each attribute, with the
    // values escaped. The r, s and t attributes are left out because the writer rebuilds them from
    // the model.
    QByteArray extra;
    for (pugi::xml_attribute a = cn.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (std::strcmp(n, "r") != 0 && std::strcmp(n, "s") != 0 && std::strcmp(n, "t") != 0) {
            extra += ' ' + QByteArray(n) + "=\"";
            appendEscaped(extra, QByteArray(a.value()), true);
            extra += '"';
        }
    }
    return extra;
}

QString inlineText(pugi::xml_node cn) {
    // A direct t child wins. Otherwise the t of each rich-text run is concatenated, which drops
    // the run formatting. A cell with no is element yields empty text, because a null node has no
    // children.
    const pugi::xml_node is = xml::child(cn, "is");
    if (pugi::xml_node tn = xml::child(is, "t")) {
        return unescapeCellText(QString::fromUtf8(tn.child_value()));
    }
    QString text;
    for (pugi::xml_node r = is.first_child(); r; r = r.next_sibling()) {
        text += QString::fromUtf8(xml::child(r, "t").child_value());
    }
    return unescapeCellText(text);
}

void readCellValue(pugi::xml_node cn, Cell& cell) {
    // Maps the t attribute to the cell kind. A "d" cell keeps its v text unchanged as an inline
    // string. A cell with neither t nor v keeps the kind it already had.
    const QByteArray t(cn.attribute("t").value());
    const pugi::xml_node v = xml::child(cn, "v");
    const QString vText = QString::fromUtf8(v.child_value());
    if (t == "s") {
        cell.kind = Cell::Kind::SharedString;
        cell.sst = vText.toInt();
    } else if (t == "inlineStr" || t == "d") {
        cell.kind = Cell::Kind::InlineString;
        cell.value = t == "d" ? vText : inlineText(cn);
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
}

void readFormula(pugi::xml_node cn, Cell& cell, int row, size_t rowIndex, SharedFormulas& shared) {
    // A cell whose value was not read still has the Blank kind when it reaches the last check
    // here, so it becomes Number. The writer then emits the formula but no v element, because the
    // value is empty. A shared formula without an si attribute is noted under index 0.
    const pugi::xml_node f = xml::child(cn, "f");
    if (!f) {
        return;
    }
    cell.formula = QString::fromUtf8(f.child_value());
    const QByteArray ft(f.attribute("t").value());
    if (ft == "shared") {
        shared.note(cell, f.attribute("si").as_int(), row, rowIndex);
    } else if (ft == "array") {
        cell.arrayRef = xml::attr(f, "ref");
    }
    if (cell.kind == Cell::Kind::Blank) {
        cell.kind = Cell::Kind::Number;
    }
}

// Out of order or repeated cells: the last one is kept, in its place.
void placeCell(Row& row, Cell&& cell) {
    // Cells arriving in rising column order take the append path. Otherwise a binary search places
    // the cell, and a repeat replaces the earlier cell. For example, columns 1, 3, then 2 insert 2
    // between them, and a second 3 replaces the first.
    if (row.cells.empty() || row.cells.back().column < cell.column) {
        row.cells.push_back(std::move(cell));
        return;
    }
    auto pos = std::lower_bound(row.cells.begin(), row.cells.end(), cell.column, cellLess);
    if (pos != row.cells.end() && pos->column == cell.column) {
        *pos = std::move(cell);
    } else {
        row.cells.insert(pos, std::move(cell));
    }
}

// Out of order or repeated rows: sorted, and the last of a number kept.
void putRowsInOrder(std::vector<Row>& rows) {
    // The sort is stable, so rows with equal numbers stay in reading order and the loop keeps the
    // last one read. For example, rows 3, 1, 3' become 1, 3, 3' and then 1, 3'.
    if (sortedByNumber(rows)) {
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
    std::vector<Row> unique;
    for (Row& r : rows) {
        if (!unique.empty() && unique.back().number == r.number) {
            unique.back() = std::move(r);
        } else {
            unique.push_back(std::move(r));
        }
    }
    rows = std::move(unique);
}

// The row's cells, at most kMaxCells in the sheet; `rowIndex` is where the row goes in the model.
void readRowCells(pugi::xml_node rn, Row& row, size_t rowIndex, const QString& sheetName, int& cellCount,
                  SharedFormulas& shared) {
    // A c element without r takes the column after the previous cell, starting at 1.
    int nextColumn = 1;
    for (pugi::xml_node cn = rn.first_child(); cn; cn = cn.next_sibling()) {
        if (!xml::is(cn, "c")) {
            continue;
        }
        // cellCount is passed by reference, so the cap applies across all rows of the sheet, not
        // per row.
        if (++cellCount > kMaxCells) {
            throw Error(QStringLiteral("工作表 %1 的单元格过多，拒绝读取").arg(sheetName));
        }
        Cell cell;
        cell.column = nextColumn;
        if (pugi::xml_attribute r = cn.attribute("r")) {
            // Only the column of the reference is used; the cell always joins the row being read,
            // whatever row its r names.
            const auto ref = parseCell(QString::fromUtf8(r.value()));
            if (!ref) {
                throw Error(
                    QStringLiteral("工作表 %1 含有无效的单元格地址 %2，拒绝读取").arg(sheetName, xml::text(r.value())));
            }
            cell.column = ref->left;
        }
        nextColumn = cell.column + 1;
        cell.style = cn.attribute("s").as_int(0);
        cell.extra = extraAttributes(cn);
        readCellValue(cn, cell);
        readFormula(cn, cell, row.number, rowIndex, shared);
        placeCell(row, std::move(cell));
    }
}

// Number and Blank cells get no t attribute.
const char* typeAttribute(Cell::Kind kind) {
    switch (kind) {
        case Cell::Kind::SharedString:
            return " t=\"s\"";
        case Cell::Kind::InlineString:
            return " t=\"inlineStr\"";
        case Cell::Kind::FormulaString:
            return " t=\"str\"";
        case Cell::Kind::Boolean:
            return " t=\"b\"";
        case Cell::Kind::Error:
            return " t=\"e\"";
        default:
            return "";
    }
}

// The row's start tag; an empty row is closed at once.
void appendRowStart(QByteArray& out, const Row& row, const QByteArray& p) {
    // The r attribute comes first, then the kept attributes in their original order. ht is written
    // only for a non-negative height, with 15 significant digits, and customHeight only alongside
    // it.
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
    out += row.cells.empty() ? "/>" : ">";
}

void appendCell(QByteArray& out, const Cell& c, const QByteArray& rowNumber, const QByteArray& p) {
    // The r attribute is rebuilt from the column letters and the row number. Style 0 is omitted,
    // and a Blank cell with no formula self-closes.
    out += '<' + p + "c r=\"" + columnLetters(c.column).toLatin1() + rowNumber + '"';
    if (c.style != 0) {
        out += " s=\"" + QByteArray::number(c.style) + '"';
    }
    out += typeAttribute(c.kind);
    out += c.extra;
    if (c.kind == Cell::Kind::Blank && c.formula.isEmpty()) {
        out += "/>";
        return;
    }
    out += '>';
    if (!c.formula.isEmpty()) {
        out += '<' + p + 'f';
        // Only array formulas get a t attribute. Shared formulas were expanded on reading, so they
        // go out as plain formulas.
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
        // FormulaString text passes through escapeCellText before XML escaping, as inline strings
        // do. The other kinds are written as stored.
        appendEscaped(out, c.kind == Cell::Kind::FormulaString ? escapeCellText(c.value) : c.value.toUtf8(), false);
        out += "</" + p + "v>";
    }
    out += "</" + p + "c>";
}

}  // namespace

// The steps run in order: a raw cell count, the parse, a root check, a bounds check on the
// dimension, the format defaults, then the rows. After that, merges and row breaks are moved out
// of doc_ into the model, the drawing is loaded and the formula index is built. From here on,
// rows_, merges_ and breaks_ are the sheet's content, and flush writes them back.
void Worksheet::load() {
    Package& package = book_->package();
    const QByteArray bytes = package.bytes(part_);
    // Counting runs on the raw bytes, so an oversized part is refused before any DOM is built for
    // it.
    if (xml::countElements(bytes, "c") > kMaxCells) {
        throw Error(QStringLiteral("工作表 %1 的单元格超过 %2 个，超出报表所需，拒绝读取").arg(name_).arg(kMaxCells));
    }
    xml::parse(doc_, bytes, part_);
    pugi::xml_node root = doc_.document_element();
    if (!xml::is(root, "worksheet")) {
        throw Error(QStringLiteral("工作表 %1 不是普通工作表（可能是图表工作表），无法处理").arg(name_));
    }
    prefix_ = xml::prefixOf(root);
    if (pugi::xml_node dim = xml::child(root, "dimension")) {
        const QString ref = xml::attr(dim, "ref");
        // The digits of each end are joined, so "A1:XFD1048576" checks "1" and then "1048576". The
        // length test runs first and short-circuits, so an overlong string never reaches
        // toLongLong.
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
        // defaultRowHeight falls back to 15. For example, a defaultColWidth of 8.43 gives 8.43 × 7
        // + 0.5 = 59.51, truncated to 59, times 0.75 = 44.25 points.
        defaultRowHeight_ = fmt.attribute("defaultRowHeight").as_double(15);
        if (fmt.attribute("defaultColWidth")) {
            defaultColumnPoints_ = std::trunc(fmt.attribute("defaultColWidth").as_double() * 7 + 0.5) * 0.75;
        }
    }
    pugi::xml_node sheetData = xml::child(root, "sheetData");
    if (!sheetData) {
        // A sheet without sheetData gets one inserted in schema order, so flush always has a place
        // for the rows.
        sheetData = xml::ensureWorksheetChild(root, "sheetData");
    }
    loadSheetData(sheetData);
    // The row elements are dropped once they are read. rows_ now holds them, and flush writes them
    // through the placeholder.
    while (sheetData.first_child()) {
        sheetData.remove_child(sheetData.first_child());
    }
    loadMerges();
    loadBreaks();
    // The drawing is found through the relationship whose id matches the element's id attribute. A
    // target missing from the package leaves drawing_ unset, so a later ensureDrawing creates a
    // new one.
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
            // The selection comes from the activeCell of the first sheetView's selection; an
            // unparseable value leaves selection_ unchanged.
            if (const auto a = parseArea(xml::attr(sel, "activeCell"))) {
                selection_ = *a;
            }
        }
    }
}

void Worksheet::loadSheetData(pugi::xml_node sheetData) {
    // Rows are pushed in reading order, so rows_.size() at each push is the index SharedFormulas
    // records. The rows are expanded first and sorted afterwards for that reason.
    rows_.clear();
    SharedFormulas shared;
    int cellCount = 0;
    int nextRow = 1;
    for (pugi::xml_node rn = sheetData.first_child(); rn; rn = rn.next_sibling()) {
        if (!xml::is(rn, "row")) {
            continue;
        }
        Row row;
        // The range check runs on the 64-bit value, so an r beyond int range is refused instead of
        // being used as a wrapped number.
        row.number = rn.attribute("r") ? rn.attribute("r").as_int() : nextRow;
        const long long declared = rn.attribute("r") ? rn.attribute("r").as_llong() : nextRow;
        if (declared < 1 || declared > kMaxRows) {
            throw Error(
                QStringLiteral("工作表 %1 含有超出范围的行号 %2，拒绝读取").arg(name_, QString::number(declared)));
        }
        // nextRow follows the last row read, even when the rows are out of order.
        nextRow = row.number + 1;
        readRowAttributes(rn, row);
        readRowCells(rn, row, rows_.size(), name_, cellCount, shared);
        rows_.push_back(std::move(row));
    }
    shared.expand(rows_);
    putRowsInOrder(rows_);
}

void Worksheet::loadMerges() {
    // Only parseable, multi-cell areas are kept, and the mergeCells element leaves the document
    // because flush rebuilds it. The stable sort by bottom row keeps file order among merges that
    // end on the same row.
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
    // Each break is stored as id + 1, the first row after the break, and flush writes row - 1
    // back. For example, id 10 becomes 11. An id of 0 or one reaching kMaxRows is dropped, at most
    // kMaxRowBreaks are kept, and the result is sorted and deduplicated.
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
    // Rows with no cells, no height and no kept attributes are skipped. A row with only a height
    // or attributes self-closes in appendRowStart and needs no end tag. The reserve assumes about
    // 160 bytes per row.
    QByteArray out;
    out.reserve(static_cast<qsizetype>(rows_.size()) * 160);
    for (const Row& row : rows_) {
        if (row.cells.empty() && row.height < 0 && row.attributes.isEmpty()) {
            continue;
        }
        appendRowStart(out, row, prefix_);
        if (row.cells.empty()) {
            continue;
        }
        const QByteArray rowNumber = QByteArray::number(row.number);
        for (const Cell& c : row.cells) {
            appendCell(out, c, rowNumber, prefix_);
        }
        out += "</" + prefix_ + "row>";
    }
    return out;
}

void Worksheet::flush() {
    pugi::xml_node root = doc_.document_element();
    // The dimension is rewritten on each flush from the used area, never from the value that was
    // read.
    const Area used = usedArea();
    pugi::xml_node dim = xml::ensureWorksheetChild(root, "dimension");
    xml::setAttr(dim, "ref", used.toString());

    // mergeCells and rowBreaks are removed and rebuilt in schema order on each flush, and left out
    // entirely when their lists are empty.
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
            // Writes the stored row minus one, returning to the file's numbering for breaks.
            b.append_attribute("id") = row - 1;
            b.append_attribute("max") = 16383;
            b.append_attribute("man") = 1;
        }
    }
    if (drawing_) {
        drawing_->flush();
    }
    pugi::xml_node sheetData = xml::ensureWorksheetChild(root, "sheetData");
    // The rows are never put back into the DOM. A comment placeholder is serialised, and its bytes
    // are replaced by sheetDataXml where found, which avoids building nodes for every cell. The
    // placeholder is removed from doc_ straight away, so the next flush starts clean.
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

}  // namespace workbook
