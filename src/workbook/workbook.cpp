/*
 * Loads, edits and saves a spreadsheet package. load finds the workbook part through the package
 * relationships, reads styles and shared strings, and builds one Worksheet per sheet entry. flush
 * writes the model back into the package before save or saveAs. Sheets are kept in order in
 * sheets_ and addressed by 1-based index, while defined names use a 0-based localSheetId, so
 * adding, copying and deleting sheets also shifts those ids. active_ and selected_ record which
 * sheet opens and which tabs are selected, and sheets copied from another workbook get their
 * formats and shared strings rewritten into this one.
 */
#include "workbook/workbook.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

const QString kRelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QString relType(const char* name) {
    return kRelBase + QString::fromLatin1(name);
}

// Matches on the last path segment, so any type URI ending in /name counts.
bool isType(const Relationship& rel, const char* name) {
    return rel.type.endsWith(u'/' + QString::fromLatin1(name));
}

const char* const kBlankWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews><sheets/></workbook>";

const char* const kBlankSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"14.25\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

const QString kWorksheetType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

void checkSheetName(const QString& name) {
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    if (name.trimmed().isEmpty() || name.size() > 31 || bad.match(name).hasMatch() || name.startsWith(u'\'') ||
        name.endsWith(u'\'')) {
        throw Error(
            QStringLiteral("工作表名称“%1”无效：名称不能为空、不能超过 31 个字符、不能含有 [ ] : * ? / \\").arg(name));
    }
}

}  // namespace

Workbook::Workbook(Application* app, QString path) : app_(app), path_(std::move(path)) {}

Workbook::~Workbook() = default;

QString Workbook::name() const {
    return QFileInfo(path_).fileName();
}

std::unique_ptr<Workbook> Workbook::open(Application* app, const QString& path) {
    // The absolute path is kept so that name() and the saveAs comparison see the file name however
    // the path was given.
    auto book = std::make_unique<Workbook>(app, QFileInfo(path).absoluteFilePath());
    book->package_ = Package::load(path);
    book->load();
    return book;
}

std::unique_ptr<Workbook> Workbook::createBlank(Application* app, const QString& name) {
    // A new workbook's path is just its name, which save treats as never saved. saved_ is set
    // after Sheet1 is added so the fresh workbook starts unmodified.
    auto book = std::make_unique<Workbook>(app, name);
    Package& p = book->package_;
    p.ensureDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    p.ensureDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
    p.set(QStringLiteral("[Content_Types].xml"), QByteArray());
    p.set(QStringLiteral("xl/workbook.xml"), QByteArray(kBlankWorkbook));
    p.setOverride(QStringLiteral("xl/workbook.xml"),
                  QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    p.setRelationships(QString(), {Relationship{QStringLiteral("rId1"), relType("officeDocument"),
                                                QStringLiteral("xl/workbook.xml"), false}});
    book->load();
    book->addSheet(QStringLiteral("Sheet1"));
    book->saved_ = true;
    return book;
}

void Workbook::load() {
    // If several internal officeDocument relationships exist, the last one wins.
    for (const Relationship& rel : package_.relationships(QString())) {
        if (isType(rel, "officeDocument") && !rel.external) {
            workbookPart_ = package_.resolve(QString(), rel);
        }
    }
    if (workbookPart_.isEmpty() || !package_.has(workbookPart_)) {
        throw Error(QStringLiteral("无法读取工作簿 %1：包中没有工作簿部件").arg(name()));
    }
    xml::parse(doc_, package_.bytes(workbookPart_), workbookPart_);
    const QList<Relationship> rels = package_.relationships(workbookPart_);
    QHash<QString, Relationship> byId;
    // byId holds every relationship, external ones too, so sheet entries below can be resolved by
    // id.
    for (const Relationship& rel : rels) {
        byId.insert(rel.id, rel);
        if (rel.external) {
            continue;
        }
        if (isType(rel, "styles")) {
            stylesPart_ = package_.resolve(workbookPart_, rel);
        } else if (isType(rel, "sharedStrings")) {
            stringsPart_ = package_.resolve(workbookPart_, rel);
        }
    }
    // A missing styles part falls back to the built-in default. That default is marked modified,
    // so flush writes a styles part.
    if (!stylesPart_.isEmpty() && package_.has(stylesPart_)) {
        styles_.load(package_.bytes(stylesPart_), stylesPart_);
    } else {
        styles_.createDefault();
    }
    if (!stringsPart_.isEmpty() && package_.has(stringsPart_)) {
        strings_.load(package_.bytes(stringsPart_), stringsPart_);
    } else {
        strings_.clear();
    }
    pugi::xml_node sheets = xml::child(doc_.document_element(), "sheets");
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        if (!xml::is(s, "sheet")) {
            continue;
        }
        SheetEntry entry;
        entry.sheetId = s.attribute("sheetId").as_int();
        entry.relId = QString::fromUtf8(xml::attribute(s, "id").value());
        entry.state = xml::attr(s, "state");
        // A sheet entry whose relationship or part is missing aborts the whole load rather than
        // skipping the sheet.
        if (!byId.contains(entry.relId)) {
            throw Error(QStringLiteral("无法读取工作簿 %1：工作表 %2 缺少部件").arg(name(), xml::attr(s, "name")));
        }
        const QString part = package_.resolve(workbookPart_, byId.value(entry.relId));
        if (!package_.has(part)) {
            throw Error(QStringLiteral("无法读取工作簿 %1：工作表 %2 缺少部件").arg(name(), xml::attr(s, "name")));
        }
        entry.sheet = std::make_unique<Worksheet>(this, part, xml::attr(s, "name"));
        entry.sheet->load();
        sheets_.push_back(std::move(entry));
    }
    int activeTab = 0;
    if (pugi::xml_node view = xml::child(xml::child(doc_.document_element(), "bookViews"), "workbookView")) {
        activeTab = view.attribute("activeTab").as_int();
    }
    if (!sheets_.empty()) {
        // activeTab is clamped into range: with three sheets, activeTab 7 opens the third sheet.
        active_ = sheets_[static_cast<size_t>(std::clamp(activeTab, 0, worksheetCount() - 1))].sheet.get();
        selected_ = {active_};
    }
    saved_ = true;
}

