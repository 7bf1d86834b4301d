/*
 * Generates a spreadsheet report from a template and a row source. generateReport runs produce,
 * turning any Error or std::exception into a failed outcome. produce builds the report in a work
 * file beside the output: openReportWorkbook appends the template sheet to it under
 * kWorkSheetName; fillReportSheet reads the band markup, fetches the rows, repeats the detail band
 * once per row, then fills parameters and does the optional merging, printing and protection;
 * finishReportWorkbook pastes the result into the named output sheet or renames it. Only then is
 * the work file moved over the output. excelApp_ and outcome_ are shared by every step.
 */
#include "workbook/report_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>
#include <utility>

#include "platform/safe_file.h"
#include "workbook/application.h"
#include "workbook/cell_ref.h"
#include "workbook/error.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

// Name of the sheet being filled. openReportWorkbook deletes any sheet already bearing it and
// gives it to the template copy; finishReportWorkbook pastes from that sheet or renames it.
const QString ReportGenerator::kWorkSheetName = QStringLiteral("NewSheetCorvaneByZeth");

namespace {

const QString kNoOutputSheet = QStringLiteral("没有定义输出工作表的名称！无法生成Excel报表");
const QString kNoFieldDefinition = QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！");
const QString kFormulaMerge =
    QStringLiteral("由于模板中含有公式，此时合并单元格会造成计算错误，所以系统强制关闭了合并单元格功能！");
const QString kMultiRowMerge =
    QStringLiteral("由于模板中细节区域含有多行，此时合并单元格会造成计算错误，所以系统强制关闭了合并单元格功能！");
const QString kTemplateMissing = QStringLiteral("模板文件不存在!");
const QString kProgressCaption = QStringLiteral("Excel报表生成进度");
constexpr int kFieldSlots = 1000;

// The report's work file: removed unless it was moved over the output.
struct WorkFile {
    QString path;
    // Runs on every exit from produce, success or failure; the result of QFile::remove is ignored,
    // so a path that no longer exists costs nothing.
    ~WorkFile() { QFile::remove(path); }
};

// A function-local static: one witness is shared by every ReportGenerator. setPasswordWitness
// replaces it, and protectReport calls it with each generated password.
std::function<void(const QString&)>& passwordWitness() {
    static std::function<void(const QString&)> witness;
    return witness;
}

// Delphi's Trim: every character up to the space goes at both ends, other white space stays.
QString trimmed(const QString& text) {
    // Example: a tab, then [id], then a trailing space becomes [id]. A non-breaking space (U+00A0)
    // is above 0x20, so it stays.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20) {
        ++start;
    }
    while (end > start && text.at(end - 1).unicode() <= 0x20) {
        --end;
    }
    return text.mid(start, end - start);
}

bool isFieldCell(const QString& text) {
    // A field cell starts with '[' and has its first ']' at index 2 or later, so the name has at
    // least one character: [id] qualifies and [] does not. Parameter cells are excluded.
    return text.startsWith(u'[') && text.indexOf(u']') >= 2 && !text.contains(QStringLiteral("[参数-"));
}

QString fieldName(const QString& text) {
    return text.mid(1, text.indexOf(u']') - 1);
}

bool isParameterCell(const QString& text) {
    // Unlike a field cell, the marker may sit anywhere in the text, but the text must end with
    // ']'; fillParameters reads the number after the first '-'.
    return text.contains(QStringLiteral("[参数")) && text.endsWith(u']');
}

// A progress dialog that nobody sees, when the caller gave none.
class SilentProgress : public ReportProgress {
public:
    void setMinValue(int) override {}
    void setMaxValue(int) override {}
    void setCaption(const QString&) override {}
    void execute() override {}
    int value() const override { return value_; }
    void setValue(int value) override { value_ = value; }

private:
    int value_ = 0;
};

void advance(ReportProgress& progress) {
    progress.setValue(progress.value() + 1);
}

