#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace store {

// A string list whose delimited text splits at one character without any quoting rules.
class DelimitedList : public QStringList {
public:
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');

    void setDelimitedText(const QString& text);
    QString delimitedText() const;
};

}  // namespace store
