#include "draw/draw_cycle.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "draw/draw_screen.h"
#include "draw/mode_draw.h"
#include "draw/prize_levels.h"
#include "draw/roll_pacer.h"
#include "draw/stop_refused.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {

using platform::MessageKind;
using platform::Notice;

const QString kSystemError = QStringLiteral("系统错误！");
const QString kRecordingFailed = QStringLiteral("写入中奖信息失败，请重新抽奖！");

}  // namespace

DrawCycle::DrawCycle(store::Connection& connection, DrawScreen& screen, RollPacer& pacer, ModeDraw& photos,
                     ModeDraw& texts, PrizeLevels& levels, const store::ProgramValues& values, QObject* parent)
    : QObject(parent),
      connection_(connection),
      screen_(screen),
      pacer_(pacer),
      photos_(photos),
      texts_(texts),
      levels_(levels),
      values_(values),
      countQuery_(&connection),
      blinkClock_(new QTimer(this)) {
    blinkClock_->setObjectName(QStringLiteral("statusBlinkClock"));
    blinkClock_->setInterval(1000);
    connect(blinkClock_, &QTimer::timeout, this, &DrawCycle::blinkStatus);
    connect(&pacer_, &RollPacer::step, this, &DrawCycle::rollStep);
}

bool DrawCycle::textMode() const {
    return values_.drawMode == DrawMode::Texts;
}

ModeDraw& DrawCycle::mode() const {
    return textMode() ? texts_ : photos_;
}

void DrawCycle::setSoundFiles(const QString& rollSound, const QString& resultSound) {
    rollSound_ = rollSound;
    resultSound_ = resultSound;
}

void DrawCycle::setStep(StartStep step) {
    if (step_ != step) {
        step_ = step;
        Q_EMIT startStepChanged(step_);
    }
}

void DrawCycle::handleKey(DrawKey key) {
    if (key == DrawKey::StartStop) {
        if (state_ == State::Armed) {
            startRoll();
        } else if (state_ == State::Rolling) {
            stop();
        }
    } else {
        arm();
    }
}

void DrawCycle::startButtonClicked() {
    switch (step_) {
        case StartStep::Start:
            arm();
            if (state_ == State::Armed && startRoll()) {
                setStep(StartStep::Draw);
            }
            break;
        case StartStep::Draw:
            if (state_ == State::Rolling) {
                stop(true);
            } else {
                setStep(StartStep::Next);  // stopped with Space meanwhile: nothing to record again
            }
            break;
        case StartStep::Next:
            arm();
            setStep(StartStep::Start);
            break;
    }
}

// How many candidates are left; none (and the operator told) when they cannot be counted.
std::optional<qint64> DrawCycle::unwonCount() {
    // Counting a million candidates takes a visible moment; a draw that holds them all knows the number.
    if (const std::optional<qint64> known = mode().knownUnwonCount()) {
        return known;
    }
    const bool text = textMode();
    const store::SqlResult counted = store::openSql(
        text ? store::statements::countUnwonTexts() : store::statements::countUnwonPhotos(), countQuery_);
    if (!counted) {
        screen_.tellAll(counted.notices());
        screen_.tell(text ? Notice::skinned(MessageKind::Warning, kSystemError) : Notice::plain(kSystemError));
        return std::nullopt;
    }
    const qint64 left = countQuery_.asInt(0);
    countQuery_.close();
    return left;
}

void DrawCycle::arm() {
    if (state_ != State::Idle && state_ != State::Congratulating) {
        return;
    }
    const std::optional<qint64> left = unwonCount();
    if (!left) {
        return;
    }
    if (*left == 0) {
        screen_.tell(textMode() ? Notice::skinned(MessageKind::Warning,
                                                  QStringLiteral("没有发现未获奖的人员名单,无法继续抽奖了!"))
                                : Notice::plain(QStringLiteral("没有发现未获奖的抽奖照片，无法继续抽奖了！")));
        return;
    }
    prepareStage();
    if (state_ == State::Congratulating) {
        screen_.endCongratulation();
    }
    mode().arm();
    screen_.showLines({}, {});
    state_ = State::Armed;
    blinkClock_->start();
    screen_.stopSound();
    screen_.setCountEditable(true);
    Q_EMIT stateChanged(state_);
}

void DrawCycle::prepareStage() {
    if (textMode()) {
        screen_.setStatus(QStringLiteral("选择奖级和人数后,按空格键开始抽奖"));
        return;
    }
    screen_.restoreTitleVisibility();
    screen_.setStatus(QStringLiteral("选择奖级后,按空格键开始抽奖"));
    screen_.emptyStage();
    screen_.centreLines();
}

bool DrawCycle::startRoll() {
    if (state_ != State::Armed) {
        return false;
    }
    if (const std::optional<Notice> refusal = levels_.quotaRefusal(request_.level, request_.count)) {
        screen_.tell(*refusal);
        return false;  // stays armed: the operator may change the level or the number
    }
    if (const std::optional<Notice> nobody = mode().drawFor(request_.level)) {
        screen_.tell(*nobody);
        return false;
    }
    if (state_ != State::Armed) {
        return false;  // a box about the database let something else happen meanwhile
    }
    rolling_ = request_;
    screen_.hideTitles();
    state_ = State::Rolling;
    // A set a frame: the stage says how fast the display it stands on shows them.
    pacer_.setRefreshRate(screen_.refreshRate());
    pacer_.start(rolling_.rollIntervalMs);
    screen_.setStatus(QStringLiteral("请按空格键定格中奖者"));
    screen_.setCountEditable(false);
    screen_.setLevelEditable(false);
    screen_.stopSound();
    screen_.startSound(rollSound_, true);
    Q_EMIT stateChanged(state_);
    return true;
}

