// Is every candidate equally likely? Rolls many steps through the real draw code and tests the
// frequencies with a chi-square test, then draws a whole event to its end.
//
//   fairness_bench [--small] [--seed S]
//
// For N candidates and k per step, over enough steps: each candidate's count over all places, and each
// screen place's counts over the candidates, must pass the test (p > 0.001); no step may hold a candidate
// twice. Then an event of 10 000 texts (1 000 with --small) with mixed levels, quotas and presets is drawn
// until nobody is left: everyone wins at most once, each limited level gets exactly its quota, and arming
// then says that nobody is left. The same rolls are made again from a level's eligible pool (texts: everyone
// but one department; photos: only one department and one person from another, some candidates without a
// department): nobody outside it may be shown, and the test runs over the eligible candidates. The last line is
//   fairness chi2 p-min: <p> repeats: <r>
// and the exit code is 0 only when p-min > 0.001, there are no repeats and the event came out right.

#include <boost/math/special_functions/gamma.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "draw/draw_session.h"
#include "platform/messages.h"
#include "quiet_screen.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/level_rules.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

constexpr double kAlpha = 0.001;

// The chance of a chi-square value at least this large with this many degrees of freedom.
double chiSquareP(const std::vector<qint64>& observed, double expected) {
    double chi2 = 0;
    for (qint64 o : observed) {
        const double d = double(o) - expected;
        chi2 += d * d / expected;
    }
    const double dof = double(observed.size() - 1);
    return boost::math::gamma_q(dof / 2, chi2 / 2);
}

struct Event {
    explicit Event(int drawMode) {
        values.appPath = store::withTrailingSeparator(dir.path());
        values.drawMode = store::drawModeFromStored(drawMode);
        values.showWinner = false;
        database.connection.setConnectionString(store::eventConnectionString(values.appPath));
    }

    void addTexts(int count, const QString& prefix = QStringLiteral("T")) {
        store::Transaction transaction(database.connection);
        QStringList batch;
        for (int i = 0; i < count; ++i) {
            batch.append(prefix + QString::number(i));
            if (batch.size() == 400 || i == count - 1) {
                run(store::statements::insertTexts(batch));
                batch.clear();
            }
        }
        transaction.commit();
    }

    void addPhotos(int count) {
        store::Transaction transaction(database.connection);
        for (int i = 0; i < count; ++i) {
            run(store::Statement(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                                 {QStringLiteral("人%1").arg(i), QStringLiteral("/nowhere/%1.jpg").arg(i)}));
        }
        transaction.commit();
    }

    void run(const store::Statement& statement) {
        store::Query query(&database.connection);
        query.setStatement(statement);
        query.exec();
    }

    qint64 scalar(const QString& sql, const QVariantList& bound = {}) {
        store::Query query(&database.connection);
        query.setStatement(store::Statement(sql, bound));
        query.open();
        return query.value(0).toLongLong();
    }

    QTemporaryDir dir;
    store::ProgramValues values;
    store::EventDatabase database;
    bench::QuietScreen screen;
};

// Candidate i (row i + 1) is in department "D<i % 3>" with employee number "E<i>", except every fifth, which
// has no roster row. The level "范围" lets in, for texts, everyone but D1; for photos, only D0 and E1.
std::vector<bool> setEligibility(Event& event, int n, bool text) {
    store::Transaction transaction(event.database.connection);
    const QString insert =
        text ? QStringLiteral("insert into text_person(wz_id,employee_no,department) values(?,?,?)")
             : QStringLiteral("insert into photo_person(photo_id,employee_no,department) values(?,?,?)");
    std::vector<bool> eligible(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const bool listed = i % 5 != 4;
        if (listed) {
            event.run(
                store::Statement(insert, {i + 1, QStringLiteral("E%1").arg(i), QStringLiteral("D%1").arg(i % 3)}));
        }
        eligible[size_t(i)] = text ? !listed || i % 3 != 1 : (listed && i % 3 == 0) || i == 1;
    }
    event.run(store::Statement(QStringLiteral("insert into jxmc(name,amount) values('范围',0)")));
    const store::LevelRules rules =
        text ? store::LevelRules{store::RuleMode::Except, {{store::RuleKind::Department, QStringLiteral("D1")}}}
             : store::LevelRules{store::RuleMode::Only,
                                 {{store::RuleKind::Department, QStringLiteral("D0")},
                                  {store::RuleKind::Employee, QStringLiteral("E1")}}};
    store::writeLevelRules(event.database.connection, QStringLiteral("范围"), rules);
    transaction.commit();
    return eligible;
}

struct Result {
    double pMin = 1;
    qint64 repeats = 0;
    bool eventOk = true;
};

