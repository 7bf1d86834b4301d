// Kills a running draw at random moments and checks what a restart would find.
//
//   crash_harness [--kills N] [--seed S] [--max-delay-ms D] [--jobs J]
//
// The parent makes a demo event, then N times: starts a child on a fresh copy of the event, lets it draw
// (arm, roll, stop, with presets, both modes, and settings writes between the stops) for a random while,
// kills it with SIGKILL and opens the database and prize.ini again to check them against what the child
// reported as committed on its pipe. The last line is
//   crash kills: <n> lost: <l> partial: <p> duplicated: <d> corrupt: <c>
// and the exit code is 0 only when all four are 0.

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "harness_kit.h"
#include "store/db_error.h"
#include "store/event_settings.h"
#include "store/ini_file.h"

namespace {

using State = draw::DrawCycle::State;

// Lines on the pipe, each written whole with one write(2) so that a kill never leaves half of one:
//   R <photoDone> <textDone>           ready: the kills may start (presets used so far)
//   S <mode> <levelHex> <places>       a stop is about to be made
//   C <mode> <levelHex> <photoDone> <textDone> <key>...   it committed (keys: photo ids or hex texts)
//   F                                  it failed and was rolled back
//   w <n> / W <n>                      settings write n begins / has ended
void report(const QByteArray& line) {
    const QByteArray whole = line + '\n';
    qsizetype written = 0;
    while (written < whole.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, whole.constData() + written, size_t(whole.size() - written));
        if (n <= 0) {
            _exit(3);
        }
        written += n;
    }
}

QByteArray hex(const QString& text) {
    return text.toUtf8().toHex();
}

QString unhex(const QByteArray& bytes) {
    return QString::fromUtf8(QByteArray::fromHex(bytes));
}

using bench::rows;
using bench::scalar;

QString titleContent(int round) {
    return QStringLiteral("第%1轮抽奖").arg(round);
}

// ---------------------------------------------------------------------------------------------------------
// The child: draws until it is killed.

struct Child : bench::DrawingProgram {
    explicit Child(const QString& folder, quint32 seed)
        : DrawingProgram(folder), random(seed), settings(folder, desk) {}

    // More presets than the demo has: people who will be on screen, people who have won, people with no
    // row, texts in and out of the pool, and a blank one.
    void addPresets() {
        store::Connection& c = database.connection;
        const QStringList levels = session.levels.fillPrizeLevels();
        const auto files = rows(c, QStringLiteral("select filename from photo order by random() limit 12"));
        for (const QVariantList& row : files) {
            const QString level = levels.at(int(random.bounded(levels.size())));
            store::Query q(&c);
            q.setStatement(
                store::Statement(QStringLiteral("insert into zb(filename,class,rq,done) values(?,?,'2024-01-01',0)"),
                                 {row.first(), level}));
            q.exec();
        }
        const auto textRows = rows(c, QStringLiteral("select wz from wz order by random() limit 12"));
        QVariantList presetTexts;
        for (const QVariantList& row : textRows) {
            presetTexts.append(row.first());
        }
        presetTexts << QStringLiteral("外来'奖券") << QStringLiteral("  ");
        for (const QVariant& text : std::as_const(presetTexts)) {
            const QString level = levels.at(int(random.bounded(levels.size())));
            store::Query q(&c);
            q.setStatement(
                store::Statement(QStringLiteral("insert into zb1(wz,prize,done) values(?,?,0)"), {text, level}));
            q.exec();
        }
    }

    bool enoughLeft() {
        // A stop may need a fresh candidate for a place its preset person held, so a few spare ones stay.
        const char* sql = values.drawMode == store::DrawMode::Photos ? "select count(*) from photo where class is null"
                                                                     : "select count(*) from wz where prize is null";
        return scalar(database.connection, QString::fromLatin1(sql)) > 12;
    }

    void writeSettings() {
        ++round;
        report("w " + QByteArray::number(round));
        settings.write(store::setting::title(0, store::setting::TitleField::Content), titleContent(round));
        report("W " + QByteArray::number(round));
    }

