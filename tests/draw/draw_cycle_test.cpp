/*
 * Tests the draw cycle, the state machine that turns Enter, Space, the start button and roll steps
 * into arming, rolling, stopping and congratulating. Each test builds a Rig: a temporary event
 * with photo candidates and one prize level, a fake screen that records what it is told to show, a
 * pacer stepped by hand, a real photo draw and a counting text draw, all handed to the cycle. A
 * test plays a string of inputs, then checks the cycle's state and start-button step, the winners
 * written to the photo table, the screen's fields and sounds, and the message boxes recorded. init
 * resets the dialog support before each test function.
 */
#include <QDir>
#include <QTest>
#include <QTimer>

#include "draw/draw_cycle.h"
#include "draw/mode_draw.h"
#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/roll_pacer.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"
#include "support/temp_event.h"

using draw::DrawCycle;
using platform::Messages;
using State = DrawCycle::State;
using draw::StartStep;

namespace {

// A text draw that only counts what the cycle asks of it.
class CountingDraw : public draw::ModeDraw {
public:
    // Only counts calls and loads no pool, so the cycle's text branch can be checked without real
    // text candidates.
    void arm() override { ++arms; }
    // Records the count asked for at each step; "ESTTS" with a count of 7 gives {7, 7}, one entry
    // per T, so the start itself adds none.
    void roll(int perDraw) override { rolls.append(perDraw); }
    void applyPreset(const QString& level) override {
        // Throwing a database error here lets a test fail the stop at its preset stage, before
        // anything is recorded.
        if (failPreset) {
            throw store::DbError(QStringLiteral("no such table: zb1"));
        }
        // Appended only when no exception is thrown, so the list shows which stops got past the
        // preset stage.
        presets.append(level);
    }
    void record(const QString& level) override { records.append(level); }

    int arms = 0;
    QList<int> rolls;
    QStringList presets;
    QStringList records;
    bool failPreset = false;
};

// A photo event with a few candidates, the photo draw and the cycle over a fake screen.
struct Rig {
    // Rig(0) leaves the pool empty for the no-candidates test; stateTable uses 8 so that repeated
    // draws keep finding unwon photos.
    explicit Rig(int photoCount = 4) {
        // The p directory must exist before the photo files are written into it.
        QDir().mkpath(event.file(QStringLiteral("p")));
        for (int i = 0; i < photoCount; ++i) {
            const QString file = event.file(QStringLiteral("p/%1.jpg").arg(i));
            // Hues 40 degrees apart give each photo its own colour, up to 0 to 280 for eight
            // photos.
            testing::writePhoto(file, QColor::fromHsv(i * 40, 200, 200));
            event.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                       {QStringLiteral("人%1").arg(i), file});
        }
        // The level's amount starts at 0; quotaRefusalStaysArmed sets it to 2 to get a refusal.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)"));
        ask(1);
        // These paths come back in the fake screen's sound log, as "start /roll.mp3 loop" and
        // "start /result.wav once".
        cycle.setSoundFiles(QStringLiteral("/roll.mp3"), QStringLiteral("/result.wav"));
    }

    // What the operator chose in the bar: one winner a stop at the first level by default.
    void ask(int count, int intervalMs = draw::kFastestRollMs) {
        // Sets the level, the number of winners per stop and the roll interval, which defaults to
        // the fastest the pacer allows.
        cycle.setRequest({QStringLiteral("一等奖"), count, intervalMs});
    }

    int winners() {
        // Counts every photo with a class, at any level; a text draw never writes here, so text
        // tests see 0.
        return static_cast<int>(event.scalar(QStringLiteral("select count(*) from photo where class is not null")));
    }

    // E Enter, S Space, B the start button, T a roll step.
    void play(const QString& inputs) {
        // Characters not in the key list are ignored, and an empty string plays nothing.
        for (QChar input : inputs) {
            switch (input.unicode()) {
                case 'E':
                    cycle.handleKey(draw::DrawKey::Next);
                    break;
                case 'S':
                    cycle.handleKey(draw::DrawKey::StartStop);
                    break;
                case 'B':
                    cycle.startButtonClicked();
                    break;
                case 'T':
                    // Runs one roll step at once instead of waiting for the pacer's timer.
                    pacer.stepNow();
                    break;
                default:
                    break;
            }
        }
    }

    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    draw::RollPacer pacer;
    draw::PhotoDraw photos{event.data.connection, screen, pacer};
    CountingDraw texts;
    draw::PrizeLevels levels{event.data.connection, screen, event.values};
    // Members are built in declaration order, so event comes first for the connection the others
    // use, and cycle comes last because it holds references to all of them.
    DrawCycle cycle{event.data.connection, screen, pacer, photos, texts, levels, event.values};
};

}  // namespace

class DrawCycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void stateTable_data() {
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("winners");

        // Kept as ints because the data columns are int; the test function casts the real values
        // back to int to compare.
        const int idle = int(State::Idle), armed = int(State::Armed), rolling = int(State::Rolling);
        const int start = int(StartStep::Start), drawing = int(StartStep::Draw), next = int(StartStep::Next);
        QTest::newRow("start state") << QStringLiteral("") << idle << start << 0;
        QTest::newRow("space before enter does nothing") << QStringLiteral("S") << idle << start << 0;
        QTest::newRow("enter arms") << QStringLiteral("E") << armed << start << 0;
        QTest::newRow("enter twice arms once") << QStringLiteral("EE") << armed << start << 0;
        QTest::newRow("space starts") << QStringLiteral("ES") << rolling << start << 0;
        QTest::newRow("enter while rolling does nothing") << QStringLiteral("ESTE") << rolling << start << 0;
        // E arms, S starts rolling, T shows one set, S stops and records that set: one winner.
        QTest::newRow("space stops and records the shown") << QStringLiteral("ESTS") << idle << start << 1;
        // With no step taken nothing has been shown yet, so the stop records nobody.
        QTest::newRow("stop before any step records nothing") << QStringLiteral("ESS") << idle << start << 0;
        QTest::newRow("space after a stop does nothing") << QStringLiteral("ESTSSS") << idle << start << 1;
        QTest::newRow("step after the stop does nothing") << QStringLiteral("ESTST") << idle << start << 1;
        QTest::newRow("two draws with keys") << QStringLiteral("ESTSESTS") << idle << start << 2;
        // One click from Start arms and starts together; the button then stands at Draw, stops at
        // the next click (to Next), arms at the one after (to Start) and starts again at the
        // third.
        QTest::newRow("button arms and starts") << QStringLiteral("B") << rolling << drawing << 0;
        QTest::newRow("button stops") << QStringLiteral("BTB") << idle << next << 1;
        QTest::newRow("button next draw arms") << QStringLiteral("BTBB") << armed << start << 1;
        QTest::newRow("button third click starts") << QStringLiteral("BTBBB") << rolling << drawing << 1;
        // Space stopped the roll while the button still stood at Draw; the button's click while
        // idle only moves it to Next and records nothing more.
        QTest::newRow("button after a stop with space only moves on") << QStringLiteral("BTSB") << idle << next << 1;
        // After that, B arms, B starts, T shows a set and B stops it: the second winner.
        QTest::newRow("then next draw and start") << QStringLiteral("BTSBBBTB") << idle << next << 2;
        // Keys armed already, so the button at Start only starts, without arming a second time.
        QTest::newRow("start after keys arming arms no twice") << QStringLiteral("EB") << rolling << drawing << 0;
        // However the keys and button are mixed, only the two stops that followed a roll step
        // record winners.
        QTest::newRow("mashing never records twice") << QStringLiteral("ESTSSSBBSSEEBTBTSSSBE") << armed << next << 2;
    }

    void stateTable() {
        QFETCH(QString, inputs);
        QFETCH(int, state);
        QFETCH(int, step);
        QFETCH(int, winners);
        Rig rig(8);
        rig.play(inputs);
        QCOMPARE(int(rig.cycle.state()), state);
        QCOMPARE(int(rig.cycle.startStep()), step);
        QCOMPARE(rig.winners(), winners);
        // The pacer runs exactly while the cycle is rolling and nowhere else.
        QCOMPARE(rig.pacer.isRunning(), state == int(State::Rolling));
        // No row of the table, valid input or not, shows a message box.
        QVERIFY(Messages::recorded().isEmpty());
    }

    void armingPreparesTheScreen() {
        Rig rig;
        // Leftovers from an earlier draw, with count editing locked, so arming visibly clears and
        // unlocks them.
        rig.screen.names = QStringList{QStringLiteral("旧")};
        rig.screen.lines = QStringList{QStringLiteral("恭喜")};
        rig.screen.countEditable = false;
        rig.play(QStringLiteral("E"));
        QCOMPARE(rig.screen.status, QStringLiteral("选择奖级后,按空格键开始抽奖"));
        QCOMPARE(rig.screen.titlesRestored, 1);
        QCOMPARE(rig.screen.names, QStringList());
        QCOMPARE(rig.screen.lines, QStringList());
        QCOMPARE(rig.screen.centred, 1);
        QVERIFY(rig.screen.countEditable);
        QCOMPARE(rig.screen.sounds, QStringList{QStringLiteral("stop")});
        // The blink timer is found by its object name and must be running once the draw is armed.
        auto* blink = rig.cycle.findChild<QTimer*>(QStringLiteral("statusBlinkClock"));
        QVERIFY(blink && blink->isActive());
    }

    void aRollAndItsStop() {
        Rig rig;
        rig.ask(2, 250);
        rig.play(QStringLiteral("ES"));
        QVERIFY(rig.screen.titlesHidden);
        QCOMPARE(rig.pacer.interval(), 250);
        rig.ask(2, 900);  // the slider counts from the next start on
        rig.play(QStringLiteral("T"));
        // The interval is fixed at the start: asking 900 while rolling leaves both the pacer and
        // the stored request at 250.
        QCOMPARE(rig.pacer.interval(), 250);
        QCOMPARE(rig.cycle.rollRequest().rollIntervalMs, 250);
        QCOMPARE(rig.screen.status, QStringLiteral("请按空格键定格中奖者"));
        QVERIFY(!rig.screen.countEditable);
        QVERIFY(!rig.screen.levelEditable);
        rig.play(QStringLiteral("S"));
        // The stop shows its set at full quality and congratulates the people in it.
        const QStringList shown = rig.screen.names;
        QCOMPARE(shown.size(), 2);
        QCOMPARE(rig.screen.congratulated, shown);
        QCOMPARE(rig.screen.congratulatedLevel, QStringLiteral("一等奖"));
        // One stop at arming, then a stop and the looping roll sound at start, then a stop and the
        // one-shot result sound at the stop.
        QCOMPARE(rig.screen.sounds,
                 (QStringList{QStringLiteral("stop"), QStringLiteral("stop"), QStringLiteral("start /roll.mp3 loop"),
                              QStringLiteral("stop"), QStringLiteral("start /result.wav once")}));
        QCOMPARE(rig.screen.status, QStringLiteral("按回车键开始下一次抽奖"));
        QCOMPARE(rig.screen.congratulations, 1);
        QVERIFY(rig.screen.countEditable);
        QVERIFY(rig.screen.levelEditable);
        // Both names shown at the stop match photo rows now holding the level.
        QCOMPARE(rig.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖' and xm in (?,?)"),
                                  {shown.at(0), shown.at(1)}),
                 2);
    }

    void noCongratulationWhenSwitchedOffInTextModeOrForNobody() {
        Rig rig;
        // With winners switched off, a photo stop records but shows no congratulation.
        rig.event.values.showWinner = false;
        rig.play(QStringLiteral("ESTS"));
        QCOMPARE(rig.screen.congratulations, 0);

        // A stop before the first roll step records nobody, and nobody is congratulated.
        Rig early;
        early.play(QStringLiteral("ESS"));
        QCOMPARE(early.screen.status, QStringLiteral("按回车键开始下一次抽奖"));
        QCOMPARE(early.screen.congratulations, 0);
        QCOMPARE(early.cycle.state(), State::Idle);

        Rig text;
        text.event.exec(QStringLiteral("insert into wz(wz) values('A001')"));
        text.event.values.drawMode = store::DrawMode::Texts;
        text.ask(7);
        // E arms once, the two T steps roll 7 each, and the stop applies the preset and records
        // one level, all on the counting draw.
        text.play(QStringLiteral("ESTTS"));
        QCOMPARE(text.screen.status, QStringLiteral("按回车键开始下一次抽奖"));
        QCOMPARE(text.texts.arms, 1);
        QCOMPARE(text.texts.rolls, (QList<int>{7, 7}));
        QCOMPARE(text.texts.presets, QStringList{QStringLiteral("一等奖")});
        QCOMPARE(text.texts.records, QStringList{QStringLiteral("一等奖")});
        QCOMPARE(text.screen.congratulations, 0);
        QCOMPARE(text.screen.titlesRestored, 0);  // text draws leave the titles alone at arming
        // The text draw is a counter here, so the photo table gets no winner.
        QCOMPARE(text.winners(), 0);
    }

    void noCandidatesLeft_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        // Photo mode shows its message in a plain box, text mode in a skinned one, as the style
        // column checks.
        QTest::newRow("photos") << 0 << QStringLiteral("没有发现未获奖的抽奖照片，无法继续抽奖了！")
                                << int(platform::BoxStyle::Plain);
        QTest::newRow("texts") << 1 << QStringLiteral("没有发现未获奖的人员名单,无法继续抽奖了!")
                               << int(platform::BoxStyle::Skinned);
    }

    void noCandidatesLeft() {
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(int, style);
        Rig rig(0);
        rig.event.values.drawMode = store::drawModeFromStored(mode);
        // E fails to arm and shows the message, S does nothing while idle, and B tries to arm
        // again and shows it a second time.
        rig.play(QStringLiteral("ESB"));
        QCOMPARE(rig.cycle.state(), State::Idle);
        QCOMPARE(rig.cycle.startStep(), StartStep::Start);
        QCOMPARE(Messages::recordedTexts(), (QStringList{message, message}));
        QCOMPARE(int(Messages::recorded().first().style), style);
    }

    void failedCountIsASystemError() {
        Rig rig;
        // Without the photo table the candidate count fails at arming; the failed statement gives
        // two boxes, as in photoPresetTablesMissingEndTheStop, then the cycle adds its own.
        rig.event.exec(QStringLiteral("drop table photo"));
        rig.play(QStringLiteral("E"));
        QCOMPARE(rig.cycle.state(), State::Idle);
        QCOMPARE(Messages::recordedTexts().size(), 3);
        QCOMPARE(Messages::recordedTexts().last(), QStringLiteral("系统错误！"));
    }

    void quotaRefusalStaysArmed() {
        Rig rig;
        // With 2 places and 3 asked, the start is refused but the draw stays armed; the click and
        // the later Space each show one box and start no sound.
        rig.event.exec(QStringLiteral("update jxmc set amount=2"));
        rig.ask(3);
        rig.play(QStringLiteral("B"));
        QCOMPARE(rig.cycle.state(), State::Armed);
        QCOMPARE(rig.cycle.startStep(), StartStep::Start);
        rig.play(QStringLiteral("S"));
        QCOMPARE(rig.cycle.state(), State::Armed);
        QCOMPARE(Messages::recorded().size(), 2);
        QVERIFY(Messages::recordedTexts().first().endsWith(QStringLiteral("请修改当前抽奖人数为：2！")));
        QVERIFY(rig.screen.sounds.filter(QStringLiteral("start")).isEmpty());
        // Asking for exactly the free places lets the next Space start the roll.
        rig.ask(2);
        rig.play(QStringLiteral("S"));
        QCOMPARE(rig.cycle.state(), State::Rolling);
    }

    void anErrorInsideTheStopLeavesItIdle() {
        Rig rig;
        rig.event.values.drawMode = store::DrawMode::Texts;
        rig.event.exec(QStringLiteral("insert into wz(wz) values('A001')"));
        // The stop now fails at the preset, so nothing is recorded and no result sound plays.
        rig.texts.failPreset = true;
        rig.play(QStringLiteral("ESTS"));
        QCOMPARE(rig.cycle.state(), State::Idle);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("写入中奖信息失败，请重新抽奖！")});
        QVERIFY(rig.texts.records.isEmpty());
        QVERIFY(rig.screen.sounds.filter(QStringLiteral("result")).isEmpty());
        // The controls come back as after a stop: the operator may change the level and draw again at once.
        QVERIFY(rig.screen.countEditable);
        QVERIFY(rig.screen.levelEditable);
        QCOMPARE(rig.screen.status, QStringLiteral("没有记录中奖者，按回车键重新抽奖"));
        rig.texts.failPreset = false;
        rig.play(QStringLiteral("ESTS"));
        QCOMPARE(rig.texts.records.size(), 1);
    }

    void photoPresetTablesMissingEndTheStop() {
        Rig rig;
        // Dropping the photo preset table makes the stop's preset query fail before any winner is
        // written.
        rig.event.exec(QStringLiteral("drop table zb"));
        rig.play(QStringLiteral("ESTS"));
        QCOMPARE(rig.cycle.state(), State::Idle);
        QCOMPARE(rig.winners(), 0);
        // The failed statement's two boxes, then the stop's own message.
        const QStringList shown = Messages::recordedTexts();
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown.at(0).contains(QStringLiteral("no such table: zb")) &&
                shown.at(0).endsWith(QStringLiteral("\r\n错误")));
        QVERIFY(shown.at(1).startsWith(QStringLiteral("select ")));
        QCOMPARE(shown.at(2), QStringLiteral("写入中奖信息失败，请重新抽奖！"));
        QCOMPARE(rig.screen.congratulations, 0);
    }

    void keysDuringTheCongratulation() {
        Rig rig(8);
        // The fake screen stays in its congratulation until finishCongratulation is called, so
        // keys can be sent meanwhile.
        rig.screen.holdCongratulation = true;
        rig.play(QStringLiteral("ESTS"));
        QCOMPARE(rig.screen.congratulations, 1);
        QCOMPARE(rig.cycle.state(), State::Congratulating);
        // Space does nothing until the next draw is armed; Enter ends the congratulation and arms.
        rig.play(QStringLiteral("S"));
        QCOMPARE(rig.cycle.state(), State::Congratulating);
        rig.play(QStringLiteral("E"));
        QCOMPARE(rig.screen.congratulationsEnded, 1);
        QCOMPARE(rig.cycle.state(), State::Armed);
        rig.play(QStringLiteral("S"));
        QCOMPARE(rig.cycle.state(), State::Rolling);
        QVERIFY(!rig.screen.countEditable);
        // The first stop's winner was recorded before the congratulation; the new roll adds none
        // until it stops.
        QCOMPARE(rig.winners(), 1);
        rig.play(QStringLiteral("TS"));
        QCOMPARE(rig.winners(), 2);

        // A congratulation that ends by itself leaves the draw idle.
        rig.screen.finishCongratulation();
        QCOMPARE(rig.cycle.state(), State::Idle);
        rig.play(QStringLiteral("S"));
        QCOMPARE(rig.cycle.state(), State::Idle);
    }

    void statusLineBlinks() {
        Rig rig;
        // The blink starts at red and runs yellow, blue, red, then yellow again: a cycle of three.
        QCOMPARE(rig.cycle.statusColour(), draw::StatusColour::Red);
        QList<QColor> seen;
        for (int i = 0; i < 4; ++i) {
            rig.cycle.blinkStatus();
            seen.append(rig.screen.statusColour);
        }
        QCOMPARE(seen, (QList<QColor>{Qt::yellow, Qt::blue, Qt::red, Qt::yellow}));
    }

    void rollsRunOnTheTimer() {
        Rig rig;
        int steps = 0;
        connect(&rig.cycle, &DrawCycle::rollStepDone, this, [&steps] { ++steps; });
        rig.play(QStringLiteral("ES"));
        // Here the real timer drives the steps at the fastest interval; up to two seconds are
        // allowed for three of them.
        QTRY_VERIFY_WITH_TIMEOUT(steps >= 3, 2000);
        rig.play(QStringLiteral("S"));
        const int atStop = steps;
        // No step arrives in the 50 ms after the stop, so the timer was stopped with the roll.
        QTest::qWait(50);
        QCOMPARE(steps, atStop);
    }

    void aLateRollSkipsToTheStepDueNow() {
        Rig rig;
        QList<qint64> numbers;
        connect(&rig.cycle, &DrawCycle::rollStepDone, this, [&] { numbers.append(rig.pacer.stepNumber()); });
        rig.play(QStringLiteral("ES"));
        // qSleep blocks the event loop, so no step runs while the steps fall due.
        QTest::qSleep(55);  // the interface thread was busy: five steps fell due meanwhile
        QTRY_VERIFY(numbers.size() >= 3);
        rig.play(QStringLiteral("S"));
        QVERIFY(numbers.first() >= 5);  // one step for all of them, not five in a row
        for (qsizetype i = 1; i < numbers.size(); ++i) {
            QVERIFY(numbers.at(i) > numbers.at(i - 1));
        }
    }
};

QTEST_GUILESS_MAIN(DrawCycleTest)
#include "draw_cycle_test.moc"
