#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include "draw/photo_roll.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/big_label.h"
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

    // Uniform 3:4 cards, centred rows inside the safe area, names tall enough for the back of the hall; the reveal's
    // zoom never reaches a plate, another card or a band, on a 4:3 projector as on a 4K screen.
    void cardPlacement_data() {
        QTest::addColumn<QSize>("stage");
        for (const QSize stage :
             {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080), QSize(1920, 1051), QSize(3840, 2160)}) {
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(stage.width()).arg(stage.height()))) << stage;
        }
    }

    void cardPlacement() {
        QFETCH(QSize, stage);
        const screen::StageBands bands = screen::stageBands(stage);
        const int frame = screen::cardFrame(stage);
        QVERIFY(bands.safe.top() >= bands.top.bottom());
        QVERIFY(bands.safe.bottom() < bands.bottom.top());
        QVERIFY(screen::namePixelSize(stage) >= stage.height() * 0.05);
        QVERIFY(screen::bannerPixelSize(stage) >= stage.height() * 0.04);
        for (int count = 1; count <= 6; ++count) {
            const QList<screen::CardRect> cards = screen::balancedCards(count, stage);
            QCOMPARE(cards.size(), count);
            const QList<int> rows = screen::cardRows(count, stage);
            int index = 0;
            for (int inRow : rows) {
                const int left = cards.at(index).whole().left();
                const int right = cards.at(index + inRow - 1).whole().right();
                QVERIFY(std::abs((left + right) / 2 - bands.safe.center().x()) <= 2);  // each row centred
                for (int i = index; i < index + inRow; ++i) {
                    QCOMPARE(cards.at(i).photo.top(), cards.at(index).photo.top());
                }
                index += inRow;
            }
            QCOMPARE(index, count);
            for (int i = 0; i < count; ++i) {
                const screen::CardRect& card = cards.at(i);
                const QString which = QStringLiteral("%1 of %2").arg(i).arg(count);
                QCOMPARE(card.photo.size(), cards.first().photo.size());
                QCOMPARE(card.photo.width() * 4, card.photo.height() * 3);
                QVERIFY(card.name.height() >= screen::namePixelSize(stage));
                QVERIFY(card.name.top() > screen::zoomedFrame(card.photo, frame, 1).bottom());
                // A department goes under the name inside the plate; the name keeps about its 5 %.
                const screen::PlateLines lines = screen::plateLines(card.name, stage);
                QVERIFY2(card.name.contains(lines.department) && card.name.contains(lines.name), qPrintable(which));
                QVERIFY(lines.department.top() > lines.name.bottom());
                QVERIFY(lines.name.height() >= stage.height() * 0.05 - 1);
                QVERIFY(lines.department.height() >= screen::departmentPixelSize(stage));
                const QRectF zoomed = screen::zoomedFrame(card.photo, frame);
                QVERIFY2(QRectF(bands.safe).contains(zoomed), qPrintable(which));
                for (int j = 0; j < count; ++j) {
                    QVERIFY2(!zoomed.intersects(cards.at(j).name), qPrintable(which));
                    if (j != i) {
                        QVERIFY2(
                            !zoomed.adjusted(-4, -4, 4, 4).intersects(screen::zoomedFrame(cards.at(j).photo, frame)),
                            qPrintable(which));
                        QVERIFY(!card.name.intersects(cards.at(j).name));
                    }
                }
            }
        }
        // The grand prize's single card is the larger one.
        QVERIFY(screen::balancedCards(1, stage, true).first().photo.height() >
                screen::balancedCards(1, stage).first().photo.height());
        // A wide screen puts five or six in one row, which shows their faces larger; 4:3 keeps six in two rows.
        const bool wide = stage.width() * 9 >= stage.height() * 16 - stage.height();
        QCOMPARE(screen::cardRows(6, stage), (wide ? QList<int>{6} : QList<int>{3, 3}));
        if (wide) {
            QCOMPARE(screen::cardRows(5, stage), QList<int>{5});
        }
        QCOMPARE(screen::cardRows(3, stage), QList<int>{3});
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
        QCOMPARE(stage.banner(), QStringLiteral("一等奖 已抽完"));  // never "剩余 0 名", no longer "正在抽取"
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

    // Text mode: ten lines read from the back of the hall — two columns in the safe area, at least 5 % of the
    // screen's height, all of them seen; the titles back between rounds, the lines lit at the stop under a line
    // that names how many won, and the banner telling what the stop left.
    void tenLinesOnTheModernStage() {
        ScreenEvent e("[prize]\nmode=1\nStageLayout=1\n[MainTitle]\nVisible=True\n", 6, 20);
        for (int i = 0; i < 12; ++i) {
            e.event.exec(QStringLiteral("insert into wz(wz) values(?)"),
                         {QStringLiteral("1391234%1").arg(i, 4, 10, QLatin1Char('0'))});
        }
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(10);
        ModernStage& stage = part<ModernStage>(window, QStringLiteral("modernStage"));
        const screen::TitleLabel* mainTitle = part<screen::Titles>(window).label(0);
        auto& lines = part<screen::BigLabel>(window, QStringLiteral("bigLabel"));
        QCOMPARE(lines.geometry(), stage.safeArea());
        QCOMPARE(lines.columns(), 2);
        testing::press(window, DrawKey::Next);
        QCOMPARE(stage.banner(), QStringLiteral("正在抽取：一等奖 · 剩余 20 名"));
        testing::press(window, DrawKey::StartStop);
        QVERIFY(!mainTitle->isVisibleTo(&window));
        testing::sessionOf(window).pacer.stepNow();
        QCOMPARE(lines.rawText().split(QChar(13)).size(), 10);
        QVERIFY(lines.shownPixelSize() >= testing::stageOf(window).screenSize().height() * 0.05);
        QVERIFY(lines.textBlockHeight() <= lines.height());
        testing::press(window, DrawKey::StartStop);
        QCOMPARE(stage.congratulationLine(), QStringLiteral("恭喜以下 10 位获得 一等奖"));
        QCOMPARE(stage.banner(), QStringLiteral("一等奖 · 已抽出 10 · 剩余 10 名"));
        QCOMPARE(lines.textColour(), QColor(255, 218, 96));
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
