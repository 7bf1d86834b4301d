#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace store {

// SQL text with "?" placeholders and the values bound to them. Values never become part of the SQL text.
class Statement {
public:
    Statement() = default;
    Statement(QString sql, QVariantList values = {}) : sql_(std::move(sql)), values_(std::move(values)) {}

    const QString& sql() const { return sql_; }
    const QVariantList& values() const { return values_; }

    // The statement with its values written in as SQL literals (texts quoted, inner quotes doubled):
    // what the operator is shown when the statement fails. Never executed.
    QString displayText() const;

    bool operator==(const Statement& other) const = default;

private:
    QString sql_;
    QVariantList values_;
};

// A text as a standard SQL string literal: single quotes, inner single quotes doubled.
QString quotedLiteral(const QString& text);

}  // namespace store
