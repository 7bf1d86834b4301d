#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "workbook/report_outcome.h"
#include "workbook/report_progress.h"
#include "workbook/row_source.h"

namespace workbook {

class Application;
class Range;
class Worksheet;

// One report: the template sheet it is made from, where it goes, and what happens after filling. A path
// beginning ".\" or "./" is taken relative to the program folder.
struct ReportOptions {
    QString templateFile;
    QString templateSheet;
    QString outputFile;
    QString outputSheet;   // an existing sheet of that name receives the report below its rows
    QString headerParams;  // comma-separated values for the [参数-n] cells above the band
    QString footerParams;  // the same below it
    bool printAfter = false;
    bool replaceOutput = false;  // else an existing output workbook keeps its other sheets
    bool mergeCells = false;     // runs of equal text in text-formatted columns become one cell
    bool protectSheet = false;   // with a fresh random password that nobody keeps
};

// The template report engine: one template sheet plus the rows of a RowSource become a report sheet. It drives
// our in-process Application with the same calls, in the same order, as a spreadsheet program is driven.
class ReportGenerator {
public:
    explicit ReportGenerator(QString programFolder, ReportProgressFactory progress = {});
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator&) = delete;
    ReportGenerator& operator=(const ReportGenerator&) = delete;

    // GenerateExcelReport: done when the report was written, else the stop with the operator's text. It shows
    // nothing itself; the caller shows the outcome's messages.
    ReportOutcome generateReport(RowSource& source, const ReportOptions& options);

    static QStringList splitParams(const QString& text);
    static QString randomDigits();
    // True when a file exists at the path and cannot be opened for writing, or LibreOffice's lock file
    // (".~lock.<name>#") stands beside it: another program has it open.
    static bool isFileInUse(const QString& path);

    QString resolvePath(const QString& path) const;
    Application* excelApp() const { return excelApp_.get(); }

    // PrintOut goes to this PDF file instead of the default printer (tests, machines without a printer).
    void setPrintOutputFile(const QString& path) { printOutputFile_ = path; }
    // Test hook: sees each protection password; the engine itself never shows or keeps it.
    static void setPasswordWitness(std::function<void(const QString&)> witness);

    static const QString kWorkSheetName;  // "NewSheetCorvaneByZeth"

private:
    struct Band;
    struct Markup;

    bool produce(RowSource& source, const ReportOptions& options);
    bool fail(const QString& message, const QString& cause = {});  // WorkBooks.close, QuitExcel; false
    void abandon(const QString& error);                            // after an exception: unsaved, QuitExcel

    // Preparing the output workbook and finishing it.
    bool openReportWorkbook(const QString& templatePath, const QString& templateSheet, const QString& outputPath,
                            bool replaceOutput);
    void finishReportWorkbook(const QString& outputPath, const QString& outputSheet);
    void quitExcel();

    // Filling the report sheet from the template's markup.
    bool fillReportSheet(RowSource& source, const ReportOptions& options);
    static Markup readMarkup(Worksheet* sheet);
    static QString markupFault(const Markup& markup);  // the refusal's text; empty when the markup will do
    bool readRows(RowSource& source, const QStringList& fields, ReportRows& rows);
    void fillBands(const Band& band, const ReportRows& rows, Worksheet* kept, ReportProgress& progress);
    void copyBandBelow(Worksheet* sheet, const Band& band, int first, int last);
    void fillBand(Worksheet* sheet, const Band& band, const ReportRows& rows, int record, int first, int last);
    void fillPicture(Worksheet* sheet, Range& cell, const QString& file);
    void fillParameters(int firstRow, int lastRow, int columns, const QStringList& values);
    void mergeOrRefuse(const Markup& markup, int lastRow);
    void mergeEqualCells(int firstRow, int lastRow);
    void protectReport();

    QString programFolder_;
    ReportProgressFactory progressFactory_;
    std::unique_ptr<Application> excelApp_;
    QString printOutputFile_;
    ReportOutcome outcome_;
};

}  // namespace workbook