// "<细节,n>": a page break after every n bands. The number is read up to the cell's last character but one.
int rowsPerPage(const QString& marker, int current) {
    const qsizetype comma = marker.indexOf(u',');
    if (comma < 0) {
        return current;
    }
    bool ok = false;
    // Example: <细节,5> has six characters with its comma at 3, so mid(4, 1) reads 5. Without a
    // comma the previous value stays; text that is no number gives 0, and fillBands then sets no
    // breaks.
    const int n = marker.mid(comma + 1, marker.size() - comma - 2).toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

// The template's detail band: its first and last rows, its height in rows (one record's worth),
// the used range's column count, and the records per page (0 for no breaks).
struct ReportGenerator::Band {
    int startRow = 0;
    int endRow = 0;
    int height = 1;
    int columns = 0;
    int rowsPerPage = 0;
};

ReportGenerator::ReportGenerator(QString programFolder, ReportProgressFactory progress)
    : programFolder_(std::move(programFolder)), progressFactory_(std::move(progress)) {}

ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::setPasswordWitness(std::function<void(const QString&)> witness) {
    passwordWitness() = std::move(witness);
}

QString ReportGenerator::resolvePath(const QString& path) const {
    if (path.startsWith(QStringLiteral(".\\")) || path.startsWith(QStringLiteral("./"))) {
        QString folder = programFolder_;
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) {
            folder += u'/';
        }
        return folder + path.mid(2);
    }
    return path;
}

// ---------------------------------------------------------------- GenerateExcelReport

ReportOutcome ReportGenerator::generateReport(RowSource& source, const ReportOptions& options) {
    outcome_ = ReportOutcome{};
    try {
        outcome_.done = produce(source, options);
    } catch (const Error& e) {
        abandon(e.message());
    } catch (const std::exception& e) {
        abandon(QString::fromUtf8(e.what()));
    }
    // exchange hands the outcome back and leaves the member empty for the next call.
    return std::exchange(outcome_, ReportOutcome{});
}

bool ReportGenerator::produce(RowSource& source, const ReportOptions& options) {
    if (trimmed(options.outputSheet).isEmpty()) {
        outcome_.fail(kNoOutputSheet);
        return false;
    }
    const QString templatePath = resolvePath(options.templateFile);
    const QString outputPath = resolvePath(options.outputFile);
    if (isFileInUse(outputPath)) {
        outcome_.fail(QStringLiteral("输出文件:") + options.outputFile +
                      QStringLiteral("已经被打开，请关闭后再运行！"));
        return false;
    }
    // The report is built in a work file beside the output and moved over it only when complete: a failure
    // or a kill never costs the list that stood there.
    platform::removeStaleTemporaries(outputPath);
    const WorkFile work{platform::temporaryPathFor(outputPath)};
    // Keeping an existing output means adding a sheet to it, so its bytes are copied into the work
    // file, which openReportWorkbook then opens. When replacing, the work file starts absent and
    // saveAs creates it.
    if (QFileInfo::exists(outputPath) && !options.replaceOutput) {
        QFile existing(outputPath);
        if (!existing.open(QIODevice::ReadOnly)) {
            outcome_.fail(QStringLiteral("无法读取已有的输出文件 %1").arg(QDir::toNativeSeparators(outputPath)));
            return false;
        }
        if (const platform::WriteOutcome copied = platform::writeFileSafely(work.path, existing.readAll()); !copied) {
            outcome_.fail(copied.reason);
            return false;
        }
    }
    try {
        if (!openReportWorkbook(templatePath, options.templateSheet, work.path, options.replaceOutput) ||
            !fillReportSheet(source, options)) {
            return false;
        }
        finishReportWorkbook(work.path, options.outputSheet);
    } catch (const Error& e) {
        // The operator knows the file they chose, not our work file beside it.
        throw Error(QString(e.message()).replace(work.path, outputPath));
    }
    if (const platform::WriteOutcome moved = platform::moveIntoPlace(work.path, outputPath); !moved) {
        outcome_.fail(moved.reason);
        return false;
    }
    return true;
}

void ReportGenerator::abandon(const QString& error) {
    // Message and cause are the same text here. The active workbook is marked unsaved before the
    // engine quits, and the engine is released so the next report creates a new one.
    outcome_.fail(error, error);
    if (excelApp_) {
        if (Workbook* book = excelApp_->activeWorkbook()) {
            book->setSaved(false);
        }
        excelApp_->quit();
        excelApp_.reset();
    }
}