// Returns the prefix already bound to the relationships namespace. When there is none it binds r
// on the root, so the id attributes written later resolve.
QString Workbook::relationshipPrefix() {
    pugi::xml_node root = doc_.document_element();
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kRelNs) == 0) {
            return QString::fromUtf8(a.name() + 6);
        }
    }
    root.append_attribute("xmlns:r") = kRelNs;
    return QStringLiteral("r");
}

void Workbook::flush() {
    // The relationship list is edited as a local copy and stored once. That happens after
    // calcChain is dropped and after any new strings or styles relationships are appended.
    pugi::xml_node root = doc_.document_element();
    writeSheetList(root);
    flushSheets(root);
    requestFullCalculation(root);
    QList<Relationship> rels = package_.relationships(workbookPart_);
    dropCalcChain(rels);
    // A shared string table is written when it changed or is non-empty. A new part gets a fixed
    // name, its own relationship id and a content type override.
    if (strings_.modified() || strings_.size() > 0) {
        if (stringsPart_.isEmpty()) {
            stringsPart_ = QStringLiteral("xl/sharedStrings.xml");
            rels.append(Relationship{QStringLiteral("rIdSst1"), relType("sharedStrings"),
                                     Package::relativeTarget(workbookPart_, stringsPart_), false});
            package_.setOverride(stringsPart_, QStringLiteral("application/vnd.openxmlformats-officedocument."
                                                              "spreadsheetml.sharedStrings+xml"));
        }
        package_.set(stringsPart_, strings_.serialize());
    }
    // Styles are written when they changed or when no styles part exists, so every flushed
    // workbook has one.
    if (styles_.modified() || stylesPart_.isEmpty()) {
        if (stylesPart_.isEmpty()) {
            stylesPart_ = QStringLiteral("xl/styles.xml");
            rels.append(Relationship{QStringLiteral("rIdStyles1"), relType("styles"),
                                     Package::relativeTarget(workbookPart_, stylesPart_), false});
            package_.setOverride(
                stylesPart_, QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
        }
        package_.set(stylesPart_, styles_.serialize());
    }
    package_.setRelationships(workbookPart_, rels);
    package_.set(workbookPart_, xml::serialize(doc_));
    package_.removeUnreachable();
}

// Sheets, in their order, from the model.
void Workbook::writeSheetList(pugi::xml_node root) {
    const QString relPrefix = relationshipPrefix();
    pugi::xml_node sheets = xml::child(root, "sheets");
    // The list is rebuilt from sheets_, so renames, reordering and deletions all reach the XML.
    // New elements take the root's prefix.
    while (sheets.first_child()) {
        sheets.remove_child(sheets.first_child());
    }
    const QByteArray sheetName = xml::prefixOf(root) + "sheet";
    for (const SheetEntry& e : sheets_) {
        pugi::xml_node s = sheets.append_child(sheetName.constData());
        xml::setAttr(s, "name", e.sheet->name());
        s.append_attribute("sheetId") = e.sheetId;
        if (!e.state.isEmpty()) {
            xml::setAttr(s, "state", e.state);
        }
        // The relationship id is written under whichever prefix binds the relationships namespace
        // in this document.
        xml::setAttr(s, (relPrefix + QStringLiteral(":id")).toUtf8().constData(), e.relId);
    }
}

// The active sheet is the one Excel opens on; only selected sheets carry tabSelected, or they open grouped.
void Workbook::flushSheets(pugi::xml_node root) {
    if (pugi::xml_node view = xml::child(xml::child(root, "bookViews"), "workbookView")) {
        view.remove_attribute("activeTab");
        view.remove_attribute("firstSheet");
        // indexOf is 1-based and activeTab is 0-based. The attribute is written only from the
        // second sheet on, so sheet 3 gives activeTab 2 and sheet 1 leaves it absent.
        if (const int index = indexOf(active_); index > 1) {
            view.append_attribute("activeTab") = index - 1;
        }
    }
    for (const SheetEntry& e : sheets_) {
        pugi::xml_node views = xml::child(e.sheet->root(), "sheetViews");
        for (pugi::xml_node v = views.first_child(); v; v = v.next_sibling()) {
            v.remove_attribute("tabSelected");
            // The active sheet is always marked, even when it is not in selected_.
            if (selected_.contains(e.sheet.get()) || e.sheet.get() == active_) {
                v.prepend_attribute("tabSelected") = 1;
            }
        }
        e.sheet->flush();
    }
}

// Formula results were not recomputed here, so Excel and LibreOffice compute them when they open the file.
void Workbook::requestFullCalculation(pugi::xml_node root) {
    pugi::xml_node calc = xml::child(root, "calcPr");
    if (!calc) {
        // calcPr goes before oleSize or before the first later element present, keeping schema
        // order. When none of them exists it is appended.
        pugi::xml_node before = xml::child(root, "oleSize");
        for (const char* later : {"customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
                                  "fileRecoveryPr", "webPublishObjects", "extLst"}) {
            if (!before) {
                before = xml::child(root, later);
            }
        }
        const QByteArray calcName = xml::prefixOf(root) + "calcPr";
        calc =
            before ? root.insert_child_before(calcName.constData(), before) : root.append_child(calcName.constData());
    }
    calc.remove_attribute("fullCalcOnLoad");
    // The attribute is removed first so it is never duplicated when calcPr already had it.
    calc.append_attribute("fullCalcOnLoad") = 1;
}

// calcChain lists formula cells by address; after moving cells it is wrong, and Excel rebuilds it.
void Workbook::dropCalcChain(QList<Relationship>& rels) {
    // The loop walks backwards so removeAt does not skip the entry after a removed one. External
    // calcChain targets are only unlinked, never removed from the package.
    for (qsizetype i = rels.size() - 1; i >= 0; --i) {
        if (isType(rels.at(i), "calcChain")) {
            if (!rels.at(i).external) {
                package_.remove(package_.resolve(workbookPart_, rels.at(i)));
            }
            rels.removeAt(i);
        }
    }
}

Worksheet* Workbook::sheet(int number) const {
    // number is 1-based.
    if (number < 1 || number > worksheetCount()) {
        throw Error(QStringLiteral("工作簿 %1 中没有第 %2 张工作表").arg(name()).arg(number));
    }
    return sheets_[static_cast<size_t>(number - 1)].sheet.get();
}

Worksheet* Workbook::findSheet(const QString& sheetName) const {
    for (const SheetEntry& e : sheets_) {
        // The match ignores case. addSheet and renameSheet check names through this, so names are
        // unique regardless of case.
        if (e.sheet->name().compare(sheetName, Qt::CaseInsensitive) == 0) {
            return e.sheet.get();
        }
    }
    return nullptr;
}

Worksheet* Workbook::sheet(const QString& sheetName) const {
    if (Worksheet* s = findSheet(sheetName)) {
        return s;
    }
    throw Error(QStringLiteral("工作簿 %1 中没有名为“%2”的工作表").arg(name(), sheetName));
}

// Returns the 1-based position, or 0 when the sheet is not in this workbook. Callers use 0 as the
// not-found test.
int Workbook::indexOf(const Worksheet* s) const {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i].sheet.get() == s) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void Workbook::save() {
    // A relative path with no slash is a bare name, as createBlank gives, meaning the workbook has
    // no file yet.
    if (QFileInfo(path_).isRelative() && !path_.contains(u'/')) {
        throw Error(QStringLiteral("工作簿 %1 还没有文件名，请先另存为").arg(name()));
    }
    flush();
    package_.save(path_);
    saved_ = true;
}

