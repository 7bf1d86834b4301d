#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace venue {

// Ok: ready. Warning: the evening runs, but something would show on stage (a silhouette, silence, the
// fallback background). Failure: the evening cannot run (no pool, no database, a folder that takes no writes).
enum class CheckLevel { Ok, Warning, Failure };

struct CheckLine {
    CheckLevel level = CheckLevel::Ok;
    QString topic;       // "照片", "奖项", … the first column of the report
    QString text;        // what was found
    QString remedy;      // what to do; empty when nothing is to be done
    QStringList detail;  // the files concerned (unreadable photos, duplicates), shown under the line
};

struct ReadinessReport {
    QList<CheckLine> lines;
    bool hasWinners = false;  // a draw has been made: the evening is under way

    CheckLevel worst() const;
    // 0 ready, 1 something would show on stage, 2 the evening cannot run.
    int exitCode() const;
    // The report as plain text, one line per check with its detail indented: what the command line prints.
    QString text() const;
};

struct ScreenInfo {
    QString name;
    QSize size;
    bool primary = false;
};

struct CheckOptions {
    QList<ScreenInfo> screens;
    bool screensKnown = true;          // false on a command line without a display
    bool lockedByThisProgram = false;  // the running program holds the event's lock itself
    int detailLimit = 20;              // files listed under a line; the rest are counted
};

// Checks the event folder (ending in "/") as it will be used on the evening: reads the database (without
// creating one) and prize.ini, reads the photos' headers (not whole pictures) and probes the sounds.
ReadinessReport checkEvent(const QString& eventFolder, const CheckOptions& options);

// The screens of the running application; empty when it has none.
QList<ScreenInfo> currentScreens();

}  // namespace venue