    // One draw: arm, start (trying smaller numbers when the quota refuses), a few roll steps, stop.
    void drawOnce() {
        values.drawMode = store::drawModeFromStored(int(random.bounded(2)));
        if (!enoughLeft()) {
            values.drawMode =
                values.drawMode == store::DrawMode::Photos ? store::DrawMode::Texts : store::DrawMode::Photos;
            if (!enoughLeft()) {
                QThread::msleep(1000);  // nothing left to draw: wait for the kill
                return;
            }
        }
        const QStringList levels = session.levels.fillPrizeLevels();
        const QString level = levels.at(int(random.bounded(levels.size())));
        const int count = 1 + int(random.bounded(draw::mostPerDraw(values.drawMode)));
        cycle.setRequest({level, count, draw::kFastestRollMs});
        cycle.handleKey(draw::DrawKey::Next);
        if (cycle.state() != State::Armed) {
            return;
        }
        while (!cycle.startRoll()) {
            if (cycle.request().count == 1) {
                return;  // this level is full: another one next time
            }
            cycle.setRequest({level, 1, draw::kFastestRollMs});
        }
        const int steps = 1 + int(random.bounded(3));
        for (int i = 0; i < steps; ++i) {
            session.pacer.stepNow();
        }
        const int places =
            values.drawMode == store::DrawMode::Photos ? photos.shownCount() : int(texts.shownTexts().size());
        const QByteArray mode = QByteArray::number(store::storedDrawMode(values.drawMode));
        report("S " + mode + ' ' + hex(level) + ' ' + QByteArray::number(places));
        takeAnythingSaid();
        cycle.handleKey(draw::DrawKey::StartStop);
        if (takeAnythingSaid()) {
            report("F");
            return;
        }
        QByteArray line = "C " + mode + ' ' + hex(level);
        line += ' ' +
                QByteArray::number(scalar(database.connection, QStringLiteral("select count(*) from zb where done=1")));
        line += ' ' + QByteArray::number(
                          scalar(database.connection, QStringLiteral("select count(*) from zb1 where done=1")));
        if (values.drawMode == store::DrawMode::Photos) {
            for (int i = 0; i < photos.shownCount(); ++i) {
                line += ' ' + QByteArray::number(photos.id(i));
            }
        } else {
            for (const QString& text : texts.shownTexts()) {
                line += ' ' + hex(text);
            }
        }
        report(line);
    }

    int run() {
        addPresets();
        report(
            "R " +
            QByteArray::number(scalar(database.connection, QStringLiteral("select count(*) from zb where done=1"))) +
            ' ' +
            QByteArray::number(scalar(database.connection, QStringLiteral("select count(*) from zb1 where done=1"))));
        for (;;) {
            writeSettings();
            drawOnce();
        }
    }

    QRandomGenerator random;
    platform::MessageDesk desk;
    store::EventSettings settings;
    int round = 0;
};

// ---------------------------------------------------------------------------------------------------------
// The parent: kills and checks.

struct Tally {
    int kills = 0;
    int lost = 0;
    int partial = 0;
    int duplicated = 0;
    int corrupt = 0;
    int stops = 0;
    int inFlightCommitted = 0;
    int inFlightRolledBack = 0;
    int failedStops = 0;
    int settingsWrites = 0;
    int settingsCaughtMidWrite = 0;
};

struct Stop {
    int mode = 0;
    QString level;
    int places = 0;
    qint64 photoDone = 0;
    qint64 textDone = 0;
    QList<QByteArray> keys;
    bool committed = false;
};

struct ChildReport {
    bool ready = false;
    qint64 photoDone = 0;  // presets used when the child got ready
    qint64 textDone = 0;
    QList<Stop> stops;  // the last one may be in flight (not committed)
    int writesBegun = 0;
    int writesEnded = 0;
};

