#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "screen_fixture.h"
#include "support/fake_media_player.h"

using draw::DrawCycle;
using draw::DrawKey;
using platform::Messages;
using screen::DrawWindow;
using testing::part;
using testing::ScreenEvent;

namespace {

const QString kRefused = QStringLiteral("正在抽奖，请先按空格键定格本轮抽奖，然后再修改设置或重置。");

// 一等奖 is full (2 of 2 places taken); 二等奖 has no limit and is the one being drawn, three at a time.
struct FullFirstLevel {
    FullFirstLevel() {
        e.event.exec(QStringLiteral("update photo set class='一等奖' where id<=2"));
        window.show();
        // What the program does when the draw window asks for the options: the dialog, then the reload.
        QObject::connect(&window, &DrawWindow::optionsRequested, &window, [this] {
            ++optionsOpened;
            window.reloadAfterOptions();
        });
        part<QComboBox>(window, QStringLiteral("levelBox")).setCurrentIndex(1);
        part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(3);
    }
    qint64 winners(const QString& level) {
        return e.event.scalar(QStringLiteral("select count(*) from photo where class=?"), {level});
    }

    ScreenEvent e{"[prize]\nmode=0\nPhotoNumber=3\nShowWinner=0\n", 10, 2};
    DrawWindow window{e.event.values, e.event.data, e.event.settings};
    int optionsOpened = 0;
};

}  // namespace

// The options and the reset change what a draw depends on (levels, quotas, the pool, the connection): they
// wait while a roll runs, and an armed draw is disarmed before them.
class ChangesDuringDrawTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    void init() { testing::resetScreenTest(); }

    void optionsDuringARollLeaveLevelCountAndQuotaAlone() {
        FullFirstLevel f;
        QVERIFY(testing::armAndRoll(f.window));
        Messages::clearRecorded();

        part<QAction>(f.window, QStringLiteral("optionsAction")).trigger();

        QCOMPARE(f.optionsOpened, 0);
        QCOMPARE(Messages::recordedTexts(), QStringList{kRefused});
        QCOMPARE(testing::sessionOf(f.window).cycle.state(), DrawCycle::State::Rolling);
        QCOMPARE(part<QComboBox>(f.window, QStringLiteral("levelBox")).currentText(), QStringLiteral("二等奖"));
        QVERIFY(!part<QComboBox>(f.window, QStringLiteral("levelBox")).isEnabled());
        QVERIFY(!part<QSpinBox>(f.window, QStringLiteral("perDrawBox")).isEnabled());
        QCOMPARE(part<QSpinBox>(f.window, QStringLiteral("perDrawBox")).value(), 3);

        testing::press(f.window, DrawKey::StartStop);
        QCOMPARE(f.winners(QStringLiteral("二等奖")), 3);
        QCOMPARE(f.winners(QStringLiteral("一等奖")), 2);  // the full level took nobody
        QCOMPARE(testing::sessionOf(f.window).cycle.recordedWinners().size(), 3);
    }

    void resetDuringARollIsRefused() {
        FullFirstLevel f;
        QVERIFY(testing::armAndRoll(f.window));
        Messages::clearRecorded();
        Messages::setNextAnswer(platform::Answer::Yes);
        part<QAction>(f.window, QStringLiteral("resetAction")).trigger();
        QCOMPARE(Messages::recordedTexts(), QStringList{kRefused});
        QCOMPARE(f.winners(QStringLiteral("一等奖")), 2);
        testing::press(f.window, DrawKey::StartStop);
        QCOMPARE(f.winners(QStringLiteral("二等奖")), 3);
    }

    // Opening a package closes this event: refused while the roll runs, asked for once it has stopped.
    void openingAPackageWaitsForTheStop() {
        FullFirstLevel f;
        int asked = 0;
        QObject::connect(&f.window, &DrawWindow::openPackageRequested, &f.window, [&asked] { ++asked; });
        QVERIFY(testing::armAndRoll(f.window));
        Messages::clearRecorded();
        part<QAction>(f.window, QStringLiteral("openPackageAction")).trigger();
        QCOMPARE(asked, 0);
        QCOMPARE(Messages::recordedTexts(), QStringList{kRefused});
        QCOMPARE(testing::sessionOf(f.window).cycle.state(), DrawCycle::State::Rolling);

        testing::press(f.window, DrawKey::StartStop);
        QCOMPARE(f.winners(QStringLiteral("二等奖")), 3);
        part<QAction>(f.window, QStringLiteral("openPackageAction")).trigger();
        QCOMPARE(asked, 1);
    }

    // Armed but not rolling: the options open, and the draw is disarmed, so the next Enter arms on what they
    // left; the first level, full, is refused at Space instead of being drawn over its quota.
    void optionsWhileArmedDisarmAndTheQuotaStillHolds() {
        FullFirstLevel f;
        testing::press(f.window, DrawKey::Next);
        QCOMPARE(testing::sessionOf(f.window).cycle.state(), DrawCycle::State::Armed);
        part<QAction>(f.window, QStringLiteral("optionsAction")).trigger();
        QCOMPARE(f.optionsOpened, 1);
        QCOMPARE(testing::sessionOf(f.window).cycle.state(), DrawCycle::State::Idle);
        QCOMPARE(part<QComboBox>(f.window, QStringLiteral("levelBox")).currentText(), QStringLiteral("一等奖"));
        QVERIFY(part<QSpinBox>(f.window, QStringLiteral("perDrawBox")).isEnabled());

        Messages::clearRecorded();
        testing::press(f.window, DrawKey::Next);
        testing::press(f.window, DrawKey::StartStop);
        QCOMPARE(testing::sessionOf(f.window).cycle.state(), DrawCycle::State::Armed);
        QCOMPARE(Messages::recorded().size(), 1);
        QVERIFY(Messages::recordedTexts().first().startsWith(QStringLiteral("一等奖的已中奖人数已经达到")));
        QCOMPARE(f.winners(QStringLiteral("一等奖")), 2);
    }
};

QTEST_MAIN(ChangesDuringDrawTest)
#include "changes_during_draw_test.moc"
