#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// A failed statement or connection; message() is the engine's text (or ours, for files we refuse).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace store
