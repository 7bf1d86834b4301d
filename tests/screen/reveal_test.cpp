/*
 * Checks the congratulation that follows a stop, first through its pure text and colour helpers in
 * data-driven tables, then through whole draw windows driven by the screen fixture. Every window
 * test builds its window after initTestCase has installed the fake media player factory, so the
 * result sound never plays for real. The factory remembers the last player it made, which lets a
 * test end the sound on demand and watch the reveal let the draw go back to Idle. init runs before
 * each test so that boxes answer through their hooks and modal windows return at once.
 */
#include <QAction>
#include <QPointer>
#include <QTest>

#include "platform/media_player.h"
#include "screen/congratulation.h"
#include "screen/draw_window.h"
#include "screen/reveal.h"
#include "screen_fixture.h"
#include "support/fake_media_player.h"
#include "widgets/sound.h"

using draw::DrawCycle;
using draw::DrawKey;
using screen::DrawWindow;
using testing::part;
using testing::ScreenEvent;

namespace {

// Carriage return, the separator congratulationText puts after every line, including the last.
const QChar kCr(13);

// Points at the most recently made fake player. The window owns the player through the unique_ptr
// it was handed, so this is only valid while that window lives.
testing::FakeMediaPlayer* lastPlayer = nullptr;

// Goes through part(), so a missing reveal fails the calling test at its own line instead of
// crashing.
const screen::Reveal& revealOf(const QWidget& window) {
    return part<screen::Reveal>(window, QStringLiteral("reveal"));
}

// The text lines' size as shown, in points of the design screen.
qreal designPoints(const QWidget& window) {
    // Undoes the screen scaling that onScreen applies. For example, 20 points on a 720-pixel-high
    // stage is 20 × 1080 / 720 = 30 design points, so limits can be written as in the settings.
    return testing::linesOf(window).font().pointSizeF() * 1080.0 / testing::stageOf(window).screenSize().height();
}

}  // namespace

