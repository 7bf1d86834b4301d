#include "draw/draw_cycle.h"

#include <QElapsedTimer>
#include <algorithm>
#include <exception>

#include "draw/draw_screen.h"
#include "draw/mode_draw.h"
#include "draw/prize_levels.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {

using platform::Messages;

const QString kSystemError = QStringLiteral("系统错误！");
const QString kRecordingFailed = QStringLiteral("写入中奖信息失败，请重新抽奖！");
constexpr qint64 kMillisecond = 1000 * 1000;

}  // namespace

DrawCycle::DrawCycle(store::Connection& connection, DrawScreen& screen, ModeDraw& photos, ModeDraw& texts,
                     PrizeLevels& levels, const store::ProgramValues& values, QObject* parent)
    : QObject(parent),
      connection_(connection),
      screen_(screen),
      photos_(photos),
      texts_(texts),
      levels_(levels),
      values_(values),
      countQuery_(&connection) {
    rollTimer.setObjectName(QStringLiteral("rollTimer"));
    rollTimer.setSingleShot(true);
    rollTimer.setTimerType(Qt::PreciseTimer);  // at 10 ms a coarse timer would lose a tenth of the pace
    blinkTimer.setObjectName(QStringLiteral("blinkTimer"));
    blinkTimer.setInterval(1000);
    connect(&rollTimer, &QTimer::timeout, this, &DrawCycle::rollTimerFired);
    pace_.start();
    connect(&blinkTimer, &QTimer::timeout, this, &DrawCycle::blinkStatus);
}

bool DrawCycle::textMode() const {
    return values_.drawMode != 0;
}

ModeDraw& DrawCycle::mode() const {
    return textMode() ? texts_ : photos_;
}

void DrawCycle::setSoundFiles(const QString& rollSound, const QString& resultSound) {
    rollSound_ = rollSound;
    resultSound_ = resultSound;
}

void DrawCycle::setCaption(const QString& caption) {
    if (caption_ != caption) {
        caption_ = caption;
        Q_EMIT startButtonCaptionChanged(caption_);
    }
}

void DrawCycle::handleKey(QChar key) {
    if (key == QChar(32)) {
        if (state_ == State::Armed) {
            startRoll();
        } else if (state_ == State::Rolling) {
            stop();
        }
    } else if (key == QChar(13)) {
        arm();
    }
}

void DrawCycle::startButtonClicked() {
    if (caption_ == kCaptionStart) {
        arm();
        if (state_ == State::Armed && startRoll()) {
            setCaption(kCaptionDraw);
        }
    } else if (caption_ == kCaptionDraw) {
        if (state_ == State::Rolling) {
            stop(true);
        } else {
            setCaption(kCaptionNext);  // stopped with Space meanwhile: nothing to record again
        }
    } else {
        arm();
        setCaption(kCaptionStart);
    }
}

void DrawCycle::arm() {
    if (state_ != State::Idle && state_ != State::Congratulating) {
        return;
    }
    const bool text = textMode();
    // Counting a million candidates takes a visible moment; a draw that holds them all knows the number.
    std::optional<qint64> left = mode().knownUnwonCount();
    if (!left) {
        const QString result = store::openSql(
            text ? store::statements::countUnwonTexts() : store::statements::countUnwonPhotos(), countQuery_);
        if (result != store::kSuccess) {
            if (text) {
                Messages::showSkinned(platform::MessageKind::Warning, kSystemError);
            } else {
                Messages::showPlain(kSystemError);
            }
            return;
        }
        left = countQuery_.asInt(0);
        countQuery_.close();
    }
    if (*left == 0) {
        if (text) {
            Messages::showSkinned(platform::MessageKind::Warning,
                                  QStringLiteral("没有发现未获奖的人员名单,无法继续抽奖了!"));
        } else {
            Messages::showPlain(QStringLiteral("没有发现未获奖的抽奖照片，无法继续抽奖了!"));
        }
        return;
    }
    if (text) {
        screen_.setStatus(QStringLiteral("选择奖级和人数后,按空格键开始抽奖"));
    } else {
        screen_.restoreTitleVisibility();
        screen_.setStatus(QStringLiteral("选择奖级后,按空格键开始抽奖"));
        screen_.emptyTiles();
        screen_.centreBigLabelVertically();
    }
    if (state_ == State::Congratulating) {
        screen_.endCongratulation();
    }
    mode().arm();
    screen_.setBigLabelText(QString());
    screen_.setCaption(QString());
    state_ = State::Armed;
    blinkTimer.start();
    screen_.stopSound();
    screen_.setPerDrawBoxEnabled(true);
    Q_EMIT stateChanged(state_);
}

bool DrawCycle::startRoll() {
    if (state_ != State::Armed) {
        return false;
    }
    if (!levels_.checkQuota(screen_.selectedLevel(), screen_.perDrawNumber())) {
        return false;  // stays armed: the operator may change the level or the number
    }
    if (state_ != State::Armed) {
        return false;  // the quota message let something else happen meanwhile
    }
    screen_.hideTitles();
    interval_ = std::max(1, screen_.rollInterval());
    rollStart_ = pace_.nsecsElapsed();
    stepsDone_ = 0;
    state_ = State::Rolling;
    startRollTimer();
    screen_.setStatus(QStringLiteral("请按空格键定格中奖者"));
    screen_.setPerDrawBoxEnabled(false);
    screen_.setLevelBoxEnabled(false);
    screen_.stopSound();
    screen_.startSound(rollSound_, true);
    Q_EMIT stateChanged(state_);
    return true;
}

