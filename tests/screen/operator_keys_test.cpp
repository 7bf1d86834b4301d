#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "screen/key_help_overlay.h"
#include "screen/operator_strip.h"
#include "screen_fixture.h"
#include "support/fake_media_player.h"

using draw::DrawCycle;
using platform::Messages;
using screen::DrawWindow;
using testing::part;
using testing::ScreenEvent;

namespace {

// The first level has one place; two photos a draw ask for one too many.
const QString kTooMany = QStringLiteral(
    "一等奖的已中奖人数为：0，设定的最大中奖人数为：1，当前准备抽奖人数为：2，超过了最大中奖人数，请修改当前抽奖人数为"
    "：1！");

struct ShownWindow {
    explicit ShownWindow(const QByteArray& ini, int firstPlaces = 0)
        : e(ini, 6, firstPlaces), window(e.event.values, e.event.data, e.event.settings) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void goFullScreen() {
        part<QAction>(window, QStringLiteral("fullScreenAction")).trigger();
        QVERIFY(window.isFullScreen());
    }
    const DrawCycle& cycle() const { return testing::sessionOf(window).cycle; }
    screen::OperatorStrip& strip() { return part<screen::OperatorStrip>(window, QStringLiteral("operatorStrip")); }
    QPushButton& start() { return part<QPushButton>(window, QStringLiteral("startButton")); }

    ScreenEvent e;
    DrawWindow window;
};

}  // namespace

class OperatorKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    void init() { testing::resetScreenTest(); }
    void cleanup() { Messages::clearRecorded(); }

    // In full screen the quota refusal keeps its words and its rule but waits on the strip at the bottom of
    // the stage, not in a box over it; the operator lowers the count from the keyboard, answers with Esc
    // (still in full screen) and starts. In toolbar mode it stays a box.
    void refusalWaitsOnTheStripInFullScreen() {
        ShownWindow w("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n", 1);
        w.goFullScreen();
        QTest::keyClick(&w.window, Qt::Key_Return);
        QTest::keyClick(&w.window, Qt::Key_Space);
        QCOMPARE(w.cycle().state(), DrawCycle::State::Armed);
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(w.strip().text(), kTooMany);
        const QRect plate = w.strip().geometry();
        const QWidget& stage = testing::stageOf(w.window);
        QVERIFY(plate.bottom() < stage.height() && plate.top() > stage.height() * 3 / 4);
        QVERIFY(plate.width() < stage.width());

        QTest::keyClick(&w.window, Qt::Key_Left);
        QCOMPARE(part<QSpinBox>(w.window, QStringLiteral("perDrawBox")).value(), 1);
        QCOMPARE(w.strip().text(), kTooMany + QStringLiteral("\n一等奖 · 每次 1 人"));
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QVERIFY(w.window.isFullScreen());
        QVERIFY(w.strip().text().isEmpty());
        QTest::keyClick(&w.window, Qt::Key_Space);
        QCOMPARE(w.cycle().state(), DrawCycle::State::Rolling);
        testing::sessionOf(w.window).cycle.halt();

        ShownWindow toolbar("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n", 1);
        QTest::mouseClick(&toolbar.start(), Qt::LeftButton);
        QCOMPARE(Messages::recordedTexts(), QStringList{kTooMany});
        QVERIFY(toolbar.strip().text().isEmpty());
    }

    // A refusal shown while the operator answers nothing keeps Enter from arming anew, and a started roll
    // takes it away by itself.
    void theNextRollClearsTheStrip() {
        ShownWindow w("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n", 1);
        w.goFullScreen();
        QTest::keyClick(&w.window, Qt::Key_Return);
        QTest::keyClick(&w.window, Qt::Key_Space);
        QVERIFY(!w.strip().text().isEmpty());
        QTest::keyClick(&w.window, Qt::Key_Minus);
        QTest::keyClick(&w.window, Qt::Key_Space);
        QCOMPARE(w.cycle().state(), DrawCycle::State::Rolling);
        QVERIFY(w.strip().text().isEmpty());
        QTest::keyClick(&w.window, Qt::Key_Return);  // nothing waits: Enter is the draw's again (and does nothing)
        QCOMPARE(w.cycle().state(), DrawCycle::State::Rolling);
        testing::sessionOf(w.window).cycle.halt();
    }

    // Esc during a roll leaves full screen with the roll still running; the start button now reads "抽奖" and
    // a click or Space on it stops the roll and records the set on screen.
    void escapeDuringARollHandsItToTheStartButton_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("a click") << true;
        QTest::newRow("Space") << false;
    }

    void escapeDuringARollHandsItToTheStartButton() {
        QFETCH(bool, click);
        ShownWindow w("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n");
        part<QSlider>(w.window, QStringLiteral("speedSlider")).setValue(draw::kSlowestRollMs);  // a step a second
        w.goFullScreen();
        QTest::keyClick(&w.window, Qt::Key_Return);
        QTest::keyClick(&w.window, Qt::Key_Space);
        testing::sessionOf(w.window).pacer.stepNow();
        QTRY_COMPARE(testing::namesOnScreen(w.window).size(), 2);
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QVERIFY(!w.window.isFullScreen());
        QCOMPARE(w.cycle().state(), DrawCycle::State::Rolling);
        QCOMPARE(w.start().text(), QStringLiteral("抽奖&D"));
        QCOMPARE(w.window.focusWidget(), &w.start());
        const QStringList shown = testing::namesOnScreen(w.window);
        if (click) {
            QTest::mouseClick(&w.start(), Qt::LeftButton);
        } else {
            QTest::keyClick(&w.start(), Qt::Key_Space);
        }
        QCOMPARE(w.cycle().state(), DrawCycle::State::Idle);
        QCOMPARE(w.start().text(), QStringLiteral("进入下一轮&C"));
        QCOMPARE(w.e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 2);
        QCOMPARE(testing::namesOnScreen(w.window), w.cycle().recordedWinners());
        QCOMPARE(w.cycle().recordedWinners(), shown);
    }

    // A roll started and stopped from the keys leaves no stale "抽奖" on the button: back in toolbar mode a
    // click starts the next draw as the button says.
    void theButtonTellsTheStepAfterKeys() {
        ShownWindow w("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n");
        w.goFullScreen();
        QTest::keyClick(&w.window, Qt::Key_Return);
        QTest::keyClick(&w.window, Qt::Key_Space);
        QTest::keyClick(&w.window, Qt::Key_Escape);
        w.goFullScreen();
        QTest::keyClick(&w.window, Qt::Key_Space);  // stopped in full screen
        QCOMPARE(w.cycle().state(), DrawCycle::State::Idle);
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QCOMPARE(w.start().text(), QStringLiteral("开始&S"));
    }

    // F1 (or "?" in full screen) shows the keys; Enter or Esc closes the plate without arming or leaving.
    void keyHelpOpensAndCloses() {
        ShownWindow w("[prize]\nmode=0\nPhotoNumber=2\n");
        auto& help = part<screen::KeyHelpOverlay>(w.window, QStringLiteral("keyHelp"));
        QTest::keyClick(&w.window, Qt::Key_F1);
        QVERIFY(help.isVisible());
        QTest::keyClick(&w.window, Qt::Key_F1);
        QVERIFY(!help.isVisible());
        w.goFullScreen();
        QTest::keyClick(&w.window, Qt::Key_Question);
        QVERIFY(help.isVisible());
        const QWidget& stage = testing::stageOf(w.window);
        QVERIFY(stage.rect().contains(help.geometry()));
        QTest::keyClick(&w.window, Qt::Key_Return);
        QVERIFY(!help.isVisible());
        QCOMPARE(w.cycle().state(), DrawCycle::State::Idle);
        QTest::keyClick(&w.window, Qt::Key_F1);
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
        QVERIFY(w.window.isFullScreen());
    }

    // The options dialog hands the keyboard back to whatever it likes; after it Enter acts on the start button.
    void enterActsOnTheStartButtonAfterTheOptions() {
        ShownWindow w("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n");
        part<QComboBox>(w.window, QStringLiteral("levelBox")).setFocus();
        w.window.reloadAfterOptions();
        QCOMPARE(w.window.focusWidget(), &w.start());
    }
};

QTEST_MAIN(OperatorKeysTest)
#include "operator_keys_test.moc"
