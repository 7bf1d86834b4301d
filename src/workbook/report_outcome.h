#pragma once

#include <QString>
#include <QStringList>

namespace workbook {

// What the report engine hands back instead of showing boxes. The window layer shows the notices, then the
// failure, in that order: the order in which the engine met them.
struct ReportOutcome {
    bool done = false;
    QStringList notices;  // decisions the engine took on its own (merging switched off)
    QString failure;      // when not done: the text the operator reads
    QString cause;        // when not done: the underlying error's own text, where there was one

    void fail(const QString& message, const QString& underlying = {}) {
        done = false;
        failure = message;
        cause = underlying;
    }
    // Every text the operator sees, in order.
    QStringList messages() const { return done ? notices : notices + QStringList{failure}; }
};

}  // namespace workbook
