#pragma once

// What the two trust harnesses share: SQL shorthands on a connection, a program drawing on an event folder
// without a window, the demo event they start from, and their "--name value" options.

#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

#include "demo/demo_event.h"
#include "draw/draw_session.h"
#include "platform/messages.h"
#include "quiet_screen.h"
#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"

namespace bench {

inline qint64 scalar(store::Connection& connection, const QString& sql, const QVariantList& values = {}) {
    store::Query query(&connection);
    query.setStatement(store::Statement(sql, values));
    query.open();
    return query.eof() ? 0 : query.value(0).toLongLong();
}

inline QList<QVariantList> rows(store::Connection& connection, const QString& sql, const QVariantList& values = {}) {
    store::Query query(&connection);
    query.setStatement(store::Statement(sql, values));
    query.open();
    return query.rows();
}

inline void exec(store::Connection& connection, const QString& sql, const QVariantList& values = {}) {
    store::Query query(&connection);
    query.setStatement(store::Statement(sql, values));
    query.exec();
}

// One program drawing on an event folder: the real draw code on a quiet screen, message boxes answered
// automatically and recorded, no congratulation to wait for.
struct DrawingProgram {
    explicit DrawingProgram(const QString& folder) {
        values.appPath = store::withTrailingSeparator(folder);
        values.showWinner = false;
        database.connection.setConnectionString(store::eventConnectionString(values.appPath));
        platform::Messages::setAutomatic(true);
    }

    // Whether the draw said anything (a refusal, a failure) since the last call.
    bool takeAnythingSaid() {
        const bool said = !screen.told.isEmpty() || !platform::Messages::recorded().isEmpty();
        screen.told.clear();
        platform::Messages::clearRecorded();
        return said;
    }

    store::ProgramValues values;
    store::EventDatabase database;
    QuietScreen screen;
    draw::DrawSession session{database.connection, screen, values};
    draw::PhotoDraw& photos = session.photos;
    draw::TextDraw& texts = session.texts;
    draw::DrawCycle& cycle = session.cycle;
};

// The demo event in folder, with the given pool sizes; false, said on standard error, when it cannot be made.
inline bool makeHarnessEvent(const QString& folder, int photos, int texts) {
    demo::DemoEventOptions options;
    options.photos = photos;
    options.texts = texts;
    const QString made = demo::makeDemoEvent(folder, options);
    if (!made.isEmpty()) {
        std::fprintf(stderr, "demo event: %s\n", qPrintable(made));
    }
    return made.isEmpty();
}

// "--name value" pairs after the program's name: the number given for name, or fallback.
inline qint64 numberOption(const QStringList& args, const QString& name, qint64 fallback) {
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == name) {
            return args.at(i + 1).toLongLong();
        }
    }
    return fallback;
}

// The run's seed, "--seed S" or a fresh one, printed first so that a failing run can be repeated.
inline quint32 seedOption(const QStringList& args) {
    const auto seed = static_cast<quint32>(
        numberOption(args, QStringLiteral("--seed"), QRandomGenerator::securelySeeded().generate()));
    std::printf("seed: %u\n", seed);
    return seed;
}

}  // namespace bench