// Rolls `steps` steps of k and tests candidates and places. Keys are what the screen shows: the texts, or
// the photo ids. With rules, the rolls are for a level that lets in only some (setEligibility): one outside
// them shown counts as a repeat, and the test runs over those it lets in.
void rollAndTest(int drawMode, int n, int k, qint64 steps, quint32 seed, bool withRules, Result* result) {
    Event event(drawMode);
    drawMode == 0 ? event.addPhotos(n) : event.addTexts(n);
    const std::vector<bool> eligible =
        withRules ? setEligibility(event, n, drawMode != 0) : std::vector<bool>(size_t(n), true);
    draw::RollPacer pacer;
    draw::PhotoDraw photos(event.database.connection, event.screen, pacer);
    draw::TextDraw texts(event.database.connection, event.screen, event.values);
    photos.seedPicks(seed);
    texts.seedPicks(seed);
    drawMode == 0 ? photos.arm() : texts.arm();
    if (withRules) {
        drawMode == 0 ? photos.drawFor(QStringLiteral("范围")) : texts.drawFor(QStringLiteral("范围"));
    }

    QHash<QString, int> index;             // text -> candidate number
    std::vector<int> slot(size_t(n), -1);  // candidate number -> place among the eligible
    int m = 0;
    for (int i = 0; i < n; ++i) {
        index.insert(QStringLiteral("T") + QString::number(i), i);
        slot[size_t(i)] = eligible[size_t(i)] ? m++ : -1;
    }
    std::vector<qint64> perCandidate(size_t(m), 0);
    std::vector<std::vector<qint64>> perPlace(size_t(k), std::vector<qint64>(size_t(m), 0));
    qint64 repeats = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<int> shown;
    for (qint64 step = 0; step < steps; ++step) {
        shown.clear();
        if (drawMode == 0) {
            photos.rollPhotos(k);
            for (int i = 0; i < photos.shownCount(); ++i) {
                shown.push_back(int(photos.id(i) - 1));  // ids start at 1
            }
        } else {
            texts.rollTexts(k);
            for (const QString& text : texts.shownTexts()) {
                shown.push_back(index.value(text, -1));
            }
        }
        if (int(shown.size()) != std::min(k, m)) {
            ++repeats;  // a short set is as wrong as a repeated one
            continue;
        }
        for (size_t place = 0; place < shown.size(); ++place) {
            const int c = shown[place] >= 0 && shown[place] < n ? slot[size_t(shown[place])] : -1;
            if (c < 0) {
                ++repeats;  // unknown, or kept out by the level's rules
                continue;
            }
            ++perCandidate[size_t(c)];
            ++perPlace[place][size_t(c)];
        }
        std::vector<int> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            ++repeats;
        }
    }
    const double stepUs = double(clock.nsecsElapsed()) / 1000.0 / double(steps);
    double pMin = 1;
    if (k < m) {  // with k = m every candidate is in every step: nothing to test over candidates
        pMin = chiSquareP(perCandidate, double(steps) * k / m);
    }
    for (int place = 0; place < std::min(k, m); ++place) {
        pMin = std::min(pMin, chiSquareP(perPlace[size_t(place)], double(steps) / m));
    }
    std::printf("%s%s N=%d eligible=%d k=%d steps=%lld: p-min: %.4g repeats: %lld step us: %.1f\n",
                drawMode == 0 ? "photos" : "texts", withRules ? " with rules" : "", n, m, k,
                static_cast<long long>(steps), pMin, static_cast<long long>(repeats), stepUs);
    std::fflush(stdout);
    result->pMin = std::min(result->pMin, pMin);
    result->repeats += repeats;
}

struct Level {
    QString name;
    int quota;  // 0: no limit
};

