#pragma once

#include <QString>
#include <stdexcept>

namespace workbook {

// What the spreadsheet engine raises where Excel would raise an automation error; message() is shown to the
// operator by the caller's error guard.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace workbook
