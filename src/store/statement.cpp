/*
 * Turns a Statement back into readable SQL for the operator. displayText walks the SQL text and
 * puts each bound value in place of its "?", written by literal(), which quotes texts with
 * quotedLiteral.
 */
#include "store/statement.h"

namespace store {

// The text "it's" becomes 'it''s'.
QString quotedLiteral(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

namespace {

// Null becomes null and numbers stay bare. Booleans become 1 or 0, and bytes become an x'…' hex
// blob literal.
QString literal(const QVariant& value) {
    if (value.isNull()) {
        return QStringLiteral("null");
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return value.toString();
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::QByteArray:
            return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
        default:
            return quotedLiteral(value.toString());
    }
}

}  // namespace

QString Statement::displayText() const {
    QString out;
    out.reserve(sql_.size() + 16 * values_.size());
    qsizetype next = 0;
    bool inLiteral = false;
    for (QChar c : sql_) {
        if (c == QLatin1Char('\'')) {
            inLiteral = !inLiteral;
        }
        // A "?" inside quotes, or after the values run out, is kept as it is. For example, "x=?
        // and y='?'" with {5} gives "x=5 and y='?'".
        if (c == QLatin1Char('?') && !inLiteral && next < values_.size()) {
            out += literal(values_.at(next++));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace store
