#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace store {

// A string list whose delimited text splits at one character without any quoting rules.
class TMyStringList : public QStringList {
public:
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');

    void setMyDelimitedText(const QString& text);
    QString MyDelimitedText() const;
};

}  // namespace store