ChildReport parseReport(const QByteArray& output) {
    ChildReport r;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.first() == "R" && f.size() == 3) {
            r.ready = true;
            r.photoDone = f.at(1).toLongLong();
            r.textDone = f.at(2).toLongLong();
        } else if (f.first() == "S" && f.size() == 4) {
            r.stops.append(Stop{f.at(1).toInt(), unhex(f.at(2)), f.at(3).toInt(), 0, 0, {}, false});
        } else if (f.first() == "C" && f.size() >= 5 && !r.stops.isEmpty()) {
            Stop& s = r.stops.last();
            s.committed = true;
            s.photoDone = f.at(3).toLongLong();
            s.textDone = f.at(4).toLongLong();
            s.keys = f.mid(5);
        } else if (line == "F" && !r.stops.isEmpty()) {
            r.stops.removeLast();  // rolled back: must have left nothing
        } else if (f.first() == "w" && f.size() == 2) {
            r.writesBegun = f.at(1).toInt();
        } else if (f.first() == "W" && f.size() == 2) {
            r.writesEnded = f.at(1).toInt();
        }
    }
    return r;
}

// The winners of one mode as keys: photo ids, or wz texts (hex) with their row counts.
struct Winners {
    QHash<QByteArray, QString> levelOf;  // key -> level
    QHash<QByteArray, int> rowsOf;       // key -> how many won rows carry it (a person or a text)
};

Winners photoWinners(store::Connection& c) {
    Winners w;
    for (const QVariantList& row :
         rows(c, QStringLiteral("select id,class,filename from photo where class is not null"))) {
        const QByteArray key = QByteArray::number(row.at(0).toLongLong());
        w.levelOf.insert(key, row.at(1).toString());
        w.rowsOf[hex(row.at(2).toString())] += 1;
    }
    return w;
}

Winners textWinners(store::Connection& c) {
    Winners w;
    for (const QVariantList& row : rows(c, QStringLiteral("select wz,prize from wz where prize is not null"))) {
        const QByteArray key = hex(row.at(0).toString());
        w.levelOf.insert(key, row.at(1).toString());
        w.rowsOf[key] += 1;
    }
    return w;
}

// What the database holds, checked against what the child reported, one rule at a time.
struct DatabaseCheck {
    store::Connection& c;
    const ChildReport& report;
    Tally* tally;
    QStringList* notes;
    Winners winners[2];
    QSet<QByteArray> committed[2];
    const Stop* lastCommitted = nullptr;
    const Stop* inFlight = nullptr;

    // Every committed stop is there whole, with as many winners as places, and nobody won twice.
    void committedStops() {
        for (const Stop& stop : report.stops) {
            if (!stop.committed) {
                inFlight = &stop;
                continue;
            }
            ++tally->stops;
            lastCommitted = &stop;
            bool whole = true;
            for (const QByteArray& key : stop.keys) {
                if (winners[stop.mode].levelOf.value(key, QStringLiteral("\x01")) != stop.level) {
                    whole = false;
                }
                if (committed[stop.mode].contains(key)) {
                    ++tally->duplicated;
                    notes->append(QStringLiteral("a winner of an earlier stop won again"));
                }
                committed[stop.mode].insert(key);
            }
            if (!whole) {
                ++tally->lost;
                notes->append(QStringLiteral("a committed stop is missing winners"));
            }
            if (QSet<QByteArray>(stop.keys.begin(), stop.keys.end()).size() != stop.places) {
                ++tally->partial;
                notes->append(QStringLiteral("a committed stop has %1 winners for %2 places")
                                  .arg(stop.keys.size())
                                  .arg(stop.places));
            }
        }
    }

