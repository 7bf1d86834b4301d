#include <QTest>

#include "draw/photo_roll.h"
#include "platform/media_player.h"
#include "screen/draw_window.h"
#include "screen/hall_stage.h"
#include "screen/hall_wall.h"
#include "screen/modern_stage.h"
#include "screen/stage_privacy.h"
#include "screen_fixture.h"
#include "support/fake_media_player.h"

using draw::DrawKey;
using screen::DrawWindow;
using screen::HallStage;
using testing::part;
using testing::ScreenEvent;

namespace {

QList<qint64> idsWhere(testing::TempEvent& event, const QString& sql) {
    QList<qint64> ids;
    for (const QVariantList& row : event.rows(sql)) {
        ids.append(row.at(0).toLongLong());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<qint64> sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

class HallStageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    void init() { testing::resetScreenTest(); }

    // The cards lit at the press are the ones recorded; they fly to the front with their names and leave the
    // sphere, stay in the level's row, and the next arm's pool no longer holds them.
    // The same on both arrangements: a small pool stands on the wall, a larger one on the sphere.
    void litSetIsRecordedAndWinnersLeave_data() {
        QTest::addColumn<int>("pool");
        QTest::addColumn<bool>("wall");
        QTest::newRow("wall") << 12 << true;
        QTest::newRow("sphere") << 70 << false;
    }
    void litSetIsRecordedAndWinnersLeave() {
        QFETCH(int, pool);
        QFETCH(bool, wall);
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=3\nStageLayout=2\n", pool, 0);
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.resize(1280, 720);
        window.show();
        HallStage& hall = part<HallStage>(window, QStringLiteral("hallStage"));
        QCOMPARE(hall.cardsOnSphere(), 0);  // the titles have the screen until a draw is armed

        QVERIFY(testing::armAndRoll(window));
        QCOMPARE(hall.cardsOnSphere(), pool);
        QCOMPARE(hall.wall(), wall);
        if (wall) {
            // A standing wall: every card on the stage, none over another.
            for (int i = 0; i < pool; ++i) {
                QVERIFY(QRectF(hall.rect()).contains(hall.cardRect(i)));
                for (int j = i + 1; j < pool; ++j) {
                    QVERIFY(!hall.cardRect(i).intersects(hall.cardRect(j)));
                }
            }
        }
        QVERIFY(hall.spinning());
        const QList<qint64> lit = hall.litIds();
        QCOMPARE(lit, testing::sessionOf(window).photos.photoRoll().shown().ids);
        QCOMPARE(lit.size(), 3);

        testing::press(window, DrawKey::StartStop);
        QCOMPARE(idsWhere(e.event, QStringLiteral("select id from photo where class='一等奖'")), sorted(lit));
        QVERIFY(!hall.spinning());
        QCOMPARE(hall.cardsOnSphere(), pool - 3);
        for (qint64 id : lit) {
            QVERIFY(!hall.onSphere(id));
        }
        QVERIFY(QTest::qWaitFor([&] { return !hall.flying(); }, 3000));
        const screen::ModernStage& front = part<screen::ModernStage>(window, QStringLiteral("modernStage"));
        const QStringList winners = testing::sessionOf(window).cycle.recordedWinners();
        QCOMPARE(hall.rowNames(), winners);
        for (int i = 0; i < winners.size(); ++i) {
            QCOMPARE(front.cardName(i), winners.at(i));
        }

        if (wall) {
            // Once the reveal is over the row takes the bottom band: the wall's cards still stand whole above it.
            hall.setRevealing(false);
            for (int i = 0; i < hall.cardCount(); ++i) {
                QVERIFY(QRectF(hall.sphereArea()).contains(hall.cardRect(i)));
            }
        }

        // The next round: the winners stay in the row, the sphere holds only who is left.
        testing::press(window, DrawKey::Next);
        QCOMPARE(hall.cardsOnSphere(), pool - 3);
        for (qint64 id : lit) {
            QVERIFY(!hall.onSphere(id));
        }
        QCOMPARE(hall.rowNames(), winners);
    }

    // A candidate's department reads under the name on the winners' cards, modern and hall alike; one without
    // a department keeps the plain plate.
    void departmentsUnderTheNames_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("modern") << 1;
        QTest::newRow("hall") << 2;
    }
    void departmentsUnderTheNames() {
        QFETCH(int, layout);
        ScreenEvent e(QStringLiteral("[prize]\nmode=0\nPhotoNumber=2\nStageLayout=%1\n").arg(layout).toUtf8(), 2, 0);
        e.event.exec(
            QStringLiteral("insert into photo_person(photo_id,department) select min(id),'销售部' from photo"));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(testing::armAndRoll(window));
        testing::press(window, DrawKey::StartStop);
        const screen::ModernStage& front = part<screen::ModernStage>(window, QStringLiteral("modernStage"));
        QVERIFY(QTest::qWaitFor([&] { return !front.cardName(1).isEmpty(); }, 3000));
        const QString first =
            e.event.rows(QStringLiteral("select xm from photo order by id limit 1")).at(0).at(0).toString();
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(front.cardDepartment(i), front.cardName(i) == first ? u"销售部"_qs : QString());
        }
    }

