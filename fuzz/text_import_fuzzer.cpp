// A text list handed to the import: any bytes are read line by line without harm, no line is longer than
// the reader's cap, and a plain UTF-8 file reads back as exactly its lines.

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "fuzz_check.h"
#include "pool/text_line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(bytes);
    }
    pool::TextLineReader reader(path);
    FUZZ_CHECK(reader.open());
    QStringList lines;
    QString line;
    while (reader.next(&line)) {
        FUZZ_CHECK(line.size() <= pool::TextLineReader::kMaxLineLength);
        lines.append(line);
    }
    FUZZ_CHECK(!reader.failed());

    // Plain UTF-8 (no BOM, no CR, no NUL, valid): the lines are the text split at LF.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);  // a cut sequence is an error
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError() && !bytes.startsWith("\xEF\xBB\xBF") && !bytes.contains('\r') && !bytes.contains('\0') &&
        text.size() < 4096) {
        QStringList expected = text.split(QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n')) || text.isEmpty()) {
            expected.removeLast();
        }
        FUZZ_CHECK(lines == expected);
    }
    return 0;
}
