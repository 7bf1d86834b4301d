#include <QHash>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <numeric>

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

// Pearson's statistic of the counts against the expected shares, each category with its own.
double chiSquare(const QList<int>& counts, const QList<double>& shares) {
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    double sum = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const double expected = total * shares.at(i);
        sum += (counts.at(i) - expected) * (counts.at(i) - expected) / expected;
    }
    return sum;
}

double binomial(int n, int k) {
    double result = 1;
    for (int i = 1; i <= k; ++i) {
        result = result * (n - k + i) / i;
    }
    return result;
}

// A set of ids as one key, whatever their order.
QList<qint64> sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct Pool {
    explicit Pool(int texts = kTexts) {
        for (int i = 0; i < texts; ++i) {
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

    // Each arming loads the pool afresh, in the table's order, and the first set is picked from there: every
    // k-subset of a small pool must be equally likely, not only every candidate. Critical values at p = 0.001
    // for 19 and 9 degrees of freedom.
    void everyFirstSetAfterLoadingIsEquallyLikely_data() {
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("critical");
        QTest::newRow("3 of 6") << 6 << 3 << 43.8;
        QTest::newRow("2 of 5") << 5 << 2 << 27.9;
    }

    void everyFirstSetAfterLoadingIsEquallyLikely() {
        QFETCH(int, texts);
        QFETCH(int, places);
        QFETCH(double, critical);
        Pool pool(texts);
        const int subsets = static_cast<int>(binomial(texts, places));
        QHash<QList<qint64>, int> sets;
        for (int r = 0; r < 300 * subsets; ++r) {
            pool.sampler.reload();
            ++sets[sorted(pool.sampler.pick(places))];
        }
        QCOMPARE(sets.size(), subsets);
        const double statistic = chiSquare(sets.values(), QList<double>(subsets, 1.0 / subsets));
        QVERIFY2(statistic < critical, qPrintable(QString::number(statistic)));
    }

    // Step after step without a reload, as a roll goes: whole sets stay equally likely (19 degrees of freedom),
    // and two consecutive sets share as many faces as chance has them share: the hypergeometric shares of 0 to 3
    // common faces between two sets of 3 of 20 (3 degrees of freedom, 16.3 at p = 0.001).
    void consecutiveSetsAreAsLikelyAndShareFacesAsByChance() {
        Pool small(6);
        QHash<QList<qint64>, int> sets;
        for (int r = 0; r < 20000; ++r) {
            ++sets[sorted(small.sampler.pick(3))];
        }
        QCOMPARE(sets.size(), 20);
        const double statistic = chiSquare(sets.values(), QList<double>(20, 1.0 / 20));
        QVERIFY2(statistic < 43.8, qPrintable(QStringLiteral("whole sets: %1").arg(statistic)));

        Pool pool;
        QList<int> overlaps(4, 0);
        QList<qint64> previous = pool.sampler.pick(3);
        for (int r = 0; r < 20000; ++r) {
            const QList<qint64> ids = pool.sampler.pick(3);
            ++overlaps[std::count_if(ids.begin(), ids.end(), [&](qint64 id) { return previous.contains(id); })];
            previous = ids;
        }
        QList<double> shares;
        for (int common = 0; common <= 3; ++common) {
            shares.append(binomial(3, common) * binomial(kTexts - 3, 3 - common) / binomial(kTexts, 3));
        }
        const double overlap = chiSquare(overlaps, shares);
        QVERIFY2(overlap < 16.3, qPrintable(QStringLiteral("overlaps: %1").arg(overlap)));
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
