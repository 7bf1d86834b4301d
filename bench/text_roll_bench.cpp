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

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fputs("cannot make a temporary event folder\n", stderr);
        return 1;
    }
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(dir.path());
    values.drawMode = store::DrawMode::Texts;
    store::EventDatabase data;
    data.connection.setConnectionString(store::eventConnectionString(values.appPath));

    bench::QuietScreen screen;
    draw::DrawSession session(data.connection, screen, values);
    draw::TextDraw& text = session.texts;
    draw::DrawCycle& cycle = session.cycle;
    cycle.setRequest({QStringLiteral("一等奖"), draw::kMostLines, draw::kFastestRollMs});
    store::Query naive(&data.connection);
    naive.setStatement(store::Statement(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)")));
    naive.exec();

    qint64 count = 0;
    double oursAtMillion = 0;
    double naiveAtMillion = 0;
    for (const qint64 n : {10000LL, 100000LL, 1000000LL}) {
        QElapsedTimer timer;
        timer.start();
        fillTo(data.connection, count, n);
        print(QStringLiteral("fill N=%1 ms: %2").arg(n).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1));

        timer.restart();
        cycle.handleKey(draw::DrawKey::Next);
        print(QStringLiteral("text-arm N=%1 ms: %2").arg(n).arg(msSince(timer), 0, 'f', 1));
        cycle.handleKey(draw::DrawKey::StartStop);

        for (int i = 0; i < 50; ++i) {
            text.rollTexts(10);
        }
        QList<double> ours;
        for (int i = 0; i < 5000; ++i) {
            timer.restart();
            text.rollTexts(10);
            ours.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        if (text.shownTexts().size() != 10 || screen.status != QStringLiteral("请按空格键定格中奖者")) {
            std::fputs(qPrintable(QStringLiteral("the roll step failed: %1\n").arg(screen.status)), stderr);
            return 1;
        }

        QList<double> naiveTimes;
        const int naiveRuns = n >= 1000000 ? 15 : 100;
        for (int i = 0; i < naiveRuns; ++i) {
            timer.restart();
            naive.setStatement(store::statements::pickRandomTexts(10));
            naive.open();
            naiveTimes.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            naive.close();
        }

        const double oursMedian = percentile(ours, 0.5);
        const double naiveMedian = percentile(naiveTimes, 0.5);
        print(QStringLiteral("text-step N=%1 median ms: %2 p99 ms: %3")
                  .arg(n)
                  .arg(oursMedian, 0, 'f', 4)
                  .arg(percentile(ours, 0.99), 0, 'f', 4));
        print(QStringLiteral("naive-step N=%1 median ms: %2").arg(n).arg(naiveMedian, 0, 'f', 3));
        oursAtMillion = oursMedian;
        naiveAtMillion = naiveMedian;

        // The stop records the ten texts on screen; the next draw is armed at once.
        cycle.handleKey(draw::DrawKey::StartStop);
        timer.restart();
        cycle.handleKey(draw::DrawKey::Next);
        const double afterStop = msSince(timer);
        cycle.handleKey(draw::DrawKey::StartStop);
        cycle.handleKey(draw::DrawKey::StartStop);
        writeFromElsewhere(data.connection.connectionString());
        timer.restart();
        cycle.handleKey(draw::DrawKey::Next);
        const double afterOther = msSince(timer);
        cycle.handleKey(draw::DrawKey::StartStop);
        text.rollTexts(10);
        cycle.handleKey(draw::DrawKey::StartStop);
        if (cycle.state() != draw::DrawCycle::State::Idle || text.shownTexts().size() != 10) {
            std::fputs("the draw did not go round\n", stderr);
            return 1;
        }
        print(QStringLiteral("text arm after stop N=%1 ms: %2").arg(n).arg(afterStop, 0, 'f', 2));
        print(QStringLiteral("text arm after another writer N=%1 ms: %2").arg(n).arg(afterOther, 0, 'f', 2));
    }
    print(QStringLiteral("text-roll ratio naive/ours at 1000000: %1").arg(naiveAtMillion / oursAtMillion, 0, 'f', 0));
    return 0;
}
