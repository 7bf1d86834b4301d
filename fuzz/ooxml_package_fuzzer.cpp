// A template or workbook an operator is handed: any bytes are refused with a clear error or opened; an opened
// workbook's sheets can be read and the workbook saved and opened again without harm.

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "fuzz_check.h"
#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/range.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    workbook::Application app;
    app.setDisplayAlerts(false);
    try {
        workbook::Workbook* book = app.workbooks().open(path);
        FUZZ_CHECK(book != nullptr);
        const int sheets = book->worksheetCount();
        for (int i = 1; i <= sheets && i <= 4; ++i) {
            workbook::Worksheet* sheet = book->sheet(i);
            QString text;
            static_cast<void>(sheet->cells(1, 1).text(&text));
        }
        const QString copy = dir.filePath(QStringLiteral("copy.xlsx"));
        QFile::remove(copy);
        book->saveAs(copy);
        app.workbooks().close();
        workbook::Application again;
        FUZZ_CHECK(again.workbooks().open(copy)->worksheetCount() == sheets);
    } catch (const workbook::Error&) {
        // Refused with a message: the answer to a broken or hostile file.
    }
    return 0;
}
