#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "platform/messages.h"

namespace store {

// What a statement run through the query runner came to: done, or failed with the result text and the boxes the
// operator must see about it, in order. The store decides the words; whoever runs the statement shows them.
class [[nodiscard]] SqlResult {
public:
    static SqlResult done() { return SqlResult(QStringLiteral("Success"), {}); }
    static SqlResult failed(QString text, QList<platform::Notice> notices) {
        return SqlResult(std::move(text), std::move(notices));
    }

    bool ok() const { return notices_.isEmpty(); }  // a failure always has something to show
    explicit operator bool() const { return ok(); }
    // "Success", or the database's error text followed by "错误" (and the statement, for a statement without rows).
    const QString& text() const { return text_; }
    const QList<platform::Notice>& notices() const { return notices_; }

private:
    SqlResult(QString text, QList<platform::Notice> notices) : text_(std::move(text)), notices_(std::move(notices)) {}

    QString text_;
    QList<platform::Notice> notices_;
};

}  // namespace store