void DrawCycle::rollStep() {
    if (state_ != State::Rolling) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        mode().roll(rolling_.count);
        screen_.clearRollError();
    } catch (const store::DbError& error) {
        // One bad step must not end the roll; the screen keeps the last good set, which the stop records.
        screen_.showRollError(error.message());
    } catch (const std::exception& error) {
        screen_.showRollError(QString::fromLocal8Bit(error.what()));
    }
    Q_EMIT rollStepDone(clock.nsecsElapsed());
}

void DrawCycle::stop(bool fromButton) {
    if (state_ != State::Rolling) {
        return;
    }
    state_ = State::Stopping;
    pacer_.stop();
    mode().endRoll();
    const bool recorded = recordStop(fromButton);
    if (recorded) {
        Q_EMIT winnersRecorded();
    }
    // A stop before the first roll step has nobody on screen unless a preset came out: no congratulation
    // for nobody.
    const QStringList winners = mode().recordedWinners();
    const bool congratulate = recorded && values_.showWinner && !textMode() && !winners.isEmpty();
    if (!congratulate) {
        state_ = State::Idle;
        return;
    }
    state_ = State::Congratulating;
    screen_.showCongratulation(winners, rolling_.level, [this] { congratulationFinished(); });
    screen_.repaintNow();
}

// The preset step and the recording of the winners on screen. False when the stop was refused or a database
// error ended it: nothing of it was written, the operator is told why and to draw again, and the screen no
// longer shows its candidates as winners. Either way the draw is idle and the controls come back as after a
// stop, so that the next draw is one Enter or one click away.
bool DrawCycle::recordStop(bool fromButton) {
    bool recorded = true;
    try {
        writeStop(rolling_.level);
    } catch (const StopRefused& refused) {
        recorded = false;
        mode().forgetStop();
        screen_.tell(Notice::plain(refused.message()));
    } catch (const std::exception& error) {
        recorded = false;
        mode().forgetStop();
        if (const auto* failed = dynamic_cast<const store::DbError*>(&error)) {
            screen_.tellAll(failed->notices());  // what the failed statement has to say comes first
        }
        screen_.tell(Notice::plain(kRecordingFailed));
    }
    screen_.stopSound();
    if (recorded) {
        screen_.startSound(resultSound_, false);
    }
    screen_.setStatus(recorded ? QStringLiteral("按回车键开始下一次抽奖")
                               : QStringLiteral("没有记录中奖者，按回车键重新抽奖"));
    screen_.repaintNow();
    if (fromButton) {
        setStep(StartStep::Next);
    }
    screen_.setCountEditable(true);
    screen_.setLevelEditable(true);
    return recorded;
}

// Everything a stop writes, in one transaction: the preset row and its person, the winners on screen and the
// stop's journal entry, so that a crash or a failed statement leaves all of it or none. The write lock is taken
// first, so that another program on the event cannot take a candidate between our checks and our writes; the
// level and its quota are checked again after the writes, whatever the screen showed. Throws on any failure or
// refusal; the rollback is automatic.
void DrawCycle::writeStop(const QString& level) {
    store::Transaction transaction(connection_, store::Transaction::Kind::Immediate);
    store::Journal journal(connection_);
    const qint64 pool = journal.poolSize(textMode());
    mode().applyPreset(level);
    mode().record(level);
    levels_.checkStop(level);
    if (!mode().recordedWinners().isEmpty() || mode().presetUsed()) {
        // The stop's number and its journal entry are written outside the candidate tables: taken after the
        // recording, the stamp lets the sampler keep its pool.
        const store::Connection::ChangeStamp before = connection_.changeStamp();
        store::Query order(&connection_);
        store::execSqlOrThrow(textMode() ? store::statements::recordTextDrawOrder(level)
                                         : store::statements::recordPhotoDrawOrder(level),
                              order);
        journal.appendStop(textMode(), level, pool, mode().recordedWinners(), mode().presetUsed());
        mode().journalEntryWritten(before);
    }
    transaction.commit();
}

QStringList DrawCycle::recordedWinners() const {
    return mode().recordedWinners();
}

bool DrawCycle::makeWayForChanges() {
    if (state_ == State::Rolling || state_ == State::Stopping) {
        screen_.tell(Notice::plain(QStringLiteral("正在抽奖，请先按空格键定格本轮抽奖，然后再修改设置或重置。")));
        return false;
    }
    if (state_ == State::Armed) {
        state_ = State::Idle;
        setStep(StartStep::Start);
        screen_.setCountEditable(true);
        screen_.setLevelEditable(true);
        screen_.setStatus(QStringLiteral("按回车键开始抽奖"));
        Q_EMIT stateChanged(state_);
    }
    return true;
}

void DrawCycle::halt() {
    pacer_.stop();
    blinkClock_->stop();
}

void DrawCycle::congratulationFinished() {
    if (state_ == State::Congratulating) {
        state_ = State::Idle;
    }
}

void DrawCycle::blinkStatus() {
    switch (statusColour_) {
        case StatusColour::Red:
            statusColour_ = StatusColour::Yellow;
            break;
        case StatusColour::Yellow:
            statusColour_ = StatusColour::Blue;
            break;
        case StatusColour::Blue:
            statusColour_ = StatusColour::Red;
            break;
    }
    screen_.setStatusColour(statusQColor(statusColour_));
}

}  // namespace draw
