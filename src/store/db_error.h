#pragma once

#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>

#include "platform/messages.h"

namespace store {

// A failed statement or connection; message() is the engine's text (or ours, for files we refuse). A statement
// run through the query runner also carries the boxes the operator must see about it, before whatever the
// catcher has to say.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, QList<platform::Notice> notices = {})
        : std::runtime_error(message.toStdString()), message_(message), notices_(std::move(notices)) {}
    const QString& message() const { return message_; }
    const QList<platform::Notice>& notices() const { return notices_; }

private:
    QString message_;
    QList<platform::Notice> notices_;
};

}  // namespace store