bool ReportGenerator::fail(const QString& message, const QString& cause) {
    outcome_.fail(message, cause);
    if (excelApp_) {
        excelApp_->workbooks().close();
    }
    quitExcel();
    return false;
}

// ---------------------------------------------------------------- FillReportSheet

struct ReportGenerator::Markup {
    Band band;
    QStringList fields;  // "[name]" cells as "name", picture cells as "name{pic}"
    bool formulaFlag = false;
    bool startFound = false;
    bool endFound = false;
    bool tooManyFields = false;
};

QString ReportGenerator::markupFault(const Markup& markup) {
    // An end marker without a start marker has no band to repeat: refused like a template without markup.
    if (!markup.startFound || markup.band.endRow < markup.band.startRow) {
        return kNoFieldDefinition;
    }
    if (markup.tooManyFields) {
        return QStringLiteral("报表模板中的字段定义超过%1个，无法生成Excel报表，请减少模板中的字段！").arg(kFieldSlots);
    }
    return {};
}

bool ReportGenerator::fillReportSheet(RowSource& source, const ReportOptions& options) {
    Application& app = *excelApp_;
    Worksheet* sheet = app.activeSheet();
    if (!sheet) {
        throw Error(QStringLiteral("没有活动的工作表"));
    }
    // The factory may be absent or may return null; either way SilentProgress stands in, so the
    // progress calls below need no checks.
    std::unique_ptr<ReportProgress> progress = progressFactory_ ? progressFactory_() : nullptr;
    if (!progress) {
        progress = std::make_unique<SilentProgress>();
    }
    const Markup markup = readMarkup(sheet);
    if (const QString fault = markupFault(markup); !fault.isEmpty()) {
        return fail(fault);
    }
    const Band& band = markup.band;
    Worksheet* kept = app.activeSheet();
    // Deleting column 1 removes the markers from the report. band.columns keeps the count read
    // before the deletion, and fillBand finds field cells by reading their text, not by the
    // positions readMarkup saw.
    kept->deleteColumns(1);
    ReportRows rows;
    // Rows are fetched only after the template has named its fields, so each field can be checked
    // against the result's columns.
    if (!readRows(source, markup.fields, rows)) {
        return false;
    }

    const int records = rows.rowCount();
    int footerStart = band.endRow + 1;  // with no rows: the rows below the template band
    if (records > 0) {
        progress->setMinValue(0);
        progress->setMaxValue(records + 3);
        progress->setCaption(kProgressCaption);
        progress->execute();
        fillBands(band, rows, kept, *progress);
        // Example: band rows 5 to 6 (height 2) and 3 records fill rows 5 to 10, so the footer
        // starts at 2 * 2 + 6 + 1 = 11.
        footerStart = (records - 1) * band.height + band.endRow + 1;
        kept->range(kept->cells(1, 1), kept->cells(1, 1)).select();
    }

    advance(*progress);
    fillParameters(1, band.startRow - 1, band.columns, splitParams(options.headerParams));
    advance(*progress);
    fillParameters(footerStart, footerStart + 100, band.columns, splitParams(options.footerParams));
    advance(*progress);
    if (options.mergeCells) {
        // footerStart - 1 is the last row of the last band.
        mergeOrRefuse(markup, footerStart - 1);
    }
    advance(*progress);
    if (options.printAfter) {
        app.setPrintOutputFile(printOutputFile_);
        app.activeSheet()->printOut();
    }
    if (options.protectSheet) {
        protectReport();
    }
    app.activeWorkbook()->save();
    return true;
}