qint64 DrawCycle::latestDueStep() const {
    // The toolkit's timers count whole milliseconds, so a wake-up within one of the due time is on time.
    const qint64 elapsed = pace_.nsecsElapsed() - rollStart_ + kMillisecond;
    return elapsed / (qint64(interval_) * kMillisecond);
}

void DrawCycle::startRollTimer() {
    // Steps keep an absolute schedule, so the pace is the interval whatever a step costs; a timer started
    // for "interval after this step" would add every step's own time to the pace.
    const qint64 due = rollStart_ + (stepsDone_ + 1) * qint64(interval_) * kMillisecond;
    const qint64 wait = std::max<qint64>(0, due - pace_.nsecsElapsed());
    rollTimer.start(static_cast<int>((wait + kMillisecond / 2) / kMillisecond));
}

void DrawCycle::rollTimerFired() {
    if (state_ == State::Rolling && latestDueStep() <= stepsDone_) {
        startRollTimer();  // woke early
        return;
    }
    rollStep();
}

void DrawCycle::rollStep() {
    rollTimer.stop();
    if (state_ != State::Rolling) {
        return;
    }
    // Behind schedule, the steps missed are skipped rather than run late one after another: the next step
    // shows a fresh set either way.
    stepsDone_ = std::max(stepsDone_ + 1, latestDueStep());
    QElapsedTimer clock;
    clock.start();
    try {
        mode().roll(screen_.perDrawNumber());
        screen_.clearRollError();
    } catch (const store::DbError& error) {
        // One bad step must not end the roll; the screen keeps the last good set, which the stop records.
        screen_.showRollError(error.message());
    } catch (const std::exception& error) {
        screen_.showRollError(QString::fromLocal8Bit(error.what()));
    }
    Q_EMIT rollStepDone(clock.nsecsElapsed());
    if (state_ == State::Rolling) {
        startRollTimer();
    }
}

void DrawCycle::stop(bool fromButton) {
    if (state_ != State::Rolling) {
        return;
    }
    state_ = State::Stopping;
    rollTimer.stop();
    mode().endRoll();
    const bool recorded = recordStop(fromButton);
    if (recorded) {
        Q_EMIT winnersRecorded();
    }
    // A stop before the first roll step has nobody on screen unless a preset came out: no congratulation
    // for nobody.
    const bool congratulate =
        recorded && values_.showWinner && values_.drawMode == 0 && !mode().recordedWinners().isEmpty();
    if (!congratulate) {
        state_ = State::Idle;
        return;
    }
    state_ = State::Congratulating;
    screen_.showCongratulation([this] { congratulationFinished(); });
    screen_.repaintNow();
}

// The preset step and the recording of the winners on screen. False when a database error ended the stop:
// nothing of it was written, the operator is told to draw again, and the screen no longer shows its
// candidates as winners. The draw is then idle and the boxes stay as they are until a later stop.
bool DrawCycle::recordStop(bool fromButton) {
    const QString level = screen_.selectedLevel();
    try {
        writeStop(level);
    } catch (const std::exception&) {
        mode().forgetStop();
        Messages::showPlain(kRecordingFailed);
        return false;
    }
    screen_.stopSound();
    screen_.startSound(resultSound_, false);
    screen_.setStatus(QStringLiteral("按回车键开始下一次抽奖"));
    screen_.repaintNow();
    if (fromButton) {
        setCaption(kCaptionNext);
    }
    screen_.setPerDrawBoxEnabled(true);
    screen_.setLevelBoxEnabled(true);
    return true;
}

// Everything a stop writes, in one transaction: the preset row and its person, the winners on screen and the
// stop's journal entry, so that a crash or a failed statement leaves all of it or none. Throws on any failure;
// the rollback is automatic.
void DrawCycle::writeStop(const QString& level) {
    store::Transaction transaction(connection_);
    store::Journal journal(connection_);
    const qint64 pool = journal.poolSize(textMode());
    mode().applyPreset(level);
    mode().record(level);
    if (!mode().recordedWinners().isEmpty() || mode().presetUsed()) {
        const store::Connection::ChangeStamp before = connection_.changeStamp();
        journal.appendStop(textMode(), level, pool, mode().recordedWinners(), mode().presetUsed());
        mode().journalEntryWritten(before);
    }
    transaction.commit();
}

void DrawCycle::congratulationFinished() {
    if (state_ == State::Congratulating) {
        state_ = State::Idle;
    }
}

void DrawCycle::blinkStatus() {
    switch (statusColour_) {
        case kRed:
            statusColour_ = kYellow;
            break;
        case kYellow:
            statusColour_ = kBlue;
            break;
        case kBlue:
            statusColour_ = kRed;
            break;
        default:
            return;
    }
    Q_EMIT statusColourChanged(statusColour_);
}

}  // namespace draw
