#include "draw/draw_cycle.h"

#include <QElapsedTimer>
#include <algorithm>
#include <exception>

#include "draw/draw_screen.h"
#include "draw/mode_draw.h"
#include "draw/prize_levels.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {

using platform::Messages;

const QString kSystemError = QStringLiteral("系统错误！");
constexpr qint64 kMillisecond = 1000 * 1000;

// Clears a flag when the scope ends, however it ends.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

DrawCycle::DrawCycle(store::Connection& connection, DrawScreen& screen, ModeDraw& photos, ModeDraw& texts,
                     PrizeLevels& levels, const store::ProgramValues& values, QObject* parent)
    : QObject(parent),
      screen_(screen),
      photos_(photos),
      texts_(texts),
      levels_(levels),
      values_(values),
      ADOQuery1(&connection) {
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    Timer1.setTimerType(Qt::PreciseTimer);  // at 10 ms a coarse timer would lose a tenth of the pace
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &DrawCycle::Timer1Timer);
    pace_.start();
    connect(&Timer2, &QTimer::timeout, this, &DrawCycle::Timer2Timer);
}

bool DrawCycle::textMode() const {
    return values_.DrawMode != 0;
}

ModeDraw& DrawCycle::mode() const {
    return textMode() ? texts_ : photos_;
}

DrawCycle::State DrawCycle::state() const {
    if (!ks_) {
        return State::Idle;
    }
    return rolling_ ? State::Rolling : State::Armed;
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

void DrawCycle::FormKeyPress(QChar key) {
    if (key == QChar(32)) {
        if (state() == State::Armed) {
            StartRoll();
        } else if (state() == State::Rolling) {
            StopDraw();
        }
    } else if (key == QChar(13)) {
        ActionCJExecute();
    }
}

void DrawCycle::bsSkinButton1Click() {
    if (caption_ == kCaptionStart) {
        ActionCJExecute();
        if (ks_ && StartRoll()) {
            if (stopping_) {
                pendingFromButton_ = true;  // the caption follows when the roll really starts
            } else {
                setCaption(kCaptionDraw);
            }
        }
    } else if (caption_ == kCaptionDraw) {
        if (rolling_) {
            StopDraw(true);
        } else {
            setCaption(kCaptionNext);  // stopped with Space meanwhile: nothing to record again
        }
    } else {
        ActionCJExecute();
        setCaption(kCaptionStart);
    }
}

void DrawCycle::ActionCJExecute() {
    if (ks_) {
        return;
    }
    const bool text = textMode();
    const QString result =
        store::OpenSql(text ? store::statements::countUnwonTexts() : store::statements::countUnwonPhotos(), ADOQuery1);
    if (result != store::kSuccess) {
        if (text) {
            Messages::showSkinned(platform::MessageKind::Warning, kSystemError);
        } else {
            Messages::showPlain(kSystemError);
        }
        return;
    }
    const int left = ADOQuery1.asInt(0);
    ADOQuery1.close();
    if (left == 0) {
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
        screen_.RestoreTitleVisibility();
        screen_.setStatus(QStringLiteral("选择奖级后,按空格键开始抽奖"));
        screen_.emptyTiles();
        screen_.centreBigLabelVertically();
    }
    mode().arm();
    screen_.setBigLabelText(QString());
    screen_.setCaption(QString());
    ks_ = true;
    Timer2.start();
    screen_.StopSound();
    screen_.setPerDrawBoxEnabled(true);
}

bool DrawCycle::StartRoll() {
    if (state() != State::Armed) {
        return false;
    }
    if (stopping_) {
        // A stop is still showing its winners (its loop handles events): start once it has returned, so
        // that the two never interleave.
        pendingStart_ = true;
        return true;
    }
    if (!levels_.CheckQuota(screen_.selectedLevel(), screen_.perDrawNumber())) {
        return false;  // stays armed: the operator may change the level or the number
    }
    if (state() != State::Armed) {
        return false;  // the quota message let something else happen meanwhile
    }
    screen_.HideTitles();
    interval_ = std::max(1, screen_.rollInterval());
    lateNs_ = 0;
    rolling_ = true;
    startRollTimer();
    screen_.setStatus(QStringLiteral("请按空格键定格中奖者"));
    screen_.setPerDrawBoxEnabled(false);
    screen_.setLevelBoxEnabled(false);
    screen_.StopSound();
    screen_.StartSound(rollSound_, true);
    return true;
}

void DrawCycle::startRollTimer() {
    // The toolkit wakes a timer up to a millisecond late (it rounds waits up to whole milliseconds), which
    // at 10 ms would cost a twentieth of the pace. The lateness is kept as a debt and paid back by starting
    // one interval a millisecond early now and then, so that the pace is the interval plus the step.
    const bool payBack = lateNs_ >= kMillisecond && interval_ > 1;
    Timer1.start(payBack ? interval_ - 1 : interval_);
    due_ = pace_.nsecsElapsed() + qint64(interval_) * kMillisecond;
}

void DrawCycle::Timer1Timer() {
    if (rolling_ && due_ > 0) {
        const qint64 late = std::clamp<qint64>(pace_.nsecsElapsed() - due_, -2 * kMillisecond, 2 * kMillisecond);
        lateNs_ = std::clamp<qint64>(lateNs_ + late, -2 * kMillisecond, 2 * kMillisecond);
    }
    Timer1.stop();
    if (!ks_ || !rolling_ || inStep_) {
        return;
    }
    {
        FlagGuard step(inStep_);
        QElapsedTimer clock;
        clock.start();
        const int perDraw = screen_.perDrawNumber();
        try {
            (textMode() ? texts_ : photos_).roll(perDraw);
        } catch (const std::exception&) {
            // The mode's roll reports its own failures; one bad step must not end the roll.
        }
        Q_EMIT rollStepDone(clock.nsecsElapsed());
    }
    if (ks_ && rolling_) {
        startRollTimer();
    }
}

void DrawCycle::StopDraw(bool fromButton) {
    if (state() != State::Rolling || stopping_) {
        return;
    }
    ks_ = false;
    rolling_ = false;
    Timer1.stop();
    {
        FlagGuard stop(stopping_);
        const QString level = screen_.selectedLevel();
        try {
            mode().applyPreset(level);
            screen_.StopSound();
            screen_.StartSound(resultSound_, false);
            screen_.setStatus(QStringLiteral("按回车键开始下一次抽奖"));
            screen_.repaintNow();
            if (fromButton) {
                setCaption(kCaptionNext);
            }
            mode().record(level);
            if (values_.ShowWinner && values_.DrawMode == 0) {
                screen_.ShowCongratulation();
                screen_.repaintNow();
            }
            screen_.setPerDrawBoxEnabled(true);
            screen_.setLevelBoxEnabled(true);
        } catch (const store::DbError& error) {
            // The stop ends here; the draw is idle and the boxes stay as they are until a later stop.
            Messages::showPlain(error.message());
        } catch (const std::exception& error) {
            Messages::showPlain(QString::fromLocal8Bit(error.what()));
        }
    }
    runPendingStart();
}

void DrawCycle::runPendingStart() {
    if (!pendingStart_) {
        return;
    }
    const bool fromButton = pendingFromButton_;
    pendingStart_ = false;
    pendingFromButton_ = false;
    if (StartRoll() && fromButton) {
        setCaption(kCaptionDraw);
    }
}

void DrawCycle::Timer2Timer() {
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