// The markup: markers in column 1, field cells anywhere. Only cells that exist are read: a cell the file
// does not hold is empty and carries no markup, and one styled cell far out must not cost rows x columns.
ReportGenerator::Markup ReportGenerator::readMarkup(Worksheet* sheet) {
    Markup markup;
    Band& band = markup.band;
    const Range used = sheet->usedRange();
    const int rowCount = used.rowCount();
    band.columns = used.columnCount();
    for (const Row& row : sheet->rows()) {
        if (row.number < 1 || row.number > rowCount) {
            continue;
        }
        const int r = row.number;
        for (const Cell& cell : row.cells) {
            const int c = cell.column;
            if (c < 1 || c > band.columns) {
                continue;
            }
            QString text;
            // A cell whose text cannot be read, such as an error value, counts as empty and sets
            // formulaFlag, which later turns merging off.
            if (!sheet->readText(r, c, &text)) {
                text.clear();
                markup.formulaFlag = true;
            }
            text = trimmed(text);
            // Only the first start marker and the first end marker in column 1 count; later ones
            // are ignored.
            if (c == 1 && !markup.startFound && text.contains(QStringLiteral("<细节"))) {
                markup.startFound = true;
                band.startRow = r;
                band.rowsPerPage = rowsPerPage(text, band.rowsPerPage);
            }
            if (c == 1 && !markup.endFound && text.contains(QStringLiteral("</细节>"))) {
                markup.endFound = true;
                band.endRow = r;
            }
            // Field cells count in any column. Picture fields, whose text contains 图片, are stored
            // with a {pic} suffix that readRows strips.
            if (isFieldCell(text)) {
                if (markup.fields.size() >= kFieldSlots) {
                    markup.tooManyFields = true;
                } else {
                    markup.fields.append(fieldName(text) +
                                         (text.contains(QStringLiteral("图片")) ? QStringLiteral("{pic}") : QString()));
                }
            }
        }
    }
    if (!markup.endFound) {
        band.endRow = band.startRow;
    }
    // Example: markers on rows 5 and 7 give a height of 3.
    band.height = band.endRow - band.startRow + 1;
    return markup;
}

// The rows, once the template has shown what it needs: every field it names must be among them.
bool ReportGenerator::readRows(RowSource& source, const QStringList& fields, ReportRows& rows) {
    const ReportOutcome read = source.read(rows);
    outcome_.notices += read.notices;
    if (!read.done) {
        return fail(read.failure, read.cause);
    }
    for (const QString& entry : fields) {
        QString name = entry;
        if (name.endsWith(QStringLiteral("{pic}"))) {
            name.chop(5);
        }
        // Each template field must be a column of the result, picture fields included; the first
        // missing one fails the report and names the entry as written.
        if (!rows.fieldNames.contains(name)) {
            return fail(QStringLiteral("报表模板中字段定义 ") + entry +
                        QStringLiteral(" 在查询结果中不存在，请修改报表模板或者查询语句!"));
        }
    }
    return true;
}

void ReportGenerator::fillBands(const Band& band, const ReportRows& rows, Worksheet* kept, ReportProgress& progress) {
    const int records = rows.rowCount();
    int count = 0;
    for (int i = 0; i < records; ++i) {
        Worksheet* sheet = excelApp_->activeSheet();
        // Each record's band lies height rows below the previous one: with height 2 from row 5,
        // record 0 takes rows 5 to 6 and record 1 rows 7 to 8.
        const int first = i * band.height + band.startRow;
        const int last = i * band.height + band.endRow;
        if (i < records - 1) {
            // The band is copied below before it is filled, so the copy still carries the field
            // markup the next record needs; the last record needs no copy.
            copyBandBelow(sheet, band, first, last);
        }
        fillBand(sheet, band, rows, i, first, last);
        ++count;
        // No break after the last band: it would leave a page holding only the repeated titles and the footer.
        if (band.rowsPerPage > 0 && count == band.rowsPerPage && i < records - 1) {
            count = 0;
            // The break goes on the row after the band, the first row of the next band; with
            // rowsPerPage 3, breaks follow records 3, 6 and so on.
            kept->cells(last + 1, 1).setPageBreak(1);
        }
        advance(progress);
    }
}

// Room for the next row's band, and a copy of this band (still with its markup) into it.
void ReportGenerator::copyBandBelow(Worksheet* sheet, const Band& band, int first, int last) {
    const int h = band.height;
    const int at = last + 1;
    for (int k = 0; k < h; ++k) {
        sheet->insertRows(at, 1);
    }
    sheet->range(sheet->cells(first, 1), sheet->cells(last, band.columns)).select();
    // copy works on the selection, so the band must be selected first; the paste likewise goes to
    // the range selected next.
    excelApp_->selection().copy();
    sheet->range(sheet->cells(at, 1), sheet->cells(at + h - 1, band.columns)).select();
    sheet->paste();
    for (int r = first; r <= last; ++r) {
        sheet->cells(r + h, 1).setRowHeight(sheet->cells(r, 1).rowHeight());
    }
}

