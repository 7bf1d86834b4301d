/*
 * Tests BatchReducer, which turns a list of reduce jobs into reduced copies on worker threads. It
 * reports each job through reduced(index, result) and ends each batch with finished(cancelled).
 * record gathers both signals into a Delivery that the tests inspect after waiting on
 * finishedCount. writeSources makes photos that get cheaper along the list, so a pool could finish
 * later files first. The tests check list order, refusal of a second batch while running, a cancel
 * that stops after the files in flight, and silence once the reducer is destroyed.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "imaging/batch_reducer.h"
#include "imaging/jpeg_fixtures.h"
#include "support/photos.h"

using imaging::BatchReducer;
using imaging::ImageError;
using imaging::ReduceResult;

namespace {

struct Delivery {
    QList<int> indices;
    QList<ReduceResult> results;
    int finishedCount = 0;
    bool cancelled = false;
};

void record(BatchReducer& reducer, Delivery& delivery) {
    // The reducer is the connection's context, so both lambdas are disconnected when it is
    // destroyed; they hold the Delivery by reference.
    QObject::connect(&reducer, &BatchReducer::reduced, &reducer, [&delivery](int index, const ReduceResult& result) {
        delivery.indices.append(index);
        delivery.results.append(result);
    });
    QObject::connect(&reducer, &BatchReducer::finished, &reducer, [&delivery](bool cancelled) {
        ++delivery.finishedCount;
        delivery.cancelled = cancelled;
    });
}

// Photos whose cost falls along the list, so that later files finish before earlier ones on a pool.
QStringList writeSources(const QTemporaryDir& dir, int count) {
    QStringList sources;
    for (int i = 0; i < count; ++i) {
        // The side shrinks along the list. For 10 files, i = 0 gives 2400 x 1800 and i = 9 gives
        // 960 x 720, all at 4:3.
        const int side = 2400 - i * 1600 / count;
        sources.append(dir.filePath(QStringLiteral("in/%1.jpg").arg(i)));
        // Hue steps by 30 degrees per file, so neighbouring files differ in colour.
        testing::writePhoto(sources.last(), QColor::fromHsv(i * 30 % 360, 200, 200), QSize(side, side * 3 / 4));
    }
    return sources;
}

}  // namespace

class BatchReducerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliversInListOrder_data() {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
        // The row name says 0 means one thread per core.
        QTest::newRow("one per core") << 0;
    }

    void deliversInListOrder() {
        QFETCH(int, threads);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("copies"))));
        QStringList sources = writeSources(dir, 10);
        // Inserting at 4 makes 11 sources with 10 real files. The missing one must still arrive at
        // index 4 with an error.
        sources.insert(4, dir.filePath(QStringLiteral("in/gone.jpg")));  // failures keep their place
        const QList<imaging::ReduceJob> jobs = imaging::reduceJobs(sources, dir.filePath(QStringLiteral("copies")));

        BatchReducer reducer;
        reducer.setThreadCount(threads);
        Delivery delivery;
        record(reducer, delivery);
        QVERIFY(reducer.start(jobs));
        QVERIFY(reducer.isRunning());
        // A second start is refused while the first batch runs.
        QVERIFY(!reducer.start(jobs));  // one batch at a time
        QVERIFY(QTest::qWaitFor([&] { return delivery.finishedCount > 0; }, 60000));
        QVERIFY(!reducer.isRunning());

        QCOMPARE(delivery.finishedCount, 1);
        QVERIFY(!delivery.cancelled);
        QCOMPARE(delivery.indices.size(), sources.size());
        for (int i = 0; i < sources.size(); ++i) {
            QCOMPARE(delivery.indices.at(i), i);
            const ReduceResult& result = delivery.results.at(i);
            QCOMPARE(result.source, sources.at(i));
            if (i == 4) {
                QCOMPARE(result.error, ImageError::Missing);
                continue;
            }
            QVERIFY2(result.ok(), qPrintable(result.errorText));
            QCOMPARE(result.output, jobs.at(i).output);
            QCOMPARE(QFileInfo(result.output).fileName(), imaging::reducedCopyName(sources.at(i)));
            // Every 4:3 source, from 2400 down to 960 wide, comes out at 640 x 480.
            QCOMPARE(QImage(result.output).size(), QSize(640, 480));
        }
        // Only the 10 real sources leave copies; the missing file makes none.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("copies"))).entryList(QDir::Files).size(), 10);

        // The same reducer takes the next batch; an empty one just finishes.
        QVERIFY(reducer.start({}));
        QVERIFY(QTest::qWaitFor([&] { return delivery.finishedCount == 2; }, 5000));
        QCOMPARE(delivery.indices.size(), sources.size());
    }

    void cancelStopsAfterTheFilesInFlight() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
        const QStringList sources = writeSources(dir, 40);
        const QList<imaging::ReduceJob> jobs = imaging::reduceJobs(sources, dir.path());
        BatchReducer reducer;
        reducer.setThreadCount(2);
        Delivery delivery;
        record(reducer, delivery);
        // Cancels from within the first delivery's slot; the lambda ignores the result argument.
        QObject::connect(&reducer, &BatchReducer::reduced, &reducer, [&reducer](int index) {
            if (index == 0) {
                reducer.cancel();
            }
        });
        QVERIFY(reducer.start(jobs));
        QVERIFY(QTest::qWaitFor([&] { return delivery.finishedCount > 0; }, 60000));
        QTest::qWait(50);  // nothing more arrives after finished()
        QCOMPARE(delivery.finishedCount, 1);
        QVERIFY(delivery.cancelled);
        const int done = static_cast<int>(delivery.indices.size());
        // The first file is delivered before the cancel and some of the 40 are never delivered.
        // How many depends on what the two threads had in flight.
        QVERIFY2(done >= 1 && done < sources.size(), qPrintable(QString::number(done)));
        for (int i = 0; i < sources.size(); ++i) {
            if (i < done) {
                QCOMPARE(delivery.indices.at(i), i);
                QVERIFY(delivery.results.at(i).ok());
            }
            // Exactly the delivered files have copies: none is made behind the caller's back.
            QCOMPARE(QFileInfo::exists(jobs.at(i).output), i < done);
        }
    }

    void destroyedWhileRunning() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
        const QStringList sources = writeSources(dir, 8);
        int delivered = 0;
        {
            // The reducer leaves scope straight after start, before the event loop has run, while
            // jobs may still be working.
            BatchReducer reducer;
            QObject::connect(&reducer, &BatchReducer::reduced, &reducer, [&delivered] { ++delivered; });
            QVERIFY(reducer.start(imaging::reduceJobs(sources, dir.path())));
        }
        QTest::qWait(50);  // no delivery to the destroyed reducer
        QCOMPARE(delivered, 0);
    }
};

QTEST_GUILESS_MAIN(BatchReducerTest)
#include "batch_reducer_test.moc"
