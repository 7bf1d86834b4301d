#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include "platform/messages.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/program_values.h"

namespace testing {

// A fresh event folder with its own database and settings file, removed when the test ends.
class TempEvent {
public:
    TempEvent();

    QString path() const { return values.appPath; }  // ends in "/"
    QString iniPath() const { return values.settingsPath(); }
    QString file(const QString& name) const { return values.appPath + name; }

    // Runs fixture SQL on the event's connection.
    void exec(const QString& sql, const QVariantList& values = {});
    qint64 scalar(const QString& sql, const QVariantList& values = {});
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
    void writeIni(const QByteArray& content) const;
    // Photo candidates "人0", "人1", … with small pictures photos/p0.jpg, photos/p1.jpg, … of distinct colours.
    void addPhotoCandidates(int count);

    QTemporaryDir dir;
    store::ProgramValues values;
    store::EventDatabase data;
    platform::MessageDesk desk;  // the program's message boxes, answered through their test hooks
    store::EventSettings settings;
};

// Puts the message boxes and dialogs into their non-interactive test mode and forgets earlier messages.
void resetDialogs();

}  // namespace testing
