// Two programs drawing on one event at the same time (a second copy started by mistake, a second laptop on a
// shared folder), and what the event holds afterwards.
//
//   two_programs_harness [--tries N] [--seed S]
//
// First the lock: with one program holding the event folder, a second one must refuse to start. Then the
// lock is bypassed, so that only the statements guard the event: two children try N draws each, at random
// levels with small quotas, in both modes, their rolls and stops interleaved. Each reports on its pipe what
// it announced; the parent then checks that nobody was announced twice, that every announced winner is in
// the tables at its level, and that no level has more winners than its quota. The last line is
//   two programs: <n> duplicates: <d> over quota: <q>
// (n the stops both children made) and the exit code is 0 only when the second program was refused and
// d, q and the lost winners are 0.

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "harness_kit.h"
#include "store/event_lock.h"

namespace {

using State = draw::DrawCycle::State;

// Levels with small quotas, so that the two programs meet at full levels; one without a limit.
const QList<std::pair<QString, int>> kLevels{{QStringLiteral("一等奖"), 3},
                                             {QStringLiteral("二等奖"), 6},
                                             {QStringLiteral("三等奖"), 12},
                                             {QStringLiteral("纪念奖"), 0}};

using bench::exec;
using bench::scalar;

// ---------------------------------------------------------------------------------------------------------
// A child: one program drawing on the event, without taking its lock.

struct Child : bench::DrawingProgram {
    Child(const QString& folder, quint32 seed) : DrawingProgram(folder), random(seed) {
        photos.seedPicks(random.generate());
        texts.seedPicks(random.generate());
    }

    // One stop; prints "C <mode> <level> <key>..." when it was recorded, "F" when it was refused, nothing
    // when no roll started.
    void drawOnce() {
        values.drawMode = store::drawModeFromStored(int(random.bounded(2)));
        const QString level = kLevels.at(int(random.bounded(kLevels.size()))).first;
        cycle.setRequest({level, 1 + int(random.bounded(3)), draw::kFastestRollMs});
        cycle.handleKey(draw::DrawKey::Next);
        takeAnythingSaid();
        if (cycle.state() != State::Armed || !cycle.startRoll()) {
            cycle.makeWayForChanges();  // back to idle for the next try
            return;
        }
        for (int step = 1 + int(random.bounded(3)); step > 0; --step) {
            session.pacer.stepNow();
            QThread::usleep(random.bounded(3000u));
        }
        cycle.handleKey(draw::DrawKey::StartStop);
        // Who the stop announced: the set the audience saw when it stopped.
        QList<QByteArray> keys;
        if (values.drawMode == store::DrawMode::Photos) {
            for (int i = 0; i < photos.shownCount(); ++i) {
                keys.append(QByteArray::number(photos.id(i)));
            }
        } else {
            for (const QString& text : texts.shownTexts()) {
                keys.append(text.toUtf8().toHex());
            }
        }
        if (takeAnythingSaid()) {
            std::printf("F\n");
        } else if (!keys.isEmpty()) {
            std::printf("C %d %s %s\n", store::storedDrawMode(values.drawMode), level.toUtf8().toHex().constData(),
                        keys.join(' ').constData());
        }
        std::fflush(stdout);
    }

    int run(int tries) {
        for (int i = 0; i < tries; ++i) {
            drawOnce();
        }
        return 0;
    }