    // Winners nobody reported can only be the stop in flight, whole.
    void unreportedWinners(int mode) {
        QSet<QString> extraPeople;
        bool foreignLevel = false;
        for (auto it = winners[mode].levelOf.constBegin(); it != winners[mode].levelOf.constEnd(); ++it) {
            if (!committed[mode].contains(it.key())) {
                extraPeople.insert(QString::fromLatin1(it.key()));
                foreignLevel = foreignLevel || !inFlight || inFlight->mode != mode || it.value() != inFlight->level;
            }
        }
        if (mode == 0 && !extraPeople.isEmpty()) {
            // Several rows of one person count once.
            QSet<QString> files;
            for (const QString& id : extraPeople) {
                files.insert(rows(c, QStringLiteral("select filename from photo where id=?"), {id.toLongLong()})
                                 .first()
                                 .first()
                                 .toString());
            }
            extraPeople = files;
        }
        if (extraPeople.isEmpty()) {
            return;
        }
        if (foreignLevel || extraPeople.size() != inFlight->places) {
            ++tally->partial;
            notes->append(QStringLiteral("mode %1: %2 unreported winners, the stop in flight had %3 places")
                              .arg(mode)
                              .arg(extraPeople.size())
                              .arg(inFlight ? inFlight->places : -1));
        } else {
            ++tally->inFlightCommitted;
        }
    }

    bool inFlightFound() const {
        bool found = false;
        for (int mode = 0; mode < 2; ++mode) {
            for (auto it = winners[mode].levelOf.constBegin(); it != winners[mode].levelOf.constEnd(); ++it) {
                found = found || !committed[mode].contains(it.key());
            }
        }
        return found;
    }

    // Presets: a used one always has its winner; unless the stop in flight is there, exactly as many are used
    // as after the last committed stop.
    void presets(bool inFlightThere) {
        const qint64 photoDone = scalar(c, QStringLiteral("select count(*) from zb where done=1"));
        const qint64 textDone = scalar(c, QStringLiteral("select count(*) from zb1 where done=1"));
        const qint64 orphanPhoto = scalar(c, QStringLiteral("select count(*) from zb where done=1 and not exists "
                                                            "(select 1 from photo p where p.filename=zb.filename "
                                                            "and p.class is not null)"));
        const qint64 orphanText = scalar(
            c, QStringLiteral(
                   "select count(*) from zb1 where done=1 and trim(wz)<>'' and not exists (select 1 from wz w where "
                   "w.wz=zb1.wz and w.prize is not null)"));
        if (orphanPhoto + orphanText > 0) {
            ++tally->partial;
            notes->append(QStringLiteral("a used preset without its winner"));
        }
        const qint64 wasPhoto = lastCommitted ? lastCommitted->photoDone : report.photoDone;
        const qint64 wasText = lastCommitted ? lastCommitted->textDone : report.textDone;
        const bool changed = photoDone != wasPhoto || textDone != wasText;
        if (photoDone < wasPhoto || textDone < wasText || (changed && !inFlightThere)) {
            ++tally->partial;
            notes->append(QStringLiteral("presets used: %1/%2, reported %3/%4")
                              .arg(photoDone)
                              .arg(textDone)
                              .arg(wasPhoto)
                              .arg(wasText));
        }
    }

    // Nobody twice, no level over its quota.
    void quotas() {
        for (int mode = 0; mode < 2; ++mode) {
            for (auto it = winners[mode].rowsOf.constBegin(); it != winners[mode].rowsOf.constEnd(); ++it) {
                if (it.value() > 1) {
                    ++tally->duplicated;
                    notes->append(QStringLiteral("one candidate holds %1 wins").arg(it.value()));
                }
            }
        }
        const char* perLevel[2] = {"select count(*) from photo where class=?", "select count(*) from wz where prize=?"};
        for (const QVariantList& level : rows(c, QStringLiteral("select name,amount from jxmc"))) {
            const qint64 amount = level.at(1).toLongLong();
            for (const char* sql : perLevel) {
                if (amount > 0 && scalar(c, QString::fromLatin1(sql), {level.at(0)}) > amount) {
                    ++tally->duplicated;
                    notes->append(QStringLiteral("level %1 over its quota").arg(level.at(0).toString()));
                }
            }
        }
    }
};

