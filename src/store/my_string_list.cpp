/*
 * Splits text into items at the delimiter and joins items back, quoting any item that holds a
 * space, a control character, the quote or the delimiter.
 */
#include "store/my_string_list.h"

namespace store {

void DelimitedList::setDelimitedText(const QString& text) {
    clear();
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(Delimiter, start);
        if (end < 0) {
            append(text.mid(start));
            break;
        }
        append(text.mid(start, end - start));
        // A trailing delimiter adds an empty last item: "a," gives "a" and "". An empty text gives
        // no items.
        if (end == text.size() - 1) {
            append(QString());
        }
        start = end + 1;
    }
}

QString DelimitedList::delimitedText() const {
    // A single empty item is written as two quote characters, so it differs from the empty text
    // that an empty list gives.
    if (size() == 1 && first().isEmpty()) {
        return QString(2, QuoteChar);
    }
    QString out;
    for (qsizetype i = 0; i < size(); ++i) {
        const QString& item = at(i);
        bool quote = false;
        for (QChar c : item) {
            if (c.unicode() <= 32 || c == QuoteChar || c == Delimiter) {
                quote = true;
                break;
            }
        }
        if (i > 0) {
            out += Delimiter;
        }
        if (quote) {
            QString doubled = item;
            // Quotes inside an item are doubled before it is wrapped in quotes: a"b is written as
            // "a""b".
            doubled.replace(QuoteChar, QString(2, QuoteChar));
            out += QuoteChar + doubled + QuoteChar;
        } else {
            out += item;
        }
    }
    return out;
}

}  // namespace store