void ReportGenerator::fillBand(Worksheet* sheet, const Band& band, const ReportRows& rows, int record, int first,
                               int last) {
    for (int r = first; r <= last; ++r) {
        for (int c = 1; c <= band.columns; ++c) {
            Range cell = sheet->cells(r, c);
            QString text;
            if (!cell.text(&text)) {
                text.clear();
            }
            if (!isFieldCell(text)) {
                continue;
            }
            // Picture fields are recognised here by 图片 or image anywhere in the text; readMarkup
            // looked only for 图片.
            if (text.contains(QStringLiteral("图片")) || text.contains(QStringLiteral("image"))) {
                fillPicture(sheet, cell, rows.text(record, rows.fieldIndex(fieldName(text))));
                continue;
            }
            const QString value = rows.text(record, rows.fieldIndex(fieldName(trimmed(text))));
            // A text Excel would refuse (too long) leaves the cell as it was.
            if (value.size() <= kMaxTextLength) {
                cell.setValue(value);
            }
        }
    }
}

// The picture named by the field over the cell (its merge area). The cell's markup never stays under the
// picture; a missing file, or one that is no JPEG or PNG picture, leaves the cell empty.
void ReportGenerator::fillPicture(Worksheet* sheet, Range& cell, const QString& file) {
    // Photo rows name files inside the event folder relative to it.
    QString path = resolvePath(file);
    if (!path.isEmpty() && QDir::isRelativePath(path)) {
        // A relative path without ./ is given one, so it too resolves against programFolder_:
        // photos/a.jpg becomes programFolder_/photos/a.jpg.
        path = resolvePath(QStringLiteral("./") + path);
    }
    if (QFileInfo(path).isFile()) {
        const Range area = cell.mergeArea();
        // The picture is placed at the cell's own top-left corner but sized to its whole merge
        // area.
        sheet->addPicture(path, true, true, cell.left(), cell.top(), area.width(), area.height());
    }
    cell.setValue(QString());
}

void ReportGenerator::fillParameters(int firstRow, int lastRow, int columns, const QStringList& values) {
    Worksheet* sheet = excelApp_->activeSheet();
    // When lastRow is below firstRow, as for a band starting on row 1, no rows are scanned.
    for (int r = std::max(1, firstRow); r <= lastRow; ++r) {
        for (int c = 1; c <= columns; ++c) {
            QString text;
            if (!sheet->cells(r, c).text(&text)) {
                text.clear();
            }
            text = trimmed(text);
            if (!isParameterCell(text)) {
                continue;
            }
            const qsizetype dash = text.indexOf(u'-');
            bool ok = false;
            // The number runs from after the first '-' to the last character but one: [参数-2] gives
            // 2, and so values[1]. A cell with no '-', or with a number outside 1 to
            // values.size(), is left alone.
            const int n = text.mid(dash + 1, text.size() - dash - 2).toInt(&ok);
            if (!ok || n < 1 || n > values.size()) {
                continue;
            }
            // A text Excel would refuse (too long) leaves the cell as it was.
            if (values.at(n - 1).size() <= kMaxTextLength) {
                sheet->cells(r, c).setValue(values.at(n - 1));
            }
        }
    }
}

void ReportGenerator::mergeOrRefuse(const Markup& markup, int lastRow) {
    // Formula or error cells in the template, or a band of more than one row, turn merging into a
    // notice instead.
    if (markup.formulaFlag) {
        outcome_.notices.append(kFormulaMerge);
    } else if (markup.band.height > 1) {
        outcome_.notices.append(kMultiRowMerge);
    } else {
        mergeEqualCells(markup.band.startRow, lastRow);
    }
}

