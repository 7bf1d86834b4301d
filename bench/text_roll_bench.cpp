// Times one roll step of the text draw (ten lines) against the random-order query it replaces, on events of
// 10 000, 100 000 and 1 000 000 text candidates. The screen is a minimal DrawScreen that keeps the label
// text, so the figures are the draw's own cost, not the painting of a widget.
//
// Arming is timed through the draw cycle (its count of what is left, then the draw's pool): the first arming
// loads the pool; arming after a stop follows the draw's own recording; arming after another program wrote
// to the database loads the pool again, the way every arming used to, and is the baseline.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench_kit.h"
#include "draw/draw_session.h"
#include "platform/messages.h"
#include "quiet_screen.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

using bench::percentile;

// Adds candidates up to the given total in one transaction: eleven-digit ticket numbers.
void fillTo(store::Connection& connection, qint64& count, qint64 total) {
    store::Transaction transaction(connection);
    store::Query query(&connection);
    for (; count < total; ++count) {
        query.setStatement(store::statements::insertText(QString::number(13800000000LL + count)));
        query.exec();
    }
    transaction.commit();
}

// A write by another connection, as the options dialog of a second copy of the program would make.
void writeFromElsewhere(const QString& connectionString) {
    store::Connection other;
    other.setConnectionString(connectionString);
    store::Query query(&other);
    query.setStatement(store::statements::insertText(QStringLiteral("elsewhere")));
    query.exec();
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The text draw over one growing event, with the naive random-order query beside it.
struct TextRollBench {
    explicit TextRollBench(const QString& folder) {
        values.appPath = store::withTrailingSeparator(folder);
        values.drawMode = store::DrawMode::Texts;
        data.connection.setConnectionString(store::eventConnectionString(values.appPath));
        session = std::make_unique<draw::DrawSession>(data.connection, screen, values);
        session->cycle.setRequest({QStringLiteral("一等奖"), draw::kMostLines, draw::kFastestRollMs});
        naive.setStatement(store::Statement(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)")));
        naive.exec();
    }

    void key(draw::DrawKey key) { session->cycle.handleKey(key); }

    // Steps of ten lines, ours: false when a step did not show ten lines.
    bool measureSteps(qint64 n, double* median) {
        for (int i = 0; i < 50; ++i) {
            session->texts.rollTexts(draw::kMostLines);
        }
        QList<double> ours;
        QElapsedTimer timer;
        for (int i = 0; i < 5000; ++i) {
            timer.restart();
            session->texts.rollTexts(draw::kMostLines);
            ours.append(msSince(timer));
        }
        if (session->texts.shownTexts().size() != draw::kMostLines ||
            screen.status != QStringLiteral("请按空格键定格中奖者")) {
            std::fputs(qPrintable(QStringLiteral("the roll step failed: %1\n").arg(screen.status)), stderr);
            return false;
        }
        *median = percentile(ours, 0.5);
        print(QStringLiteral("text-step N=%1 median ms: %2 p99 ms: %3")
                  .arg(n)
                  .arg(*median, 0, 'f', 4)
                  .arg(percentile(ours, 0.99), 0, 'f', 4));
        return true;
    }

    // The same ten lines the straightforward way: a random-order query a step.
    double measureNaiveSteps(qint64 n) {
        QList<double> times;
        const int runs = n >= 1000000 ? 15 : 100;
        QElapsedTimer timer;
        for (int i = 0; i < runs; ++i) {
            timer.restart();
            naive.setStatement(store::statements::pickRandomTexts(draw::kMostLines));
            naive.open();
            times.append(msSince(timer));
            naive.close();
        }
        const double median = percentile(times, 0.5);
        print(QStringLiteral("naive-step N=%1 median ms: %2").arg(n).arg(median, 0, 'f', 3));
        return median;
    }

    // The stop records the ten lines on screen and the next draw is armed at once; then once more after a
    // write by another program. False when the draw did not go round.
    bool measureArming(qint64 n) {
        key(draw::DrawKey::StartStop);
        QElapsedTimer timer;
        timer.start();
        key(draw::DrawKey::Next);
        const double afterStop = msSince(timer);
        key(draw::DrawKey::StartStop);
        key(draw::DrawKey::StartStop);
        writeFromElsewhere(data.connection.connectionString());
        timer.restart();
        key(draw::DrawKey::Next);
        const double afterOther = msSince(timer);
        key(draw::DrawKey::StartStop);
        session->texts.rollTexts(draw::kMostLines);
        key(draw::DrawKey::StartStop);
        if (session->cycle.state() != draw::DrawCycle::State::Idle ||
            session->texts.shownTexts().size() != draw::kMostLines) {
            std::fputs("the draw did not go round\n", stderr);
            return false;
        }
        print(QStringLiteral("text arm after stop N=%1 ms: %2").arg(n).arg(afterStop, 0, 'f', 2));
        print(QStringLiteral("text arm after another writer N=%1 ms: %2").arg(n).arg(afterOther, 0, 'f', 2));
        return true;
    }

    store::ProgramValues values;
    store::EventDatabase data;
    bench::QuietScreen screen;
    std::unique_ptr<draw::DrawSession> session;
    store::Query naive{&data.connection};
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fputs("cannot make a temporary event folder\n", stderr);
        return 1;
    }
    TextRollBench bench(dir.path());
    qint64 count = 0;
    double oursAtMillion = 0;
    double naiveAtMillion = 0;
    for (const qint64 n : {10000LL, 100000LL, 1000000LL}) {
        QElapsedTimer timer;
        timer.start();
        fillTo(bench.data.connection, count, n);
        print(QStringLiteral("fill N=%1 ms: %2").arg(n).arg(msSince(timer), 0, 'f', 1));
        timer.restart();
        bench.key(draw::DrawKey::Next);
        print(QStringLiteral("text-arm N=%1 ms: %2").arg(n).arg(msSince(timer), 0, 'f', 1));
        bench.key(draw::DrawKey::StartStop);
        if (!bench.measureSteps(n, &oursAtMillion)) {
            return 1;
        }
        naiveAtMillion = bench.measureNaiveSteps(n);
        if (!bench.measureArming(n)) {
            return 1;
        }
    }
    print(QStringLiteral("text-roll ratio naive/ours at 1000000: %1").arg(naiveAtMillion / oursAtMillion, 0, 'f', 0));
    return 0;
}
