#include <QHash>
#include <QSet>
#include <QTest>

#include "draw/candidate_sampler.h"
#include "store/query.h"
#include "store/statements.h"
#include "support/temp_event.h"

using draw::CandidateSampler;

namespace {

constexpr int kTexts = 20;

// Pearson's statistic of the counts against equal shares.
double chiSquare(const QHash<qint64, int>& counts, int categories, int total) {
    const double expected = static_cast<double>(total) / categories;
    double sum = 0;
    for (int count : counts) {
        sum += (count - expected) * (count - expected) / expected;
    }
    sum += (categories - counts.size()) * expected;  // categories never seen
    return sum;
}

struct Pool {
    Pool() {
        for (int i = 0; i < kTexts; ++i) {
            event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("T%1").arg(i)});
        }
        sampler.setGenerator(QRandomGenerator(20240601));
        sampler.reload();
    }

    // Picks sets of three many times; counts how often each id is picked and how often it comes first.
    void count(int rounds, QHash<qint64, int>* picked, QHash<qint64, int>* first) {
        for (int r = 0; r < rounds; ++r) {
            const QList<qint64> ids = sampler.pick(3);
            QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 3);
            for (qint64 id : ids) {
                ++(*picked)[id];
            }
            ++(*first)[ids.first()];
        }
    }

    testing::TempEvent event;
    CandidateSampler sampler{event.data.connection, store::statements::unwonTextIds()};
};

}  // namespace

class CandidateSamplerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Critical values of the statistic at p = 0.001 for 19 and 16 degrees of freedom: 43.8 and 39.3.
    void picksAreDistinctAndEveryCandidateEquallyLikely() {
        Pool pool;
        QHash<qint64, int> picked;
        QHash<qint64, int> first;
        const int rounds = 20000;
        pool.count(rounds, &picked, &first);
        QCOMPARE(picked.size(), kTexts);
        QVERIFY2(chiSquare(picked, kTexts, 3 * rounds) < 43.8, "picked");
        QVERIFY2(chiSquare(first, kTexts, rounds) < 43.8, "first place");
    }

    void winnersDroppedAfterTheRecordingAreNeverPickedAndTheRestStayFair() {
        Pool pool;
        const QList<qint64> winners = pool.sampler.pick(3);
        const store::Connection::ChangeStamp before = pool.event.data.connection.changeStamp();
        for (qint64 id : winners) {
            pool.event.exec(QStringLiteral("update wz set prize='一等奖' where id=?"), {id});
        }
        QVERIFY(pool.sampler.dropWon(winners, before));
        QVERIFY(pool.sampler.current());
        QCOMPARE(pool.sampler.size(), kTexts - 3);

        QHash<qint64, int> picked;
        QHash<qint64, int> first;
        const int rounds = 20000;
        pool.count(rounds, &picked, &first);
        for (qint64 id : winners) {
            QVERIFY(!picked.contains(id));
        }
        QVERIFY2(chiSquare(picked, kTexts - 3, 3 * rounds) < 39.3, "picked");
        QVERIFY2(chiSquare(first, kTexts - 3, rounds) < 39.3, "first place");
    }

    void aWriteBesideTheWinnersIsNotDropped() {
        Pool pool;
        const QList<qint64> winners = pool.sampler.pick(2);
        const store::Connection::ChangeStamp before = pool.event.data.connection.changeStamp();
        pool.event.exec(QStringLiteral("update wz set prize='一等奖' where id in (?,?)"),
                        {winners.at(0), winners.at(1)});
        pool.event.exec(QStringLiteral("insert into wz(wz) values('新')"));
        QVERIFY(!pool.sampler.dropWon(winners, before));
        QVERIFY(!pool.sampler.current());  // the next use loads afresh
        pool.sampler.reload();
        QCOMPARE(pool.sampler.size(), kTexts - 2 + 1);
    }
};

QTEST_GUILESS_MAIN(CandidateSamplerTest)
#include "candidate_sampler_test.moc"