void ReportGenerator::mergeEqualCells(int firstRow, int lastRow) {
    Application& app = *excelApp_;
    app.setDisplayAlerts(false);
    Worksheet* sheet = app.activeSheet();
    const int columns = sheet->usedRange().columnCount();
    auto textAt = [&](int r, int c) {
        QString t;
        if (!sheet->cells(r, c).text(&t)) {
            t.clear();
        }
        return t;
    };
    for (int c = 1; c <= columns; ++c) {
        // Only columns whose first band row has a number format starting with '@', Excel's text
        // format, are merged.
        if (!sheet->cells(firstRow, c).numberFormat().startsWith(u'@')) {
            continue;
        }
        int r = firstRow;
        while (r <= lastRow) {
            const QString v = textAt(r, c);
            int e = r;
            // The run grows while the next row holds the same text, and empty cells form runs too.
            // Example: A, A, B on rows 5 to 7 merges rows 5 to 6 and leaves row 7.
            while (e + 1 <= lastRow && textAt(e + 1, c) == v) {
                ++e;
            }
            if (e > r) {
                sheet->range(sheet->cells(e, c), sheet->cells(r, c)).select();
                app.selection().merge();
            }
            r = e + 1;
        }
    }
    sheet->range(sheet->cells(1, 1), sheet->cells(1, 1)).select();
}

void ReportGenerator::protectReport() {
    // Twelve random digits per report, passed to the witness (when one is set) before the sheet is
    // protected.
    const QString password = randomDigits();
    if (passwordWitness()) {
        passwordWitness()(password);
    }
    ProtectOptions options;
    if (excelApp_->version() <= 9) {
        options = ProtectOptions{};  // the older call passes only the four leading arguments, same values
    }
    excelApp_->activeSheet()->protect(password, options);
}

QStringList ReportGenerator::splitParams(const QString& input) {
    QString text = trimmed(input);
    QStringList list;
    // Without a comma the whole trimmed text is the single value, so an empty input still gives
    // one empty value.
    if (!text.contains(u',')) {
        list.append(text);
        return list;
    }
    qsizetype comma;
    // Only the whole input is trimmed, not each value: a, ,b gives a, a single space, and b.
    while ((comma = text.indexOf(u',')) >= 0) {
        list.append(text.left(comma));
        text = text.mid(comma + 1);
    }
    list.append(text);
    return list;
}

QString ReportGenerator::randomDigits() {
    QString digits;
    for (int i = 0; i < 12; ++i) {
        digits += QChar(u'0' + static_cast<char16_t>(QRandomGenerator::system()->bounded(10)));
    }
    return digits;
}

// ---------------------------------------------------------------- the output workbook

bool ReportGenerator::openReportWorkbook(const QString& templatePath, const QString& templateSheet,
                                         const QString& outputPath, bool replaceOutput) {
    const QString templateName = QFileInfo(templatePath).fileName();
    const QString outputName = QFileInfo(outputPath).fileName();
    // Our engine is in process: creating it cannot fail, so "无法创建excel文件…" has no trigger here.
    excelApp_ = std::make_unique<Application>();
    Application& app = *excelApp_;
    app.setVisible(false);
    app.setCaption(outputPath);
    if (!QFileInfo(templatePath).isFile()) {
        outcome_.fail(kTemplateMissing);
        app.quit();
        quitExcel();
        return false;
    }
    try {
        app.workbooks().open(templatePath);
    } catch (const Error& e) {
        outcome_.fail(QStringLiteral("打开模板文件:") + templatePath + QStringLiteral("出错!") + QStringLiteral("\n") +
                          e.message(),
                      e.message());
        quitExcel();
        return false;
    }
    app.activeWorkbook()->sheet(templateSheet)->activate();
    const bool existed = QFileInfo::exists(outputPath);
    // When keeping, the work file already holds the old output and is opened as it is. Otherwise
    // the template is saved under the work file's name, everything is closed, and both files are
    // reopened, so the template sheet can be copied by workbook name.
    if (existed && !replaceOutput) {
        app.workbooks().open(outputPath);
    } else {
        app.activeSheet()->saveAs(outputPath);
        app.workbooks().close();
        app.workbooks().open(templatePath);
        app.workbooks().open(outputPath);
    }
    Workbook* output = app.workbooks().item(outputName);
    int n = output->worksheetCount();
    // The template sheet is appended after the output's last sheet, and the template workbook is
    // then closed.
    app.workbooks().item(templateName)->sheet(templateSheet)->copyAfter(output->sheet(n));
    app.workbooks().item(templateName)->close();
    output->sheet(n + 1)->activate();
    if (replaceOutput || !existed) {
        app.setDisplayAlerts(false);
        n = output->worksheetCount();
        // In a fresh output the first sheet is deleted n - 1 times, leaving only the appended
        // copy.
        for (int k = 0; k < n - 1; ++k) {
            output->sheet(1)->select();
            app.activeWindow().deleteSelectedSheets();
        }
        output->sheet(1)->activate();
    }
    n = output->worksheetCount();
    bool leftover = false;
    // A sheet already named kWorkSheetName is deleted. The copy is then the sheet at n - 1, the
    // last one, which becomes active.
    for (int k = 1; k <= n; ++k) {
        if (output->sheet(k)->name() == kWorkSheetName) {
            leftover = true;
            break;
        }
    }
    if (leftover) {
        app.setDisplayAlerts(false);
        output->sheet(kWorkSheetName)->select();
        app.activeWindow().deleteSelectedSheets();
        output->sheet(n - 1)->activate();
    } else {
        output->sheet(n)->activate();
    }
    app.activeSheet()->setName(kWorkSheetName);
    return true;
}

