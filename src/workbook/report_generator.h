#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "workbook/report_progress.h"

namespace store {
class Connection;
class Query;
}  // namespace store

namespace workbook {

class Application;
class Worksheet;

// The template report engine: one template sheet plus the rows of one query become a report sheet. It drives
// our in-process Application with the same calls, in the same order, as a spreadsheet program is driven.
class ReportGenerator {
public:
    // `sharedConnection` is the program's connection (connection), `reportQuery` the shared report query
    // (reportQuery); a path beginning ".\" or "./" is taken relative to `programFolder`.
    ReportGenerator(store::Connection& sharedConnection, store::Query& reportQuery, QString programFolder,
                    ReportProgressFactory progress = {});
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator&) = delete;
    ReportGenerator& operator=(const ReportGenerator&) = delete;

    // GenerateExcelReport: true when the report was written. Every failure is shown through
    // platform::Messages before false comes back.
    bool generateReport(const QString& connectionString, const QString& sqlText, const QString& templateFile,
                        const QString& templateSheet, const QString& outputFile, const QString& outputSheet,
                        const QString& headerParams, const QString& footerParams, int printAfter, int replaceOutput,
                        int mergeCells, int protectSheet);

    // Filling the report sheet from the template's markup.
    bool fillReportSheet(const QString& connectionString, const QString& sqlText, const QString& headerParams,
                         const QString& footerParams, int printAfter, int mergeCells, int protectSheet);
    void mergeEqualCells(int firstRow, int lastRow);
    static QStringList splitParams(const QString& text);
    static QString randomDigits();

    // Preparing the output workbook and finishing it.
    bool openReportWorkbook(const QString& templatePath, const QString& templateSheet, const QString& outputPath,
                            int replaceOutput);
    void finishReportWorkbook(const QString& outputPath, const QString& outputSheet);
    void quitExcel();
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
    bool fail(const QString& message);  // message, WorkBooks.close, QuitExcel; false
    bool fillBands(Band& band, Worksheet* kept, ReportProgress* progress);
    void fillParameters(int firstRow, int lastRow, int columns, const QStringList& values);

    store::Connection& sharedConnection_;
    store::Query& reportQuery_;
    QString programFolder_;
    ReportProgressFactory progressFactory_;
    std::unique_ptr<Application> excelApp_;
    QString printOutputFile_;
};

}  // namespace workbook
