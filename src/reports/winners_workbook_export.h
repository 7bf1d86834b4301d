#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "workbook/report_outcome.h"

class QWidget;

namespace store {
class EventDatabase;
}  // namespace store

namespace reports {

// The photo winners' export: the template md.xlsx beside the program (or a legacy md.xls, converted
// through LibreOffice), a place to save chosen by the user, the template engine over the event's
// winners, and the finished workbook opened in the desktop's spreadsheet program.
class WinnersWorkbookExport {
public:
    WinnersWorkbookExport(store::EventDatabase& database, QString appPath, QWidget* window);
    ~WinnersWorkbookExport();
    WinnersWorkbookExport(const WinnersWorkbookExport&) = delete;
    WinnersWorkbookExport& operator=(const WinnersWorkbookExport&) = delete;

    // True when the workbook was written. Every stop is explained to the operator.
    bool run();

    static const QString kTemplateName;        // "md.xlsx"
    static const QString kLegacyTemplateName;  // "md.xls"
    static const QString kProposedName;        // "中奖名单.xlsx"

private:
    // The template to fill: md.xlsx, or md.xls converted into a temporary folder; empty after a message.
    QString usableTemplate();
    QString convertLegacy(const QString& xlsPath);
    QString chooseOutput();
    bool isTemplateFile(const QString& path) const;  // md.xlsx or md.xls beside the program
    bool generate(const QString& templatePath, const QString& outputPath);
    static void showOutcome(const workbook::ReportOutcome& outcome);

    store::EventDatabase& database_;
    QString appPath_;
    QWidget* window_;
    std::unique_ptr<QTemporaryDir> converted_;
};

}  // namespace reports