void Workbook::saveAs(const QString& path) {
    // Refuses a file name that equals, ignoring case, another open workbook's name, even in a
    // different folder, since name() is the file name alone.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (app_) {
        for (int i = 1; i <= app_->workbooks().count(); ++i) {
            Workbook* other = app_->workbooks().item(i);
            if (other != this && other->name().compare(QFileInfo(absolute).fileName(), Qt::CaseInsensitive) == 0) {
                throw Error(QStringLiteral("不能以与已打开的工作簿 %1 相同的名称保存").arg(other->name()));
            }
        }
    }
    flush();
    package_.save(absolute);
    path_ = absolute;
    saved_ = true;
}

void Workbook::close() {
    // Without an application the call does nothing.
    if (app_) {
        app_->workbooks().closeOne(this);  // destroys this workbook
    }
}

// A multi-sheet selection is kept when the sheet is already in it; otherwise the selection becomes
// this sheet alone. selectSheet, below, always narrows the selection to one sheet.
void Workbook::activateSheet(Worksheet* s) {
    if (indexOf(s) == 0) {
        throw Error(QStringLiteral("工作表不属于工作簿 %1").arg(name()));
    }
    active_ = s;
    if (!selected_.contains(s)) {
        selected_ = {s};
    }
    if (app_) {
        app_->setActiveWorkbook(this);
    }
}