// Draws the whole event through the cycle, level by level, each limited level to its quota and the last,
// unlimited one until nobody is left.
void drawWholeEvent(int candidates, quint32 seed, Result* result) {
    Event event(1);
    event.addTexts(candidates);
    const QList<Level> levels{{QStringLiteral("特等奖"), 1},   {QStringLiteral("一等奖"), 7},
                              {QStringLiteral("二等奖"), 23},  {QStringLiteral("三等奖"), 101},
                              {QStringLiteral("四等奖"), 250}, {QStringLiteral("阳光普照奖"), 0}};
    for (const Level& level : levels) {
        event.run(
            store::Statement(QStringLiteral("insert into jxmc(name,amount) values(?,?)"), {level.name, level.quota}));
    }
    // Presets: one in the pool, one from outside it, one for a text that will have won by then (void), one
    // blank.
    const QList<std::pair<QString, QString>> presets{{QStringLiteral("T5"), QStringLiteral("一等奖")},
                                                     {QStringLiteral("嘉宾'甲"), QStringLiteral("二等奖")},
                                                     {QStringLiteral("T5"), QStringLiteral("三等奖")},
                                                     {QStringLiteral(" "), QStringLiteral("四等奖")}};
    for (const auto& [text, level] : presets) {
        event.run(store::Statement(QStringLiteral("insert into zb1(wz,prize) values(?,?)"), {text, level}));
    }
    draw::DrawSession session(event.database.connection, event.screen, event.values);
    session.texts.seedPicks(seed);
    draw::DrawCycle& cycle = session.cycle;
    platform::Messages::setAutomatic(true);
    platform::Messages::clearRecorded();

    int stops = 0;
    for (const Level& level : levels) {
        for (;;) {
            const qint64 won = event.scalar(QStringLiteral("select count(*) from wz where prize=?"), {level.name});
            const qint64 left = event.scalar(QStringLiteral("select count(*) from wz where prize is null"));
            const qint64 room = level.quota > 0 ? level.quota - won : left;
            if (room <= 0 || left == 0) {
                break;
            }
            cycle.setRequest({level.name, int(std::min<qint64>(draw::kMostLines, room)), draw::kFastestRollMs});
            cycle.handleKey(draw::DrawKey::Next);
            cycle.handleKey(draw::DrawKey::StartStop);
            session.pacer.stepNow();
            cycle.handleKey(draw::DrawKey::StartStop);
            ++stops;
            const QStringList said = platform::Messages::recordedTexts() + event.screen.told;
            if (!said.isEmpty()) {
                std::printf("event: unexpected message: %s\n", qPrintable(said.join(u'|')));
                result->eventOk = false;
                return;
            }
        }
    }
    cycle.handleKey(draw::DrawKey::Next);
    const bool nobodyLeft =
        event.screen.told == QStringList{QStringLiteral("没有发现未获奖的人员名单,无法继续抽奖了!")};
    bool quotas = true;
    for (const Level& level : levels) {
        const qint64 won = event.scalar(QStringLiteral("select count(*) from wz where prize=?"), {level.name});
        if (level.quota > 0 && won != level.quota) {
            std::printf("event: %s has %lld winners for a quota of %d\n", qPrintable(level.name),
                        static_cast<long long>(won), level.quota);
            quotas = false;
        }
    }
    const qint64 rows = event.scalar(QStringLiteral("select count(*) from wz"));
    const qint64 distinct = event.scalar(QStringLiteral("select count(distinct wz) from wz where prize is not null"));
    const qint64 won = event.scalar(QStringLiteral("select count(*) from wz where prize is not null"));
    // T5 came out at its first preset's level or had won before; either way its second preset was void.
    const qint64 voidPresetTook =
        event.scalar(QStringLiteral("select count(*) from wz where wz='T5' and prize='三等奖'"));
    const qint64 presetsLeft = event.scalar(QStringLiteral("select count(*) from zb1 where done=0"));
    const bool once =
        distinct == won && won == rows && rows == candidates + 1 && voidPresetTook == 0 && presetsLeft == 0;
    std::printf("event: candidates: %d stops: %d winners: %lld once each: %s quotas: %s nobody left: %s\n", candidates,
                stops, static_cast<long long>(won), once ? "yes" : "no", quotas ? "yes" : "no",
                nobodyLeft ? "yes" : "no");
    result->eventOk = once && quotas && nobodyLeft;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool small = args.contains(QStringLiteral("--small"));
    quint32 seed = QRandomGenerator::securelySeeded().generate();
    const qsizetype seedAt = args.indexOf(QStringLiteral("--seed"));
    if (seedAt > 0 && seedAt + 1 < args.size()) {
        seed = args.at(seedAt + 1).toUInt();
    }
    std::printf("seed: %u\n", seed);

    Result plain;
    Result ruled;
    const QList<int> sizes = small ? QList<int>{10, 1000} : QList<int>{10, 1000, 100000};
    // Enough steps for about 20 expected per candidate and place (5 for the largest pool, to keep it
    // within minutes).
    for (int n : sizes) {
        for (int k : {1, 6, 10}) {
            const qint64 perCell = small ? 8 : (n >= 100000 ? 5 : 20);
            rollAndTest(1, n, k, perCell * n, seed + quint32(n + k), false, &plain);
            if (n <= 1000) {
                rollAndTest(1, n, k, perCell * n, seed + quint32(n * 13 + k), true, &ruled);
            }
        }
        if (n <= 1000) {
            for (int k : {1, 6}) {
                rollAndTest(0, n, k, (small ? 8 : 20) * qint64(n), seed + quint32(n * 7 + k), false, &plain);
                rollAndTest(0, n, k, (small ? 8 : 20) * qint64(n), seed + quint32(n * 17 + k), true, &ruled);
            }
        }
    }
    drawWholeEvent(small ? 1000 : 10000, seed, &plain);
    std::printf("fairness chi2 with rules p-min: %.4g repeats: %lld\n", ruled.pMin,
                static_cast<long long>(ruled.repeats));
    const double pMin = std::min(plain.pMin, ruled.pMin);
    const qint64 repeats = plain.repeats + ruled.repeats;
    std::printf("fairness chi2 without rules p-min: %.4g repeats: %lld\n", plain.pMin,
                static_cast<long long>(plain.repeats));
    std::printf("fairness chi2 p-min: %.4g repeats: %lld\n", pMin, static_cast<long long>(repeats));
    return pMin > kAlpha && repeats == 0 && plain.eventOk ? 0 : 1;
}