    // The wall's choice and its placement: few cards or a very wide screen; a standing wall inside its area
    // with no card over another; a running wall in whole rows inside the area's height, wrapping round.
    void wallPlacement_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QSize>("stage");
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("one") << 1 << QSize(1920, 1080) << true << false;
        QTest::newRow("twelve") << 12 << QSize(1024, 768) << true << false;
        QTest::newRow("sixty") << 60 << QSize(1366, 768) << true << false;
        QTest::newRow("sphere") << 61 << QSize(1920, 1080) << false << false;
        QTest::newRow("wide screen") << 150 << QSize(3840, 1080) << true << false;
        QTest::newRow("wide screen, thousands") << 3000 << QSize(3840, 1080) << true << true;
        QTest::newRow("4K, thousands") << 3000 << QSize(3840, 2160) << false << false;
    }
    void wallPlacement() {
        QFETCH(int, cards);
        QFETCH(QSize, stage);
        QFETCH(bool, wall);
        QFETCH(bool, scrolls);
        QCOMPARE(screen::HallWall::prefersWall(cards, stage), wall);
        if (!wall) {
            return;
        }
        const QRectF area(stage.width() * 0.04, stage.height() * 0.16, stage.width() * 0.92, stage.height() * 0.69);
        const screen::HallWall grid = screen::HallWall::fit(cards, area, 1.67, stage.height() * 0.3);
        QCOMPARE(grid.scrolls, scrolls);
        QVERIFY(grid.card.height() >= stage.height() * 0.05);  // a name still reads on every card
        QVERIFY(grid.columns * grid.rows >= cards);
        const auto rectOf = [&](int i, qreal offset) {
            const QPointF at = grid.centre(i, cards, offset);
            return QRectF(at - QPointF(grid.card.width() / 2, grid.card.height() / 2), grid.card);
        };
        for (int i = 0; i < cards; ++i) {
            const QRectF card = rectOf(i, 0);
            QVERIFY(card.top() >= area.top() && card.bottom() <= area.bottom());
            if (!scrolls) {
                QVERIFY(area.contains(card));
                for (int j = i + 1; j < cards; ++j) {
                    QVERIFY(!card.intersects(rectOf(j, 0)));
                }
            }
        }
        if (scrolls) {
            // Run a whole round: every card comes back where it stood.
            QCOMPARE(rectOf(7, grid.loop()).center().x(), rectOf(7, 0).center().x());
            QVERIFY(rectOf(0, grid.cell.width() * 1.5).center().x() > area.right());  // the first column wraps round
        }
    }

    // The hall's front is the modern stage's: the grand prize's larger card and the prize's picture on the banner.
    void grandPrizeWithItsPicture() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=1\nStageLayout=2\n", 4, 1);
        QVERIFY(testing::writePhoto(e.event.file(QStringLiteral("prize.jpg")), Qt::yellow, QSize(120, 90)));
        e.event.exec(
            QStringLiteral("insert or replace into level_rank(name, rank, picture) values('一等奖', 0, 'prize.jpg')"));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const screen::ModernStage& front = part<screen::ModernStage>(window, QStringLiteral("modernStage"));
        QVERIFY(testing::armAndRoll(window));
        QVERIFY(!front.bannerPicture().isNull());
        testing::press(window, DrawKey::StartStop);
        QVERIFY(front.grand());
    }

    // Text mode: name cards, the lines on screen lit by their text, the winners gone at the stop.
    void textModeNameCards() {
        ScreenEvent e("[prize]\nmode=1\nStageLayout=2\n", 0, 0);
        // Two candidates with one text: each lights a card of its own.
        for (const char* text : {"T0", "T1", "T1", "T3", "T4", "T5", "T6", "T7"}) {
            e.event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QString::fromLatin1(text)});
        }
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        HallStage& hall = part<HallStage>(window, QStringLiteral("hallStage"));
        testing::sessionOf(window).cycle.setRequest({QStringLiteral("一等奖"), 8, 10});
        testing::press(window, DrawKey::Next);
        QCOMPARE(hall.cardsOnSphere(), 8);
        testing::press(window, DrawKey::StartStop);
        testing::sessionOf(window).pacer.stepNow();
        const QList<qint64> lit = hall.litIds();
        QCOMPARE(QSet<qint64>(lit.begin(), lit.end()).size(), 8);  // both "T1" cards lit, each once
        testing::press(window, DrawKey::StartStop);
        QCOMPARE(hall.cardsOnSphere(), 0);
    }

    // On the stage only: the window's names and the reveal are masked, the database keeps the names.
    void privacyMasksTheStageOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two characters") << u"张三"_qs << u"张*"_qs;
        QTest::newRow("three characters") << u"张三丰"_qs << u"张*丰"_qs;
        QTest::newRow("long name alone") << u"阿不都热合曼"_qs << u"阿****曼"_qs;
        QTest::newRow("one character") << u"张"_qs << u"张"_qs;
        QTest::newRow("phone") << u"13812345678"_qs << u"138****5678"_qs;
        QTest::newRow("employee number") << u"10086"_qs << u"1***6"_qs;
        QTest::newRow("eight digits") << u"20240101"_qs << u"20****01"_qs;
        QTest::newRow("short digits stay") << u"A12"_qs << u"A12"_qs;
        QTest::newRow("ticket") << u"A0001"_qs << u"A0**1"_qs;
        QTest::newRow("text line") << u"1001 张三 销售部 13900001111"_qs << u"1**1 张* 销*部 139****1111"_qs;
        QTest::newRow("latin name") << u"Anna Li"_qs << u"A*** L*"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void privacyMasksTheStageOnly() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(screen::maskedForStage(text), shown);
    }

    void privacyOnTheStage() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=1\nStageLayout=2\nStagePrivacy=1\n", 3, 0);
        e.event.exec(QStringLiteral("update photo set xm='张三丰'"));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        testing::press(window, DrawKey::Next);
        testing::press(window, DrawKey::StartStop);
        testing::sessionOf(window).pacer.stepNow();
        QVERIFY(QTest::qWaitFor([&] { return testing::namesOnScreen(window) == QStringList{u"张*丰"_qs}; }));
        testing::press(window, DrawKey::StartStop);
        HallStage& hall = part<HallStage>(window, QStringLiteral("hallStage"));
        QCOMPARE(hall.rowNames(), QStringList{u"张*丰"_qs});
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where xm='张三丰' and class is not null")),
                 1);
    }
};

QTEST_MAIN(HallStageTest)
#include "hall_stage_test.moc"