    QRandomGenerator random;
};

// ---------------------------------------------------------------------------------------------------------
// The parent.

struct Outcome {
    int stops = 0;
    int refused = 0;
    int duplicates = 0;
    int overQuota = 0;
    int lost = 0;
};

// Every announced winner once, in the tables at the level it was announced for.
void checkAnnounced(store::Connection& c, const QByteArray& output, Outcome* outcome) {
    QHash<QByteArray, int> announced;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.first() == "F") {
            ++outcome->stops;
            ++outcome->refused;
            continue;
        }
        if (parts.first() != "C" || parts.size() < 4) {
            continue;
        }
        ++outcome->stops;
        const bool photo = parts.at(1) == "0";
        const QString level = QString::fromUtf8(QByteArray::fromHex(parts.at(2)));
        for (qsizetype i = 3; i < parts.size(); ++i) {
            if (++announced[parts.at(1) + ':' + parts.at(i)] == 2) {
                ++outcome->duplicates;
            }
            const qint64 found = photo ? scalar(c, QStringLiteral("select count(*) from photo where id=? and class=?"),
                                                {parts.at(i).toLongLong(), level})
                                       : scalar(c, QStringLiteral("select count(*) from wz where wz=? and prize=?"),
                                                {QString::fromUtf8(QByteArray::fromHex(parts.at(i))), level});
            outcome->lost += found == 0 ? 1 : 0;
        }
    }
}

void checkQuotas(store::Connection& c, Outcome* outcome) {
    for (const auto& [level, amount] : kLevels) {
        if (amount <= 0) {
            continue;
        }
        for (const char* sql : {"select count(*) from photo where class=?", "select count(*) from wz where prize=?"}) {
            outcome->overQuota += int(std::max<qint64>(0, scalar(c, QString::fromLatin1(sql), {level}) - amount));
        }
    }
}

// A second program on a held folder must refuse; it says who holds it.
bool secondProgramRefused(const QString& folder) {
    store::EventLock first(folder);
    if (!first.tryLock()) {
        return false;
    }
    QProcess second;
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-lock"), folder});
    second.waitForFinished(60000);
    const QString said = QString::fromUtf8(second.readAllStandardOutput()).trimmed();
    std::printf("second program: %s\n", qPrintable(said));
    return second.exitCode() == 1 && said.contains(QString::number(QCoreApplication::applicationPid()));
}

int runParent(int tries, quint32 seed) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("event"));
    if (!bench::makeHarnessEvent(folder, 150, 600)) {
        return 2;
    }
    {
        store::Connection c;
        c.setConnectionString(store::eventConnectionString(folder));
        exec(c, QStringLiteral("delete from jxmc"));
        exec(c, QStringLiteral("delete from zb"));
        exec(c, QStringLiteral("delete from zb1"));
        for (const auto& [level, amount] : kLevels) {
            exec(c, QStringLiteral("insert into jxmc(name,amount) values(?,?)"), {level, amount});
        }
    }
    const bool refused = secondProgramRefused(folder);

    QRandomGenerator random(seed);
    QList<QProcess*> children;
    for (int i = 0; i < 2; ++i) {
        auto* child = new QProcess;
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), folder, QString::number(random.generate()), QString::number(tries)});
        children.append(child);
    }
    QByteArray output;
    for (QProcess* child : std::as_const(children)) {
        child->waitForFinished(-1);
        output += child->readAllStandardOutput();
        delete child;
    }
    Outcome outcome;
    store::Connection c;
    c.setConnectionString(store::eventConnectionString(folder));
    checkAnnounced(c, output, &outcome);
    checkQuotas(c, &outcome);
    std::printf("second program refused: %s\n", refused ? "yes" : "no");
    std::printf("stops refused because the other program took a winner, a place or a level: %d\n", outcome.refused);
    std::printf("announced winners missing from the tables: %d\n", outcome.lost);
    std::printf("two programs: %d duplicates: %d over quota: %d\n", outcome.stops, outcome.duplicates,
                outcome.overQuota);
    return refused && outcome.duplicates + outcome.overQuota + outcome.lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--child")) {
        return Child(args.at(2), args.at(3).toUInt()).run(args.at(4).toInt());
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("--try-lock")) {
        store::EventLock lock(args.at(2));
        if (!lock.tryLock()) {
            std::printf("%s\n", qPrintable(lock.holderText().section(QLatin1Char('\n'), 0, 0)));
            return 1;
        }
        std::printf("took the lock\n");
        return 0;
    }
    const int tries = int(bench::numberOption(args, QStringLiteral("--tries"), 200));
    const quint32 seed = bench::seedOption(args);
    return runParent(tries, seed);
}