void Workbook::selectSheet(Worksheet* s) {
    if (indexOf(s) == 0) {
        throw Error(QStringLiteral("工作表不属于工作簿 %1").arg(name()));
    }
    active_ = s;
    selected_ = {s};
    if (app_) {
        app_->setActiveWorkbook(this);
    }
}

void Workbook::forEachDefinedName(const std::function<void(pugi::xml_node)>& fn) const {
    pugi::xml_node names = xml::child(doc_.document_element(), "definedNames");
    for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "definedName")) {
            fn(n);
        }
    }
}

QList<QPair<QString, QString>> Workbook::definedNames(const Worksheet* s) const {
    QList<QPair<QString, QString>> out;
    const int index = indexOf(s);
    forEachDefinedName([&](pugi::xml_node n) {
        // A name belongs to the sheet when its localSheetId is the sheet's 0-based index. It also
        // belongs when its text contains the sheet name (case-sensitive), which includes global
        // names referring to the sheet.
        const bool local = n.attribute("localSheetId") && n.attribute("localSheetId").as_int() == index - 1;
        const QString text = QString::fromUtf8(n.child_value());
        if (local || text.contains(s->name())) {
            out.append({xml::attr(n, "name"), text});
        }
    });
    return out;
}

void Workbook::deleteSheets(const QList<Worksheet*>& doomed) {
    if (doomed.isEmpty()) {
        return;
    }
    // Survivors are counted before anything changes, so asking to delete every sheet throws with
    // the workbook untouched.
    int remaining = 0;
    for (const SheetEntry& e : sheets_) {
        remaining += doomed.contains(e.sheet.get()) ? 0 : 1;
    }
    if (remaining == 0) {
        throw Error(QStringLiteral("工作簿中至少要保留一张工作表"));
    }
    for (Worksheet* s : doomed) {
        // The index is looked up on each pass because earlier erasures shift positions. A sheet
        // that is not here, or is listed twice, gets 0 and is skipped.
        const int index = indexOf(s);
        if (index == 0) {
            continue;
        }
        // Names local to the sheet go with it; later sheets move up by one.
        pugi::xml_node names = xml::child(doc_.document_element(), "definedNames");
        // next is taken before remove_child so iteration survives removing n. Deleting sheet 2
        // removes names with localSheetId 1 and turns 2 into 1 and 3 into 2.
        for (pugi::xml_node n = names.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (n.attribute("localSheetId")) {
                const int local = n.attribute("localSheetId").as_int();
                if (local == index - 1) {
                    names.remove_child(n);
                } else if (local > index - 1) {
                    n.attribute("localSheetId").set_value(local - 1);
                }
            }
            n = next;
        }
        // A definedNames element left empty is removed.
        if (names && !names.first_child()) {
            doc_.document_element().remove_child(names);
        }
        SheetEntry& entry = sheets_[static_cast<size_t>(index - 1)];
        QList<Relationship> rels = package_.relationships(workbookPart_);
        rels.erase(std::remove_if(rels.begin(), rels.end(), [&](const Relationship& r) { return r.id == entry.relId; }),
                   rels.end());
        package_.setRelationships(workbookPart_, rels);
        package_.remove(s->part());
        selected_.removeAll(s);
        if (active_ == s) {
            active_ = nullptr;
        }
        sheets_.erase(sheets_.begin() + (index - 1));
    }
    // If the active sheet was deleted, the first remaining sheet becomes active, and an emptied
    // selection falls back to it.
    if (!active_) {
        active_ = sheets_.front().sheet.get();
    }
    if (selected_.isEmpty()) {
        selected_ = {active_};
    }
    markChanged();
}

