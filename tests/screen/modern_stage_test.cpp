#include <QComboBox>
#include <QDir>
#include <QTest>

#include "draw/draw_cycle.h"
#include "draw/photo_draw.h"
#include "draw/photo_roll.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/big_label.h"
#include "screen/card_layout.h"
#include "screen/draw_window.h"
#include "screen/modern_stage.h"
#include "screen/stage_picture.h"
#include "screen/stage_scale.h"
#include "screen/titles.h"
#include "support/fake_media_player.h"
#include "support/photos.h"
#include "support/temp_event.h"

using draw::DrawCycle;
using screen::DrawWindow;
using screen::ModernStage;

namespace {

const QChar kCr(13);

// An event on the modern stage: photos, a first level with three places, the given settings.
struct Event {
    explicit Event(const QByteArray& ini, int photos = 6) {
        event.addPhotoCandidates(photos);
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',3),('二等奖',0),('三等奖',0)"));
        testing::writePhoto(event.file(QStringLiteral("bg.jpg")), QColor(150, 20, 20), QSize(160, 90));
        event.writeIni(ini);
    }
    testing::TempEvent event;
};

}  // namespace

class ModernStageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    void init() { testing::resetDialogs(); }

    // Balanced, centred, inside the safe area, never overlapping, names tall enough for the back of the hall.
    void balancedCards_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("rows");  // cards per row, top to bottom
        QTest::newRow("one centred") << 1 << QList<int>{1};
        QTest::newRow("two side by side") << 2 << QList<int>{2};
        QTest::newRow("three in a row") << 3 << QList<int>{3};
        QTest::newRow("four as 2 x 2") << 4 << QList<int>{2, 2};
        QTest::newRow("five as 3 + 2") << 5 << QList<int>{3, 2};
        QTest::newRow("six as 3 x 2") << 6 << QList<int>{3, 3};
    }

    void balancedCards() {
        QFETCH(int, count);
        QFETCH(QList<int>, rows);
        for (const QSize stage : {QSize(1920, 1080), QSize(1366, 768), QSize(1024, 768), QSize(1920, 1051)}) {
            const QList<screen::CardRect> cards = screen::balancedCards(count, stage);
            const screen::StageBands bands = screen::stageBands(stage);
            QCOMPARE(cards.size(), count);
            QVERIFY(bands.safe.top() >= bands.top.bottom());
            QVERIFY(bands.safe.bottom() < bands.bottom.top());
            QVERIFY(screen::namePixelSize(stage) >= stage.height() * 0.05);
            QVERIFY(screen::bannerPixelSize(stage) >= stage.height() * 0.04);
            int index = 0;
            for (int inRow : rows) {
                const int top = cards.at(index).photo.top();
                int left = cards.at(index).whole().left();
                const int right = cards.at(index + inRow - 1).whole().right();
                // Each row is centred in the safe area.
                QVERIFY(std::abs((left + right) / 2 - bands.safe.center().x()) <= 2);
                for (int i = index; i < index + inRow; ++i) {
                    const screen::CardRect& card = cards.at(i);
                    QCOMPARE(card.photo.top(), top);
                    QVERIFY2(bands.safe.contains(card.whole()), qPrintable(QStringLiteral("card %1").arg(i)));
                    QVERIFY(card.name.top() > card.photo.bottom());  // the name under the photo, not over it
                    QVERIFY(card.name.height() >= screen::namePixelSize(stage));
                    QVERIFY(std::abs(card.photo.width() * 4 - card.photo.height() * 3) <= 4);  // a portrait
                    QVERIFY(card.whole().left() >= left);
                    left = card.whole().right();
                }
                index += inRow;
            }
            for (int i = 0; i < count; ++i) {
                for (int j = i + 1; j < count; ++j) {
                    QVERIFY(!cards.at(i).whole().intersects(cards.at(j).whole()));
                }
            }
        }
    }

    // The photo draw on the modern stage: cards with names, the banner with the places left, the reveal.
    void photoDrawOnTheModernStage() {
        Event e("[prize]\nmode=0\nPhotoNumber=3\nStageLayout=1\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(window.modernStage());
        ModernStage& stage = window.modern();
        QVERIFY(stage.isVisible());
        QVERIFY(!window.tile(1)->isVisibleTo(&window));
        QVERIFY(stage.banner().isEmpty());
        // The cache holds the sets on their way for three cards, though the tiles are hidden: a cache made
        // for one photo would throw away decoded photos before their set is shown.
        QCOMPARE(window.photoCache().byteLimit(), draw::PhotoRoll::cacheBytes(window.photoCache().photoBytes(), 3));

        QVERIFY(!window.background().floorShade());  // between rounds the background shows whole
        window.cycle().handleKey(QChar(13));
        QCOMPARE(stage.banner(), QStringLiteral("正在抽取：一等奖 · 剩余 3 名"));
        QVERIFY(window.background().floorShade());  // the banner does not stand on the background's lettering
        window.cycle().handleKey(QChar(32));
        window.cycle().rollStep();
        QCOMPARE(stage.cardCount(), 3);
        // The set reaches the cards at the next display frame.
        QTRY_VERIFY(!window.caption().isEmpty());
        const QStringList onScreen = window.caption().split(kCr);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stage.cardName(i), onScreen.at(i));
        }
        QVERIFY(!stage.revealed());

        window.cycle().handleKey(QChar(32));
        QVERIFY(stage.revealed());
        QVERIFY(stage.revealing());  // the first level: the grand reveal runs at the display's pace
        QCOMPARE(stage.banner(), QStringLiteral("正在抽取：一等奖 · 剩余 0 名"));
        const QStringList names = window.caption().split(kCr);
        QCOMPARE(stage.congratulationLine(),
                 QStringLiteral("恭喜 ") + names.join(QStringLiteral("、")) + QStringLiteral(" 获得 一等奖"));
        QTRY_VERIFY_WITH_TIMEOUT(!stage.revealing(), ModernStage::kRevealMs + 2000);
        QVERIFY(stage.revealed());  // the effects end by themselves; the winners stay lit

        // The next Enter clears the stage for the next draw.
        window.cycle().handleKey(QChar(13));
        QVERIFY(!stage.revealed());
        QVERIFY(stage.cardName(0).isEmpty());
    }

    // A stop before the first roll step still shows the preset winner it records.
    void presetBeforeTheFirstStepIsShown() {
        Event e("[prize]\nmode=0\nPhotoNumber=2\nStageLayout=1\n");
        const QString file = e.event.file(QStringLiteral("photos/vip.jpg"));
        testing::writePhoto(file, QColor(10, 200, 10));
        e.event.exec(QStringLiteral("insert into zb(filename,class) values(?, '一等奖')"), {file});
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        window.cycle().handleKey(QChar(13));
        window.cycle().handleKey(QChar(32));
        window.cycle().handleKey(QChar(32));
        QCOMPARE(window.modern().cardName(0), QStringLiteral("vip"));
        QCOMPARE(window.caption(), QStringLiteral("vip"));
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 1);
    }

    // Text mode: the lines in the safe area, within the band the backgrounds leave free; the titles back
    // between rounds, the lines lit at the stop.
    void textDrawOnTheModernStage() {
        Event e("[prize]\nmode=1\nStageLayout=1\n[MainTitle]\nVisible=True\n");
        for (int i = 0; i < 5; ++i) {
            e.event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("A%1").arg(i)});
        }
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QCOMPARE(window.bigLabel().geometry(),
                 window.modern().safeArea().intersected(screen::textBand(window.screenSize())));
        window.cycle().handleKey(QChar(13));
        window.cycle().handleKey(QChar(32));
        QVERIFY(!window.titles().label(0)->isVisibleTo(&window));
        window.cycle().rollStep();
        window.cycle().handleKey(QChar(32));
        QCOMPARE(window.modern().congratulationLine(), QStringLiteral("恭喜 获得 一等奖"));
        QCOMPARE(window.bigLabel().textColour(), QColor(255, 218, 96));
        window.cycle().handleKey(QChar(13));
        QVERIFY(window.titles().label(0)->isVisibleTo(&window));
        QVERIFY(!window.modern().revealed());
    }

    // Without the setting the classic stage stays as it was.
    void classicByDefault() {
        Event e("[prize]\nmode=0\nPhotoNumber=3\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(!window.modernStage());
        QVERIFY(!window.modern().isVisible());
        QVERIFY(window.tile(3)->isVisibleTo(&window));
        window.cycle().handleKey(QChar(13));
        QVERIFY(window.modern().banner().isEmpty());
        QVERIFY(!window.background().floorShade());
    }
};

QTEST_MAIN(ModernStageTest)
#include "modern_stage_test.moc"