void ReportGenerator::finishReportWorkbook(const QString& outputPath, const QString& outputSheet) {
    Application& app = *excelApp_;
    // The workbook is looked up by the file name of outputPath, which produce passes as the work
    // file.
    Workbook* output = app.workbooks().item(QFileInfo(outputPath).fileName());
    const int n = output->worksheetCount();
    Worksheet* target = nullptr;
    for (int k = 1; k <= n; ++k) {
        if (output->sheet(k)->name() == outputSheet) {
            target = output->sheet(k);
            break;
        }
    }
    if (target) {
        app.setDisplayAlerts(false);
        Worksheet* work = output->sheet(kWorkSheetName);
        work->activate();
        const int rw = work->usedRange().rowCount();
        const int cw = work->usedRange().columnCount();
        work->range(work->cells(1, 1), work->cells(rw, cw)).select();
        app.selection().copy();
        const int used = target->usedRange().rowCount();
        // A target whose used range is one row is treated as empty, and the report is pasted at
        // row 1; otherwise it goes below the used rows: 20 used rows paste at row 21.
        const int t = used == 1 ? 1 : used + 1;
        target->activate();
        target->range(target->cells(t, 1), target->cells(t, 1)).select();
        target->paste();
        for (int i = 1; i <= rw; ++i) {
            for (int j = 1; j <= cw; ++j) {
                work->activate();
                // Each cell's row height and column width are rounded to whole numbers and copied
                // to the matching target cell, with the active sheet switched for every read and
                // write.
                const double height = std::nearbyint(work->cells(i, j).rowHeight());
                const double width = std::nearbyint(work->cells(i, j).columnWidth());
                target->activate();
                target->cells(t - 1 + i, j).setRowHeight(height);
                target->cells(t - 1 + i, j).setColumnWidth(width);
            }
        }
        output->sheet(kWorkSheetName)->select();
        app.activeWindow().deleteSelectedSheets();
        output->sheet(outputSheet)->activate();
    } else {
        // Without a sheet of that name, the work sheet itself becomes the output sheet.
        output->sheet(kWorkSheetName)->setName(outputSheet);
        output->sheet(outputSheet)->activate();
    }
    app.activeWorkbook()->save();
    app.workbooks().close();
    quitExcel();
}

void ReportGenerator::quitExcel() {
    // Does nothing once the engine has been released, so failure paths may call it more than once.
    if (excelApp_) {
        excelApp_->quit();
        excelApp_.reset();
    }
}

bool ReportGenerator::isFileInUse(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    // An office lock file beside the file, .~lock.report.xlsx# for report.xlsx, counts as in use.
    if (QFileInfo::exists(info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#'))) {
        return true;
    }
    QFile file(path);
    // Failing to open the file for reading and writing, for any reason, also counts as in use;
    // ExistingOnly keeps the check from creating the file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        return true;
    }
    file.close();
    return false;
}

}  // namespace workbook
