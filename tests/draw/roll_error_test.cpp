/*
 * Drives a draw session through a roll in photo mode and in text mode, renaming the candidate
 * table partway so that the next steps fail, then renaming it back. The test checks four things:
 * each failed step reaches the fake screen's error strip and its counter, nothing goes to
 * Messages, the cycle stays Rolling with the pacer running, and the shown files and lines keep the
 * last good set. After the table returns, one step clears the strip and a stop records both
 * candidates.
 */
#include <QDir>
#include <QTest>

#include "draw/draw_session.h"
#include "platform/messages.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"
#include "support/temp_event.h"

using draw::DrawCycle;
using platform::Messages;

// A failing roll step is shown to the operator on the screen's error strip (never a box, never the hidden
// status line), the roll goes on, and the stop records the last good set.
class RollErrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt runs init before each test function and before each of its data rows.
    void init() { testing::resetDialogs(); }

    void aFailedStepIsShownAndTheRollGoesOn_data() {
        QTest::addColumn<int>("drawMode");
        QTest::addColumn<QString>("table");
        // Each row pairs a stored draw mode with the table that mode reads; that table is renamed
        // away, and the error text must name it.
        QTest::newRow("photos") << 0 << QStringLiteral("photo");
        QTest::newRow("texts") << 1 << QStringLiteral("wz");
    }

    void aFailedStepIsShownAndTheRollGoesOn() {
        QFETCH(int, drawMode);
        QFETCH(QString, table);
        testing::TempEvent event;
        testing::FakeDrawScreen screen;
        event.values.drawMode = store::drawModeFromStored(drawMode);
        QDir().mkpath(event.file(QStringLiteral("p")));
        // Both tables get two rows whatever the mode, so a request for two places is filled
        // exactly once the table is back.
        for (int i = 0; i < 2; ++i) {
            const QString file = event.file(QStringLiteral("p/%1.jpg").arg(i));
            testing::writePhoto(file, QColor::fromHsv(i * 90, 200, 200));
            event.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                       {QStringLiteral("人%1").arg(i), file});
            event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("T%1").arg(i)});
        }
        draw::DrawSession session(event.data.connection, screen, event.values);
        DrawCycle& cycle = session.cycle;
        cycle.setRequest({QStringLiteral("一等奖"), 2, 60000});  // steps come from the test only
        // Forces one roll step and waits until the photo roll has no sets waiting, so the screen
        // shows the step's outcome before the checks.
        const auto step = [&session] {
            session.pacer.stepNow();
            QVERIFY(QTest::qWaitFor([&session] { return session.photos.photoRoll().setsWaiting() == 0; }));
        };

        cycle.handleKey(draw::DrawKey::Next);
        cycle.handleKey(draw::DrawKey::StartStop);
        step();
        QVERIFY(screen.rollError.isEmpty());
        // These copies are the last good set that the failing steps must leave on screen.
        const QStringList files = screen.files;
        const QStringList lines = screen.lines;

        event.exec(QStringLiteral("alter table %1 rename to gone").arg(table));
        step();
        step();
        QVERIFY2(screen.rollError.contains(table), qPrintable(screen.rollError));
        // Two failing steps, two showings: every failure reaches the strip, not only the first.
        QCOMPARE(screen.rollErrorsShown, 2);
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(cycle.state(), DrawCycle::State::Rolling);
        QVERIFY(session.pacer.isRunning());
        QCOMPARE(screen.files, files);
        QCOMPARE(screen.lines, lines);

        event.exec(QStringLiteral("alter table gone rename to %1").arg(table));
        step();
        QVERIFY(screen.rollError.isEmpty());
        cycle.handleKey(draw::DrawKey::StartStop);
        // Each mode writes its own column, class on photo or prize on wz; a count of 2 means the
        // stop recorded the whole set.
        const char* winners = drawMode == 0 ? "select count(*) from photo where class is not null"
                                            : "select count(*) from wz where prize is not null";
        QCOMPARE(event.scalar(QString::fromLatin1(winners)), 2);
    }
};

QTEST_GUILESS_MAIN(RollErrorTest)
#include "roll_error_test.moc"
