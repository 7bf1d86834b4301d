#pragma once

#include <QString>

namespace workbook {

struct LegacyConversion {
    bool ok = false;
    QString outputPath;  // the .xlsx written, when ok
    QString error;       // a message for the operator, when not
};

// Converts a legacy binary workbook (md.xls) to .xlsx in `outputFolder` with LibreOffice
// (soffice --headless --convert-to xlsx), using a profile folder of its own and a time limit.
// Without LibreOffice the result carries a clear message instead.
LegacyConversion convertLegacyWorkbook(const QString& xlsPath, const QString& outputFolder, int timeoutMs = 120000);
QString officeProgram();  // the soffice executable, empty when LibreOffice is not installed

}  // namespace workbook