void checkDatabase(const QString& folder, const ChildReport& report, Tally* tally, QStringList* notes) {
    store::Connection c;
    c.setConnectionString(store::eventConnectionString(store::withTrailingSeparator(folder)));
    try {
        const auto integrity = rows(c, QStringLiteral("pragma integrity_check"));
        if (integrity.size() != 1 || integrity.first().first().toString() != QLatin1String("ok")) {
            ++tally->corrupt;
            notes->append(QStringLiteral("integrity check failed"));
            return;
        }
        DatabaseCheck check{c, report, tally, notes, {photoWinners(c), textWinners(c)}, {}};
        check.committedStops();
        check.unreportedWinners(0);
        check.unreportedWinners(1);
        const bool inFlightFound = check.inFlightFound();
        if (check.inFlight && !inFlightFound) {
            ++tally->inFlightRolledBack;
        }
        check.presets(inFlightFound);
        check.quotas();
    } catch (const store::DbError& error) {
        ++tally->corrupt;
        notes->append(QStringLiteral("database: ") + error.message());
    }
}

// The keys besides the title that every version of the file holds, with the demo's values.
const QList<std::pair<QString, QString>> kSteadyKeys{{QStringLiteral("prize"), QStringLiteral("PhotoNumber")},
                                                     {QStringLiteral("prize"), QStringLiteral("background")},
                                                     {QStringLiteral("prize"), QStringLiteral("BackGroundSound1")},
                                                     {QStringLiteral("ViceTitle2"), QStringLiteral("Content")}};

QStringList steadyValues(const store::IniFile& ini) {
    QStringList values;
    for (const auto& [section, key] : kSteadyKeys) {
        values.append(ini.read(section, key, QStringLiteral("<none>")));
    }
    return values;
}

void checkSettings(const QString& folder, const QString& demoTitle, const QStringList& demoValues,
                   const ChildReport& report, Tally* tally, QStringList* notes) {
    const store::IniFile ini(store::withTrailingSeparator(folder) + QStringLiteral("prize.ini"));
    const QString content = ini.read(QStringLiteral("MainTitle"), QStringLiteral("Content"), QString());
    tally->settingsWrites += report.writesEnded;
    const bool midWrite = report.writesBegun != report.writesEnded;
    tally->settingsCaughtMidWrite += midWrite ? 1 : 0;
    QStringList allowed{report.writesEnded == 0 ? demoTitle : titleContent(report.writesEnded)};
    if (midWrite) {
        allowed.append(titleContent(report.writesBegun));
    }
    if (!allowed.contains(content) || steadyValues(ini) != demoValues) {
        ++tally->corrupt;
        notes->append(QStringLiteral("prize.ini: title '%1' after write %2/%3")
                          .arg(content)
                          .arg(report.writesBegun)
                          .arg(report.writesEnded));
    }
}

bool copyEvent(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const char* name : {"db.mdb", "prize.ini"}) {
        const QString target = to + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(target);
        if (!QFile::copy(from + QLatin1Char('/') + QLatin1String(name), target)) {
            return false;
        }
    }
    for (const char* leftover : {"db.mdb-wal", "db.mdb-shm"}) {
        QFile::remove(to + QLatin1Char('/') + QLatin1String(leftover));
    }
    return true;
}

struct Demo {
    QString folder;
    QString title;
    QStringList steadyValues;
};

// One child on a fresh copy of the event, killed after a random while, and the checks. Runs on a worker
// thread; everything it touches is its own.
Tally killOnce(const Demo& demo, const QString& work, int number, quint32 childSeed, quint32 delayUs) {
    Tally tally;
    if (!copyEvent(demo.folder, work)) {
        std::fprintf(stderr, "cannot copy the demo event\n");
        tally.corrupt = 1;
        return tally;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), work, QString::number(childSeed)});
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(60000)) {
        output += child.readAllStandardOutput();
    }
    if (!output.startsWith("R ")) {
        std::fprintf(stderr, "child %d never got ready\n", number);
        child.kill();
        child.waitForFinished();
        tally.corrupt = 1;
        return tally;
    }
    QThread::usleep(delayUs);
    child.kill();  // SIGKILL
    child.waitForFinished();
    output += child.readAllStandardOutput();
    tally.kills = 1;
    const ChildReport report = parseReport(output);
    QStringList notes;
    checkDatabase(work, report, &tally, &notes);
    checkSettings(work, demo.title, demo.steadyValues, report, &tally, &notes);
    if (!notes.isEmpty()) {
        QDir().rename(work, work + QStringLiteral("-failed"));  // kept for a look while the run lasts
        std::fprintf(stderr, "kill %d: %s\n", number, qPrintable(notes.join(QStringLiteral("; "))));
    }
    return tally;
}