// The congratulation on the classic stage: the text lines over the photos, growing while the result sound plays.
class RevealTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The raw pointer is taken before ownership moves out with the return.
        platform::setMediaPlayerFactory([] {
            auto player = std::make_unique<testing::FakeMediaPlayer>();
            lastPlayer = player.get();
            return player;
        });
    }
    void init() { testing::resetScreenTest(); }

    void congratulationText_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("showNames");
        QTest::addColumn<bool>("showLevel");
        QTest::addColumn<QString>("text");
        const QStringList one{QStringLiteral("张三")};
        // Opening, names, then the middle word joined to the level, each ended by \r. Dropping
        // names removes their lines, and dropping the level leaves the middle word alone on its
        // line.
        QTest::newRow("defaults, one winner") << one << true << true << QStringLiteral("恭喜\r张三\r获得一等奖\r");
        QTest::newRow("without names") << one << false << true << QStringLiteral("恭喜\r获得一等奖\r");
        QTest::newRow("without level") << one << true << false << QStringLiteral("恭喜\r张三\r获得\r");
        QTest::newRow("several winners") << QStringList{QStringLiteral("张三"), QStringLiteral("李四")} << true << true
                                         << QStringLiteral("恭喜\r张三\r李四\r获得一等奖\r");
    }

    void congratulationText() {
        QFETCH(QStringList, names);
        QFETCH(bool, showNames);
        QFETCH(bool, showLevel);
        QFETCH(QString, text);
        QCOMPARE(screen::congratulationText(QStringLiteral("恭喜"), names, QStringLiteral("获得"),
                                            QStringLiteral("一等奖"), showNames, showLevel),
                 text);
    }

    // What the banner tells the audience: drawing, what the last stop left, or the level complete — never
    // "剩余 0 名", and after a stop no longer "正在抽取".
    void bannerStates_data() {
        QTest::addColumn<bool>("drawing");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<std::optional<int>>("left");
        QTest::addColumn<QString>("text");
        // The drawn count only appears once drawing is false and something has been drawn. Zero
        // drawn falls back to the "正在抽取" form, as the last row shows.
        QTest::newRow("drawing") << true << 3 << std::optional<int>(2)
                                 << QStringLiteral("正在抽取：一等奖 · 剩余 2 名");
        QTest::newRow("drawing, no limit") << true << 0 << std::optional<int>() << QStringLiteral("正在抽取：一等奖");
        QTest::newRow("drawn") << false << 3 << std::optional<int>(7)
                               << QStringLiteral("一等奖 · 已抽出 3 · 剩余 7 名");
        QTest::newRow("drawn, no limit") << false << 3 << std::optional<int>() << QStringLiteral("一等奖 · 已抽出 3");
        QTest::newRow("complete after the stop")
            << false << 5 << std::optional<int>(0) << QStringLiteral("一等奖 已抽完");
        // A left of zero or below gives "已抽完" whether or not a draw is armed, so the banner never
        // shows "剩余 0 名" or a negative count.
        QTest::newRow("a full level armed") << true << 5 << std::optional<int>(0) << QStringLiteral("一等奖 已抽完");
        QTest::newRow("over its quota") << true << 6 << std::optional<int>(-1) << QStringLiteral("一等奖 已抽完");
        QTest::newRow("nothing drawn yet")
            << false << 0 << std::optional<int>(5) << QStringLiteral("正在抽取：一等奖 · 剩余 5 名");
    }

    void bannerStates() {
        QFETCH(bool, drawing);
        QFETCH(int, drawn);
        QFETCH(std::optional<int>, left);
        QFETCH(QString, text);
        QCOMPARE(screen::bannerText(QStringLiteral("一等奖"), drawing, drawn, left), text);
    }

    void textWinnersLineNamesThem() {
        const QString opening = QStringLiteral("恭喜");
        const QString middle = QStringLiteral("获得");
        // A single winner is named inline. Ten are collapsed into a count instead of being listed.
        QCOMPARE(screen::textWinnersLine(opening, {QStringLiteral("A0001")}, middle, QStringLiteral("二等奖")),
                 QStringLiteral("恭喜 A0001 获得 二等奖"));
        QStringList ten;
        for (int i = 0; i < 10; ++i) {
            ten.append(QString::number(i));
        }
        QCOMPARE(screen::textWinnersLine(opening, ten, middle, QStringLiteral("二等奖")),
                 QStringLiteral("恭喜以下 10 位获得 二等奖"));
    }

    void captionColourCycle() {
        QList<QColor> seen{QColor(255, 0, 0)};
        // Seven steps from red go through the whole cycle and land back on red, so the cycle has
        // seven colours.
        for (int i = 0; i < 7; ++i) {
            seen.append(screen::nextCaptionColour(seen.last()));
        }
        QCOMPARE(seen, (QList<QColor>{QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                                      QColor(128, 0, 0), QColor(128, 128, 0), QColor(0, 0, 128), QColor(255, 0, 0)}));
        QCOMPARE(screen::nextCaptionColour(QColor(1, 2, 3)), QColor(1, 2, 3));
    }

    void congratulationGrowsUntilTheResultSoundEnds() {
        ScreenEvent e;
        // The result sound is what makes the stop hand off to a timed congratulation instead of
        // showing the text at once.
        e.withResultSound("[prize]\nmode=0\nPhotoNumber=1\nFontSize=30\nFontColor=16711680\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const DrawCycle& cycle = testing::sessionOf(window).cycle;
        QVERIFY(testing::armAndRoll(window));
        const QString name = testing::sessionOf(window).photos.photoRoll().shown().names.join(kCr);  // at the press
        testing::press(window, DrawKey::StartStop);
        // The stop returns at once; the text grows on the window's timer while the result sound plays.
        QVERIFY(revealOf(window).congratulating());
        QCOMPARE(cycle.state(), DrawCycle::State::Congratulating);
        // Waits for the window's timer to have grown the text past a few points; the stop itself
        // returns before any growth.
        QTRY_VERIFY(designPoints(window) > 3);
        const qreal sizeDuring = designPoints(window);
        const QColor colourDuring = testing::linesOf(window).textColour();
        // While it grows, the text never passes the configured FontSize of 30.
        QVERIFY(sizeDuring <= 30);
        QVERIFY(screen::nextCaptionColour(colourDuring) != colourDuring);  // one of the cycle's colours
        // Ending the sound ends the reveal at once: no waiting follows before the checks below.
        lastPlayer->reachEnd();
        QVERIFY(!revealOf(window).congratulating());
        QCOMPARE(cycle.state(), DrawCycle::State::Idle);
        const screen::BigLabel& lines = testing::linesOf(window);
        // The final size is FontSize scaled to the screen, and the final colour is the cycle's
        // blue.
        QCOMPARE(lines.font().pointSizeF(), testing::onScreen(window, 30));
        QCOMPARE(lines.textColour(), QColor(0, 0, 255));
        QCOMPARE(lines.rawText(), QStringLiteral("恭喜\r") + name + QStringLiteral("\r获得一等奖\r"));
        QCOMPARE(lines.verticalAlignment(), Qt::AlignBottom);
    }

    void withoutAResultSoundTheTextComesAtOnce() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=1\nFontSize=44\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        // Without a result sound the stop goes straight to Idle with the text already at its
        // configured size.
        QVERIFY(testing::drawOnce(window));
        QVERIFY(!revealOf(window).congratulating());
        QCOMPARE(testing::sessionOf(window).cycle.state(), DrawCycle::State::Idle);
        QCOMPARE(testing::linesOf(window).font().pointSizeF(), testing::onScreen(window, 44));
        QVERIFY(testing::linesOf(window).rawText().startsWith(QStringLiteral("恭喜\r")));
    }

    void manyWinnersShrinkTheTextToFit() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=6\nFontSize=200\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(testing::drawOnce(window));
        const screen::BigLabel& lines = testing::linesOf(window);
        // Six winners give eight \r-ended lines: the opening, six names and the middle line with
        // the level.
        QCOMPARE(lines.rawText().count(kCr), 8);
        const int size = lines.font().pointSize();
        QVERIFY(size > 5 && size < 200);
        // The shrunken size is what fitting the configured 200 yields, and it stays readable above
        // 5.
        QCOMPARE(lines.fittingPointSize(200), size);
    }

    void enterDuringTheCongratulationArmsTheNextDraw() {
        ScreenEvent e;
        e.withResultSound("[prize]\nmode=0\nPhotoNumber=1\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(testing::drawOnce(window));
        QVERIFY(revealOf(window).congratulating());
        // Pressing Next cuts the congratulation short: sound stopped, lines cleared, and the font
        // back to 60 design points, since this ini sets no FontSize.
        testing::press(window, DrawKey::Next);
        QVERIFY(!revealOf(window).congratulating());
        QCOMPARE(testing::sessionOf(window).cycle.state(), DrawCycle::State::Armed);
        QVERIFY(part<widgets::Sound>(window).stopped());
        QVERIFY(testing::linesOf(window).rawText().isEmpty());
        QCOMPARE(testing::linesOf(window).font().pointSizeF(), testing::onScreen(window, 60));
        // Only the one winner of the finished draw is classed; arming the next draw records
        // nobody.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class is not null")), 1);
    }

    void closingDuringTheCongratulationIsSafe() {
        ScreenEvent e;
        e.withResultSound("[prize]\nmode=0\nPhotoNumber=1\n");
        QPointer<DrawWindow> window = new DrawWindow(e.event.values, e.event.data, e.event.settings);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(testing::drawOnce(*window));
        QVERIFY(revealOf(*window).congratulating());
        // Its clock belongs to the window, so nothing of it can outlive the window.
        QVERIFY(window->findChild<screen::CongratulationAnimation*>());
        part<QAction>(*window, QStringLiteral("exitAction")).trigger();
        // The close itself ends the congratulation, before the window goes: neither its clock nor the sound's end
        // may reach the deleted stage, and the draw is not left waiting for it.
        QVERIFY(!window->isVisible());
        QVERIFY(!revealOf(*window).congratulating());
        QVERIFY(part<widgets::Sound>(*window).stopped());
        QCOMPARE(testing::sessionOf(*window).cycle.state(), DrawCycle::State::Idle);
        // Flushes the deleteLater that WA_DeleteOnClose queued on close, so deletion happens here
        // and not at some later event loop turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(window.isNull());
        // Three animation passes give any timer that survived a chance to fire against the freed
        // window.
        QTest::qWait(3 * screen::CongratulationAnimation::kPassMs);  // no pass may touch the deleted window
    }
};

// Needs a full QApplication because every window test shows widgets.
QTEST_MAIN(RevealTest)
#include "reveal_test.moc"