Worksheet* Workbook::addSheet(const QString& sheetName) {
    checkSheetName(sheetName);
    if (findSheet(sheetName)) {
        throw Error(QStringLiteral("工作表名称“%1”已被使用").arg(sheetName));
    }
    const QString part =
        package_.uniqueName(QStringLiteral("xl/worksheets"), QStringLiteral("sheet"), QStringLiteral("xml"));
    package_.set(part, QByteArray(kBlankSheet));
    package_.setOverride(part, kWorksheetType);
    SheetEntry entry;
    entry.relId = package_.addRelationship(workbookPart_, relType("worksheet"), part);
    entry.sheetId = nextSheetId();
    entry.sheet = std::make_unique<Worksheet>(this, part, sheetName);
    entry.sheet->load();
    Worksheet* s = entry.sheet.get();
    sheets_.push_back(std::move(entry));
    // Only the first sheet of a workbook becomes active automatically; later additions leave the
    // active sheet alone.
    if (!active_) {
        active_ = s;
        selected_ = {s};
    }
    markChanged();
    return s;
}

// Returns one above the largest sheetId in use, so ids 1 and 3 give 4.
int Workbook::nextSheetId() const {
    int maxId = 0;
    for (const SheetEntry& e : sheets_) {
        maxId = std::max(maxId, e.sheetId);
    }
    return maxId + 1;
}

