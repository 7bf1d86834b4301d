// The winners' spreadsheet: whatever the names hold, the file has exactly our records and every value
// reads back as itself (control characters, which the writer drops, aside).

#include <QHash>
#include <QStringList>
#include <cstdint>

#include "fuzz_check.h"
#include "reports/sylk_export.h"

namespace {

// A value with the characters the writer drops taken out.
QString withoutControls(const QString& value) {
    QString out;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (!(u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))) {
            out += c;
        }
    }
    return out;
}

// Reads the text cells back: record "C;Y<r>;X<c>;K\"<text>\"" with ";;" standing for one ";".
QHash<QPair<int, int>, QString> readCells(const QString& document, int* records) {
    QHash<QPair<int, int>, QString> cells;
    const QStringList lines = document.split(QStringLiteral("\r\n"));
    *records = 0;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        ++*records;
        if (!line.startsWith(QStringLiteral("C;"))) {
            continue;
        }
        QStringList fields;
        QString field;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.at(i) == QLatin1Char(';')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char(';')) {
                    field += QLatin1Char(';');
                    ++i;
                    continue;
                }
                fields.append(field);
                field.clear();
            } else {
                field += line.at(i);
            }
        }
        fields.append(field);
        FUZZ_CHECK(fields.size() == 4);
        const int row = fields.at(1).mid(1).toInt();
        const int column = fields.at(2).mid(1).toInt();
        QString value = fields.at(3).mid(1);
        if (value.startsWith(QLatin1Char('"'))) {
            FUZZ_CHECK(value.size() >= 2 && value.endsWith(QLatin1Char('"')));
            value = value.mid(1, value.size() - 2);
        }
        cells.insert({row, column}, value);
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Values are separated by 0xFF, a byte UTF-8 never holds: title, two headers, then rows of two.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList values;
    for (const QByteArray& part : bytes.split('\xFF')) {
        values.append(QString::fromUtf8(part));
    }
    reports::SylkSheet sheet;
    sheet.title = values.value(0);
    sheet.headers = {values.value(1), values.value(2)};
    for (qsizetype i = 3; i < values.size(); i += 2) {
        sheet.rows.append({values.value(i), values.value(i + 1)});
    }
    const QByteArray document = reports::sylkDocument(sheet);
    FUZZ_CHECK(document.endsWith("E\r\n"));
    int records = 0;
    const auto cells = readCells(QString::fromUtf8(document), &records);
    FUZZ_CHECK(cells.value({1, 1}) == withoutControls(sheet.title));
    for (int c = 0; c < 2; ++c) {
        FUZZ_CHECK(cells.value({2, c + 2}) == withoutControls(sheet.headers.at(c)));
    }
    int valueCells = 0;
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString& value = sheet.rows.at(r).at(c);
            FUZZ_CHECK(cells.value({int(r) + 3, c + 2}) == withoutControls(value));
            valueCells += value.isEmpty() ? 0 : 1;
        }
    }
    // ID, B, the column formats, the title, the headers, a record number per row, the values, E.
    FUZZ_CHECK(records == 2 + 3 + 1 + 2 + int(sheet.rows.size()) + valueCells + 1);
    return 0;
}
