// A roster file read as delimited text: any bytes are read without harm, either refused with words for the
// operator or read into rows whose file line numbers climb, within the cell limit.

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "fuzz_check.h"
#include "pool/roster_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("roster.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    pool::RosterCsv csv;
    pool::RosterTable table;
    if (!csv.read(path, &table)) {
        FUZZ_CHECK(!csv.error().isEmpty());
        FUZZ_CHECK(table.rows.isEmpty());
        return 0;
    }
    FUZZ_CHECK(table.rows.size() == table.numbers.size());
    qsizetype cells = 0;
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        FUZZ_CHECK(i == 0 || table.numbers.at(i) > table.numbers.at(i - 1));
        cells += table.rows.at(i).size();
    }
    FUZZ_CHECK(cells <= pool::RosterCsv::kMaxCells);
    const int header = table.guessHeaderRow();
    FUZZ_CHECK(header < table.rows.size());
    table.guessFields(header);
    return 0;
}
