#include <QDir>
#include <QTest>

#include "draw/draw_cycle.h"
#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/text_draw.h"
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
    void init() { testing::resetDialogs(); }

    void aFailedStepIsShownAndTheRollGoesOn_data() {
        QTest::addColumn<int>("drawMode");
        QTest::addColumn<QString>("table");
        QTest::newRow("photos") << 0 << QStringLiteral("photo");
        QTest::newRow("texts") << 1 << QStringLiteral("wz");
    }

    void aFailedStepIsShownAndTheRollGoesOn() {
        QFETCH(int, drawMode);
        QFETCH(QString, table);
        testing::TempEvent event;
        testing::FakeDrawScreen screen;
        event.values.drawMode = drawMode;
        event.values.photoNumber = 2;
        QDir().mkpath(event.file(QStringLiteral("p")));
        for (int i = 0; i < 2; ++i) {
            const QString file = event.file(QStringLiteral("p/%1.jpg").arg(i));
            testing::writePhoto(file, QColor::fromHsv(i * 90, 200, 200));
            event.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                       {QStringLiteral("人%1").arg(i), file});
            event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("T%1").arg(i)});
        }
        screen.level = QStringLiteral("一等奖");
        screen.perDraw = 2;
        draw::PhotoDraw photos(event.data.connection, screen, event.values);
        draw::TextDraw texts(event.data.connection, screen, event.values);
        draw::PrizeLevels levels(event.data.connection, event.values);
        DrawCycle cycle(event.data.connection, screen, photos, texts, levels, event.values);

        cycle.handleKey(QChar(13));
        cycle.handleKey(QChar(32));
        cycle.rollStep();
        QVERIFY(screen.rollError.isEmpty());
        const auto tiles = screen.tiles;
        const QString label = screen.bigLabel;

        event.exec(QStringLiteral("alter table %1 rename to gone").arg(table));
        cycle.rollStep();
        cycle.rollStep();
        QVERIFY2(screen.rollError.contains(table), qPrintable(screen.rollError));
        QCOMPARE(screen.rollErrorsShown, 2);
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(cycle.state(), DrawCycle::State::Rolling);
        QVERIFY(cycle.rollTimer.isActive());
        QCOMPARE(screen.tiles, tiles);
        QCOMPARE(screen.bigLabel, label);

        event.exec(QStringLiteral("alter table gone rename to %1").arg(table));
        cycle.rollStep();
        QVERIFY(screen.rollError.isEmpty());
        cycle.handleKey(QChar(32));
        const char* winners = drawMode == 0 ? "select count(*) from photo where class is not null"
                                            : "select count(*) from wz where prize is not null";
        QCOMPARE(event.scalar(QString::fromLatin1(winners)), 2);
    }
};

QTEST_GUILESS_MAIN(RollErrorTest)
#include "roll_error_test.moc"