int runParent(int kills, quint32 seed, int maxDelayMs, int jobs) {
    QTemporaryDir dir;
    Demo demo{dir.filePath(QStringLiteral("demo")), {}, {}};
    if (!bench::makeHarnessEvent(demo.folder, 40, 200)) {
        return 2;
    }
    const store::IniFile demoIni(demo.folder + QStringLiteral("/prize.ini"));
    demo.title = demoIni.read(QStringLiteral("MainTitle"), QStringLiteral("Content"), QString());
    demo.steadyValues = steadyValues(demoIni);

    // Children run side by side, each on its own copy; the seeds and delays are drawn up front so that a
    // seed gives the same run whatever the number of jobs.
    QRandomGenerator random(seed);
    QList<std::pair<quint32, quint32>> plan;
    for (int i = 0; i < kills; ++i) {
        const quint32 childSeed = random.generate();
        plan.append({childSeed, random.bounded(quint32(maxDelayMs) * 1000 + 1)});
    }
    QList<Tally> results(kills);
    QList<QThread*> workers;
    for (int job = 0; job < jobs; ++job) {
        workers.append(QThread::create([&, job] {
            for (int i = job; i < kills; i += jobs) {
                results[i] = killOnce(demo, dir.filePath(QStringLiteral("work%1").arg(i)), i, plan.at(i).first,
                                      plan.at(i).second);
                QDir(dir.filePath(QStringLiteral("work%1").arg(i))).removeRecursively();
            }
        }));
        workers.last()->start();
    }
    Tally tally;
    for (QThread* worker : std::as_const(workers)) {
        worker->wait();
        delete worker;
    }
    for (const Tally& t : std::as_const(results)) {
        tally.kills += t.kills;
        tally.lost += t.lost;
        tally.partial += t.partial;
        tally.duplicated += t.duplicated;
        tally.corrupt += t.corrupt;
        tally.stops += t.stops;
        tally.inFlightCommitted += t.inFlightCommitted;
        tally.inFlightRolledBack += t.inFlightRolledBack;
        tally.settingsWrites += t.settingsWrites;
        tally.settingsCaughtMidWrite += t.settingsCaughtMidWrite;
    }
    std::printf("committed stops checked: %d\n", tally.stops);
    std::printf("stops in flight at the kill, found whole: %d\n", tally.inFlightCommitted);
    std::printf("stops in flight at the kill, found rolled back: %d\n", tally.inFlightRolledBack);
    std::printf("settings writes checked: %d\n", tally.settingsWrites);
    std::printf("kills during a settings write: %d\n", tally.settingsCaughtMidWrite);
    std::printf("crash kills: %d lost: %d partial: %d duplicated: %d corrupt: %d\n", tally.kills, tally.lost,
                tally.partial, tally.duplicated, tally.corrupt);
    return tally.lost + tally.partial + tally.duplicated + tally.corrupt == 0 && tally.kills == kills ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child")) {
        Child child(args.at(2), args.at(3).toUInt());
        return child.run();
    }
    const int kills = int(bench::numberOption(args, QStringLiteral("--kills"), 200));
    const int maxDelayMs = int(bench::numberOption(args, QStringLiteral("--max-delay-ms"), 80));
    const int jobs = std::max(1, int(bench::numberOption(args, QStringLiteral("--jobs"), 4)));
    const quint32 seed = bench::seedOption(args);
    return runParent(kills, seed, maxDelayMs, jobs);
}