Worksheet* Workbook::copySheet(Worksheet* source, Worksheet* after) {
    const int afterIndex = indexOf(after);
    if (afterIndex == 0) {
        throw Error(QStringLiteral("复制工作表的目标位置不在工作簿 %1 中").arg(name()));
    }
    Workbook* from = source->workbook();
    // The source workbook is flushed first so the part copied from its package holds current
    // edits.
    from->flush();
    const QString newName = copyName(source->name());
    QHash<QString, QString> copied;
    const QStringList skip{relType("table"), relType("pivotTable"), relType("queryTable")};
    // copied records parts already copied. Table, pivot table and query table relationships are
    // not followed.
    const QString part = package_.copyPartFrom(from->package(), source->part(), copied, skip);
    package_.setOverride(part, kWorksheetType);
    SheetEntry entry;
    entry.relId = package_.addRelationship(workbookPart_, relType("worksheet"), part);
    entry.sheetId = nextSheetId();
    entry.sheet = std::make_unique<Worksheet>(this, part, newName);
    Worksheet* copy = entry.sheet.get();
    copy->load();
    if (pugi::xml_node tables = xml::child(copy->root(), "tableParts")) {
        copy->root().remove_child(tables);  // tables carry workbook-wide unique names; they are not copied
    }
    // Within one workbook, format and string indices already match.
    if (from != this) {
        importFormats(copy, *from);
    }
    // afterIndex is the 1-based position of after, which is also the 0-based slot right behind it.
    sheets_.insert(sheets_.begin() + afterIndex, std::move(entry));
    copyLocalNames(*from, source, afterIndex, newName);
    active_ = copy;
    selected_ = {copy};
    if (app_) {
        app_->setActiveWorkbook(this);
    }
    markChanged();
    return copy;
}

// The copy's name: the source's, or "Name (2)" when that is taken here.
QString Workbook::copyName(const QString& sourceName) const {
    QString newName = sourceName;
    // Adds the lowest free suffix from (2) up, cutting the source name so the result stays within
    // 31 characters. A 31-character name becomes its first 27 characters plus " (2)".
    for (int n = 2; findSheet(newName); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        newName = sourceName.left(31 - suffix.size()) + suffix;
    }
    return newName;
}

// A sheet copied from another workbook: its formats and shared strings are that workbook's; bring them over.
void Workbook::importFormats(Worksheet* copy, const Workbook& from) {
    // Both memos span the whole sheet, so each source format is imported once however many cells
    // use it.
    QHash<int, int> styleMemo;
    QHash<int, int> dxfMemo;
    for (const Row& r : copy->rows()) {
        for (const Cell& c : r.cells) {
            // Iterating rows yields const cells, so each one is fetched again by its address for
            // writing.
            Cell& cell = copy->cellAt(r.number, c.column);
            cell.style = styles_.importFormat(from.styles(), c.style, styleMemo);
            if (cell.kind == Cell::Kind::SharedString) {
                // The text is added to this workbook's string table, and the cell points at that
                // entry.
                cell.sst = strings_.add(from.strings().text(c.sst));
            }
        }
        Row& row = copy->rowAt(r.number);
        for (auto& a : row.attributes) {
            // A row's format is stored as text in its s attribute.
            if (a.first == "s") {
                a.second = QByteArray::number(styles_.importFormat(from.styles(), a.second.toInt(), styleMemo));
            }
        }
    }
    if (pugi::xml_node cols = xml::child(copy->root(), "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (col.attribute("style")) {
                col.attribute("style").set_value(
                    styles_.importFormat(from.styles(), col.attribute("style").as_int(), styleMemo));
            }
        }
    }
    // Every element anywhere in the sheet that carries dxfId is pointed at this workbook's
    // differential formats.
    for (const pugi::xpath_node& n : copy->root().select_nodes("//*[@dxfId]")) {
        n.node().attribute("dxfId").set_value(
            styles_.importDifferentialFormat(from.styles(), n.node().attribute("dxfId").as_int(), dxfMemo));
    }
}

