#include "workbook/report_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>
#include <optional>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/statement.h"
#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

const QString ReportGenerator::kWorkSheetName = QStringLiteral("NewSheetCorvaneByZeth");

namespace {

const QString kNoOutputSheet = QStringLiteral("没有定义输出工作表的名称！无法生成Excel报表");
const QString kNoFieldDefinition = QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！");
const QString kNoDatabase = QStringLiteral("无法连接数据库!");
const QString kFormulaMerge =
    QStringLiteral("由于模板中含有公式，此时合并单元格会造成计算错误，所以系统强制关闭了合并单元格功能！");
const QString kMultiRowMerge =
    QStringLiteral("由于模板中细节区域含有多行，此时合并单元格会造成计算错误，所以系统强制关闭了合并单元格功能！");
const QString kTemplateMissing = QStringLiteral("模板文件不存在!");
const QString kProgressCaption = QStringLiteral("Excel报表生成进度");
constexpr int kFieldSlots = 1000;

std::function<void(const QString&)>& passwordWitness() {
    static std::function<void(const QString&)> witness;
    return witness;
}

// Delphi's Trim: every character up to the space goes at both ends, other white space stays.
QString trimmed(const QString& text) {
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
    return text.startsWith(u'[') && text.indexOf(u']') >= 2 && !text.contains(QStringLiteral("[参数-"));
}

QString fieldName(const QString& text) {
    return text.mid(1, text.indexOf(u']') - 1);
}

bool isParameterCell(const QString& text) {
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

}  // namespace

struct ReportGenerator::Band {
    int startRow = 0;
    int endRow = 0;
    int height = 1;
    int columns = 0;
    int rowsPerPage = 0;
};

ReportGenerator::ReportGenerator(store::Connection& sharedConnection, store::Query& reportQuery, QString programFolder,
                                 ReportProgressFactory progress)
    : sharedConnection_(sharedConnection),
      reportQuery_(reportQuery),
      programFolder_(std::move(programFolder)),
      progressFactory_(std::move(progress)) {}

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

bool ReportGenerator::generateReport(const QString& connectionString, const QString& sqlText,
                                     const QString& templateFile, const QString& templateSheet,
                                     const QString& outputFile, const QString& outputSheet, const QString& headerParams,
                                     const QString& footerParams, int printAfter, int replaceOutput, int mergeCells,
                                     int protectSheet) {
    QString failure;
    try {
        if (trimmed(outputSheet).isEmpty()) {
            platform::Messages::showPlain(kNoOutputSheet);
            return false;
        }
        const QString templatePath = resolvePath(templateFile);
        const QString outputPath = resolvePath(outputFile);
        if (isFileInUse(outputPath)) {
            platform::Messages::showPlain(QStringLiteral("输出文件:") + outputFile +
                                          QStringLiteral("已经被打开，请关闭后再运行！"));
            return false;
        }
        if (!openReportWorkbook(templatePath, templateSheet, outputPath, replaceOutput)) {
            return false;
        }
        platform::BusyCursor busy;
        if (!fillReportSheet(connectionString, sqlText, headerParams, footerParams, printAfter, mergeCells,
                             protectSheet)) {
            return false;
        }
        finishReportWorkbook(outputPath, outputSheet);
        return true;
    } catch (const Error& e) {
        failure = e.message();
    } catch (const store::DbError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    platform::Messages::showPlain(failure);
    if (excelApp_) {
        if (Workbook* book = excelApp_->activeWorkbook()) {
            book->setSaved(false);
        }
        excelApp_->quit();
        excelApp_.reset();
    }
    return false;
}

bool ReportGenerator::fail(const QString& message) {
    platform::Messages::showPlain(message);
    if (excelApp_) {
        excelApp_->workbooks().close();
    }
    quitExcel();
    return false;
}

// ---------------------------------------------------------------- FillReportSheet

bool ReportGenerator::fillReportSheet(const QString& connectionString, const QString& sqlText,
                                      const QString& headerParams, const QString& footerParams, int printAfter,
                                      int mergeCells, int protectSheet) {
    Application& app = *excelApp_;
    Worksheet* sheet = app.activeSheet();
    if (!sheet) {
        throw Error(QStringLiteral("没有活动的工作表"));
    }
    Band band;
    const Range used = sheet->usedRange();
    const int rowCount = used.rowCount();
    band.columns = used.columnCount();
    std::unique_ptr<ReportProgress> progress = progressFactory_ ? progressFactory_() : nullptr;
    if (!progress) {
        progress = std::make_unique<SilentProgress>();
    }

    // The markup: markers in column 1, field cells anywhere.
    QStringList fields;
    bool formulaFlag = false;
    bool startFound = false;
    bool endFound = false;
    bool tooManyFields = false;
    for (int r = 1; r <= rowCount; ++r) {
        for (int c = 1; c <= band.columns; ++c) {
            QString text;
            if (!sheet->cells(r, c).text(&text)) {
                text.clear();
                formulaFlag = true;
            }
            text = trimmed(text);
            if (c == 1 && !startFound && text.contains(QStringLiteral("<细节"))) {
                startFound = true;
                band.startRow = r;
                const qsizetype comma = text.indexOf(u',');
                if (comma >= 0) {
                    bool ok = false;
                    const int n = text.mid(comma + 1, text.size() - comma - 2).toInt(&ok);
                    band.rowsPerPage = ok ? n : 0;
                }
            }
            if (c == 1 && !endFound && text.contains(QStringLiteral("</细节>"))) {
                endFound = true;
                band.endRow = r;
            }
            if (isFieldCell(text)) {
                if (fields.size() >= kFieldSlots) {
                    tooManyFields = true;
                } else {
                    fields.append(fieldName(text) +
                                  (text.contains(QStringLiteral("图片")) ? QStringLiteral("{pic}") : QString()));
                }
            }
        }
    }
    if (!endFound) {
        band.endRow = band.startRow;
    }
    // An end marker without a start marker has no band to repeat: refused like a template without markup.
    if (!startFound) {
        return fail(kNoFieldDefinition);
    }
    if (band.endRow < band.startRow) {
        return fail(kNoFieldDefinition);
    }
    if (tooManyFields) {
        return fail(
            QStringLiteral("报表模板中的字段定义超过%1个，无法生成Excel报表，请减少模板中的字段！").arg(kFieldSlots));
    }
    band.height = band.endRow - band.startRow + 1;

    Worksheet* kept = app.activeSheet();
    kept->deleteColumns(1);

    if (!sharedConnection_.isOpen()) {
        try {
            sharedConnection_.open();
        } catch (const store::DbError&) {
        }
    }
    if (!sharedConnection_.isOpen()) {
        return fail(kNoDatabase);
    }
    try {
        if (reportQuery_.isOpen()) {
            reportQuery_.close();
        }
        reportQuery_.setConnectionString(connectionString);
        reportQuery_.setStatement(store::Statement(sqlText));
        reportQuery_.open();
    } catch (const store::DbError& e) {
        return fail(e.message());
    }
    const QStringList columns = reportQuery_.fieldNames();
    for (const QString& entry : fields) {
        QString name = entry;
        if (name.endsWith(QStringLiteral("{pic}"))) {
            name.chop(5);
        }
        if (!columns.contains(name)) {
            return fail(QStringLiteral("报表模板中字段定义 ") + entry +
                        QStringLiteral(" 在查询结果中不存在，请修改报表模板或者查询语句!"));
        }
    }

    const int records = reportQuery_.recordCount();
    int footerStart = band.endRow + 1;  // with no rows: the rows below the template band
    if (records > 0) {
        reportQuery_.first();
        progress->setMinValue(0);
        progress->setMaxValue(records + 3);
        progress->setCaption(kProgressCaption);
        progress->execute();
        if (!fillBands(band, kept, progress.get())) {
            return false;
        }
        footerStart = (records - 1) * band.height + band.endRow + 1;
        kept->range(kept->cells(1, 1), kept->cells(1, 1)).select();
    }

    advance(*progress);
    fillParameters(1, band.startRow - 1, band.columns, splitParams(headerParams));
    advance(*progress);
    fillParameters(footerStart, footerStart + 100, band.columns, splitParams(footerParams));
    advance(*progress);
    if (mergeCells == 1) {
        if (formulaFlag) {
            platform::Messages::showPlain(kFormulaMerge);
        } else if (band.height > 1) {
            platform::Messages::showPlain(kMultiRowMerge);
        } else {
            mergeEqualCells(band.startRow, footerStart - 1);
        }
    }
    advance(*progress);
    if (printAfter == 1) {
        app.setPrintOutputFile(printOutputFile_);
        app.activeSheet()->printOut();
    }
    if (protectSheet == 1) {
        const QString password = randomDigits();
        if (passwordWitness()) {
            passwordWitness()(password);
        }
        ProtectOptions options;
        if (app.version() <= 9) {
            options = ProtectOptions{};  // the older call passes only the four leading arguments, same values
        }
        app.activeSheet()->protect(password, options);
    }
    app.activeWorkbook()->save();
    return true;
}

bool ReportGenerator::fillBands(Band& band, Worksheet* kept, ReportProgress* progress) {
    Application& app = *excelApp_;
    const int records = reportQuery_.recordCount();
    const int h = band.height;
    const int columns = band.columns;
    int count = 0;
    for (int i = 0; i < records; ++i) {
        Worksheet* sheet = app.activeSheet();
        const int first = i * h + band.startRow;
        const int last = i * h + band.endRow;
        if (i < records - 1) {
            // Room for the next row's band, and a copy of this band (still with its markup) into it.
            const int at = last + 1;
            for (int k = 0; k < h; ++k) {
                sheet->insertRows(at, 1);
            }
            sheet->range(sheet->cells(first, 1), sheet->cells(last, columns)).select();
            app.selection().copy();
            sheet->range(sheet->cells(at, 1), sheet->cells(at + h - 1, columns)).select();
            sheet->paste();
            for (int r = first; r <= last; ++r) {
                sheet->cells(r + h, 1).setRowHeight(sheet->cells(r, 1).rowHeight());
            }
        }
        for (int r = first; r <= last; ++r) {
            for (int c = 1; c <= columns; ++c) {
                Range cell = sheet->cells(r, c);
                QString text;
                if (!cell.text(&text)) {
                    text.clear();
                }
                if (!isFieldCell(text)) {
                    continue;
                }
                if (text.contains(QStringLiteral("图片")) || text.contains(QStringLiteral("image"))) {
                    const QString path = resolvePath(reportQuery_.asText(fieldName(text)));
                    bool placed = false;
                    if (QFileInfo(path).isFile()) {
                        const Range area = cell.mergeArea();
                        try {
                            placed = sheet->addPicture(path, true, true, cell.left(), cell.top(), area.width(),
                                                       area.height());
                        } catch (const Error&) {
                            placed = false;
                        }
                    }
                    if (!placed) {
                        cell.setValue(QString());
                    }
                    continue;
                }
                QString value;
                try {
                    value = reportQuery_.asText(fieldName(trimmed(text)));
                } catch (const store::DbError& e) {
                    return fail(e.message());
                }
                try {
                    cell.setValue(value);
                } catch (const Error&) {
                    // A write Excel would refuse (text too long) leaves the cell as it was.
                }
            }
        }
        reportQuery_.next();
        ++count;
        if (band.rowsPerPage > 0 && count == band.rowsPerPage) {
            count = 0;
            kept->cells(last + 1, 1).setPageBreak(1);
        }
        advance(*progress);
    }
    return true;
}

void ReportGenerator::fillParameters(int firstRow, int lastRow, int columns, const QStringList& values) {
    Worksheet* sheet = excelApp_->activeSheet();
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
            const int n = text.mid(dash + 1, text.size() - dash - 2).toInt(&ok);
            if (!ok || n < 1 || n > values.size()) {
                continue;
            }
            try {
                sheet->cells(r, c).setValue(values.at(n - 1));
            } catch (const Error&) {
            }
        }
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
        if (!sheet->cells(firstRow, c).numberFormat().startsWith(u'@')) {
            continue;
        }
        int r = firstRow;
        while (r <= lastRow) {
            const QString v = textAt(r, c);
            int e = r;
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

QStringList ReportGenerator::splitParams(const QString& input) {
    QString text = trimmed(input);
    QStringList list;
    if (!text.contains(u',')) {
        list.append(text);
        return list;
    }
    qsizetype comma;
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
                                         const QString& outputPath, int replaceOutput) {
    const QString templateName = QFileInfo(templatePath).fileName();
    const QString outputName = QFileInfo(outputPath).fileName();
    // Our engine is in process: creating it cannot fail, so "无法创建excel文件…" has no trigger here.
    excelApp_ = std::make_unique<Application>();
    Application& app = *excelApp_;
    app.setVisible(false);
    app.setCaption(outputPath);
    if (!QFileInfo(templatePath).isFile()) {
        platform::Messages::showPlain(kTemplateMissing);
        app.quit();
        quitExcel();
        return false;
    }
    try {
        app.workbooks().open(templatePath);
    } catch (const Error& e) {
        platform::Messages::showPlain(QStringLiteral("打开模板文件:") + templatePath + QStringLiteral("出错!") +
                                      QStringLiteral("\n") + e.message());
        quitExcel();
        return false;
    }
    app.activeWorkbook()->sheet(templateSheet)->activate();
    const bool existed = QFileInfo::exists(outputPath);
    if (existed && replaceOutput != 1) {
        app.workbooks().open(outputPath);
    } else {
        if (existed && !QFile::remove(outputPath)) {
            throw Error(QStringLiteral("无法删除已有的输出文件 %1").arg(outputPath));
        }
        app.activeSheet()->saveAs(outputPath);
        app.workbooks().close();
        app.workbooks().open(templatePath);
        app.workbooks().open(outputPath);
    }
    Workbook* output = app.workbooks().item(outputName);
    int n = output->worksheetCount();
    app.workbooks().item(templateName)->sheet(templateSheet)->copyAfter(output->sheet(n));
    app.workbooks().item(templateName)->close();
    output->sheet(n + 1)->activate();
    if (replaceOutput == 1 || !existed) {
        app.setDisplayAlerts(false);
        n = output->worksheetCount();
        for (int k = 0; k < n - 1; ++k) {
            output->sheet(1)->select();
            app.activeWindow().deleteSelectedSheets();
        }
        output->sheet(1)->activate();
    }
    n = output->worksheetCount();
    bool leftover = false;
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
        const int t = used == 1 ? 1 : used + 1;
        target->activate();
        target->range(target->cells(t, 1), target->cells(t, 1)).select();
        target->paste();
        for (int i = 1; i <= rw; ++i) {
            for (int j = 1; j <= cw; ++j) {
                work->activate();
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
        output->sheet(kWorkSheetName)->setName(outputSheet);
        output->sheet(outputSheet)->activate();
    }
    app.activeWorkbook()->save();
    app.workbooks().close();
    quitExcel();
}

void ReportGenerator::quitExcel() {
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
    if (QFileInfo::exists(info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#'))) {
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        return true;
    }
    file.close();
    return false;
}

}  // namespace workbook
