#include <QComboBox>
#include <QTest>

#include "draw/photo_roll.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/card_layout.h"
#include "screen/draw_window.h"
#include "screen/modern_stage.h"
#include "screen/stage_scale.h"
#include "screen/titles.h"
#include "screen_fixture.h"
#include "support/fake_media_player.h"

using draw::DrawKey;
using screen::DrawWindow;
using screen::ModernStage;
using testing::part;
using testing::ScreenEvent;

class ModernStageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    void init() { testing::resetScreenTest(); }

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
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=3\nStageLayout=1\n", 6, 3);
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        ModernStage& stage = part<ModernStage>(window, QStringLiteral("modernStage"));
        QVERIFY(stage.isVisible());
        QVERIFY(!testing::tileOf(window, 1));
        QVERIFY(stage.banner().isEmpty());
        // The cache holds the sets on their way for three cards: a cache made for one photo would throw away
        // decoded photos before their set is shown.
        draw::DrawSession& session = testing::sessionOf(window);
        draw::PhotoCache& cache = session.photos.cache();
        QCOMPARE(cache.byteLimit(), draw::PhotoRoll::cacheBytes(cache.photoBytes(), 3));
        QCOMPARE(cache.tileSize(), stage.photoBoxSize() * window.devicePixelRatioF());

        const auto& background = part<screen::StagePicture>(window, QStringLiteral("background"));
        QVERIFY(!background.floorShade());  // between rounds the background shows whole
        testing::press(window, DrawKey::Next);
        QCOMPARE(stage.banner(), QStringLiteral("正在抽取：一等奖 · 剩余 3 名"));
        QVERIFY(background.floorShade());  // the banner does not stand on the background's lettering
        testing::press(window, DrawKey::StartStop);
        session.pacer.stepNow();
        QCOMPARE(stage.cardCount(), 3);
        // The set reaches the cards at the next display frame.
        QTRY_COMPARE(testing::namesOnScreen(window).size(), 3);
        const QStringList onScreen = session.photos.photoRoll().shown().names;  // the set the press will stop on
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stage.cardName(i), onScreen.at(i));
            QVERIFY(!stage.cardPhoto(i).isNull());
        }
        QVERIFY(!stage.revealed());

        testing::press(window, DrawKey::StartStop);
        QVERIFY(stage.revealed());
        QVERIFY(stage.revealing());  // the first level: the grand reveal runs at the display's pace
        QCOMPARE(stage.banner(), QStringLiteral("正在抽取：一等奖 · 剩余 0 名"));
        QCOMPARE(stage.congratulationLine(),
                 QStringLiteral("恭喜 ") + onScreen.join(QStringLiteral("、")) + QStringLiteral(" 获得 一等奖"));
        QTRY_VERIFY_WITH_TIMEOUT(!stage.revealing(), ModernStage::kRevealMs + 2000);
        QVERIFY(stage.revealed());  // the effects end by themselves; the winners stay lit

        // The next Enter clears the stage for the next draw.
        testing::press(window, DrawKey::Next);
        QVERIFY(!stage.revealed());
        QVERIFY(stage.cardName(0).isEmpty());
    }

    // A stop before the first roll step still shows the preset winner it records.
    void presetBeforeTheFirstStepIsShown() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=2\nStageLayout=1\n", 6, 3);
        const QString file = e.event.file(QStringLiteral("photos/vip.jpg"));
        testing::writePhoto(file, QColor(10, 200, 10));
        e.event.exec(QStringLiteral("insert into zb(filename,class) values(?, '一等奖')"), {file});
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        testing::press(window, DrawKey::Next);
        testing::press(window, DrawKey::StartStop);
        testing::press(window, DrawKey::StartStop);
        QCOMPARE(part<ModernStage>(window, QStringLiteral("modernStage")).cardName(0), QStringLiteral("vip"));
        QCOMPARE(testing::namesOnScreen(window), QStringList{QStringLiteral("vip")});
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 1);
    }

    // Text mode: the lines in the safe area, within the band the backgrounds leave free; the titles back
    // between rounds, the lines lit at the stop.
    void textDrawOnTheModernStage() {
        ScreenEvent e("[prize]\nmode=1\nStageLayout=1\n[MainTitle]\nVisible=True\n", 6, 3);
        for (int i = 0; i < 5; ++i) {
            e.event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("A%1").arg(i)});
        }
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        ModernStage& stage = part<ModernStage>(window, QStringLiteral("modernStage"));
        const screen::TitleLabel* mainTitle = part<screen::Titles>(window).label(0);
        QCOMPARE(testing::linesOf(window).geometry(),
                 stage.safeArea().intersected(screen::textBand(testing::stageOf(window).screenSize())));
        testing::press(window, DrawKey::Next);
        testing::press(window, DrawKey::StartStop);
        QVERIFY(!mainTitle->isVisibleTo(&window));
        testing::sessionOf(window).pacer.stepNow();
        testing::press(window, DrawKey::StartStop);
        QCOMPARE(stage.congratulationLine(), QStringLiteral("恭喜 获得 一等奖"));
        QCOMPARE(testing::linesOf(window).textColour(), QColor(255, 218, 96));
        testing::press(window, DrawKey::Next);
        QVERIFY(mainTitle->isVisibleTo(&window));
        QVERIFY(!stage.revealed());
    }

    // Without the setting the classic stage stays as it was; the options switch the layout both ways.
    void classicByDefaultAndSwitchedByTheOptions() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=3\n", 6, 3);
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(!window.findChild<ModernStage*>());
        QVERIFY(testing::tileOf(window, 3)->isVisibleTo(&window));
        testing::press(window, DrawKey::Next);
        const auto& background = part<screen::StagePicture>(window, QStringLiteral("background"));
        QVERIFY(!background.floorShade());

        e.event.writeIni("[prize]\nmode=0\nPhotoNumber=3\nStageLayout=1\n");
        window.reloadAfterOptions();
        QVERIFY(!testing::tileOf(window, 1));
        ModernStage& stage = part<ModernStage>(window, QStringLiteral("modernStage"));
        QVERIFY(stage.isVisible());
        QCOMPARE(stage.cardCount(), 3);
        QVERIFY(stage.geometry() == testing::stageOf(window).rect());
        // In front of the background, behind the text lines.
        const QObjectList order = testing::stageOf(window).children();
        QVERIFY(order.indexOf(&stage) > order.indexOf(&background));
        QVERIFY(order.indexOf(&stage) < order.indexOf(&testing::linesOf(window)));
        testing::sessionOf(window).cycle.halt();

        ScreenEvent modern("[prize]\nmode=0\nPhotoNumber=3\nStageLayout=1\n", 6, 3);
        DrawWindow modernWindow(modern.event.values, modern.event.data, modern.event.settings);
        modernWindow.show();
        testing::press(modernWindow, DrawKey::Next);
        QVERIFY(part<screen::StagePicture>(modernWindow, QStringLiteral("background")).floorShade());
        modern.event.writeIni("[prize]\nmode=0\nPhotoNumber=3\nStageLayout=0\n");
        modernWindow.reloadAfterOptions();
        QVERIFY(!modernWindow.findChild<ModernStage*>());
        QVERIFY(testing::tileOf(modernWindow, 3)->isVisibleTo(&modernWindow));
        // The banner went with the modern stage, and the floor is no longer darkened for it.
        QVERIFY(!part<screen::StagePicture>(modernWindow, QStringLiteral("background")).floorShade());
    }
};

QTEST_MAIN(ModernStageTest)
#include "modern_stage_test.moc"