// Names of a copy placed after sheet `afterIndex`: later sheets' local ids move by one, and the source's local
// names (print area, titles) are copied, naming the copy.
void Workbook::copyLocalNames(const Workbook& from, const Worksheet* source, int afterIndex, const QString& newName) {
    pugi::xml_node names = xml::child(doc_.document_element(), "definedNames");
    for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
        // The copy takes 0-based slot afterIndex, so local names at that slot or later move up
        // one. Copying after sheet 2 shifts localSheetId 2 to 3.
        if (n.attribute("localSheetId") && n.attribute("localSheetId").as_int() >= afterIndex) {
            n.attribute("localSheetId").set_value(n.attribute("localSheetId").as_int() + 1);
        }
    }
    const int sourceIndex = from.indexOf(source);
    QList<QPair<QString, QString>> localNames;
    from.forEachDefinedName([&](pugi::xml_node n) {
        // Only names local to the source are copied; global names stay shared.
        if (n.attribute("localSheetId") && n.attribute("localSheetId").as_int() == sourceIndex - 1) {
            localNames.append({xml::attr(n, "name"), QString::fromUtf8(n.child_value())});
        }
    });
    if (localNames.isEmpty()) {
        return;
    }
    // definedNames is created before calcPr or the first later element present, or appended when
    // none exists.
    if (!names) {
        pugi::xml_node root = doc_.document_element();
        pugi::xml_node before;
        for (const char* later : {"calcPr", "oleSize", "customWorkbookViews", "pivotCaches", "extLst"}) {
            if (!before) {
                before = xml::child(root, later);
            }
        }
        const QByteArray n = xml::prefixOf(root) + "definedNames";
        names = before ? root.insert_child_before(n.constData(), before) : root.append_child(n.constData());
    }
    for (const auto& [nameText, formula] : localNames) {
        pugi::xml_node n = xml::appendChild(names, "definedName");
        xml::setAttr(n, "name", nameText);
        n.append_attribute("localSheetId") = afterIndex;
        // The copied formula refers to the copy instead of the source, so a copied print area
        // points at the new sheet.
        n.text().set(renameSheetInFormula(formula, source->name(), newName).toUtf8().constData());
    }
}

void Workbook::renameSheet(Worksheet* s, const QString& newName) {
    checkSheetName(newName);
    // A rename that differs only in case finds s itself and is allowed.
    if (Worksheet* other = findSheet(newName); other && other != s) {
        throw Error(QStringLiteral("工作表名称“%1”已被使用").arg(newName));
    }
    const QString oldName = s->name();
    if (oldName == newName) {
        return;
    }
    // Every defined name and every formula on every sheet is rewritten, not just those on s. The
    // case-insensitive contains check only skips formulas that cannot mention the old name.
    forEachDefinedName([&](pugi::xml_node n) {
        n.text().set(renameSheetInFormula(QString::fromUtf8(n.child_value()), oldName, newName).toUtf8().constData());
    });
    for (SheetEntry& e : sheets_) {
        for (const Row& r : e.sheet->rows()) {
            for (const Cell& c : r.cells) {
                if (!c.formula.isEmpty() && c.formula.contains(oldName, Qt::CaseInsensitive)) {
                    e.sheet->cellAt(r.number, c.column).formula = renameSheetInFormula(c.formula, oldName, newName);
                }
            }
        }
    }
    s->setNameSilently(newName);
    markChanged();
}

QString Workbook::mediaPartFor(const QString& file, const QString& extension) {
    // There is one media part per source file path, so inserting the same picture twice stores it
    // once. Any extension other than png is registered as JPEG.
    if (media_.contains(file)) {
        return media_.value(file);
    }
    // The numbering hint starts after the media added so far.
    int start = static_cast<int>(media_.size()) + 1;
    const QString part = package_.uniqueName(QStringLiteral("xl/media"), QStringLiteral("image"), extension, &start);
    package_.setFile(part, file);
    package_.ensureDefault(
        extension, extension == QStringLiteral("png") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"));
    media_.insert(file, part);
    return part;
}

void Workbook::rowsInserted(Worksheet* s, int at, int count) {
    const RefScope scope{s->name(), false};
    forEachDefinedName([&](pugi::xml_node n) {
        const QString text = QString::fromUtf8(n.child_value());
        // Names that do not mention the sheet are left alone, and so are names whose highest
        // referenced row is above the insertion row. Inserting at row 10 leaves a name reaching
        // only row 9 unchanged.
        if (!text.contains(s->name(), Qt::CaseInsensitive) || maxReferencedRow(text, scope) < at) {
            return;
        }
        n.text().set(shiftFormulaRows(text, scope, at, count).toUtf8().constData());
    });
}

void Workbook::columnDeleted(Worksheet* s, int column) {
    const RefScope scope{s->name(), false};
    forEachDefinedName([&](pugi::xml_node n) {
        const QString text = QString::fromUtf8(n.child_value());
        // Only names whose text mentions the sheet, ignoring case, are rewritten.
        if (text.contains(s->name(), Qt::CaseInsensitive)) {
            n.text().set(deleteFormulaColumn(text, scope, column).toUtf8().constData());
        }
    });
}

}  // namespace workbook
