#include "draw/roll_pacer.h"

#include <algorithm>

namespace draw {

namespace {

constexpr qint64 kMillisecond = 1'000'000;

int wholeMilliseconds(qint64 nanoseconds) {
    return static_cast<int>((std::max<qint64>(0, nanoseconds) + kMillisecond / 2) / kMillisecond);
}

}  // namespace

RollPacer::RollPacer(QObject* parent) : QObject(parent) {
    stepClock_.setObjectName(QStringLiteral("rollStepClock"));
    stepClock_.setSingleShot(true);
    stepClock_.setTimerType(Qt::PreciseTimer);  // at 10 ms a coarse timer would lose a tenth of the pace
    frameClock_.setObjectName(QStringLiteral("rollFrameClock"));
    frameClock_.setSingleShot(true);
    frameClock_.setTimerType(Qt::PreciseTimer);
    connect(&stepClock_, &QTimer::timeout, this, &RollPacer::stepClockFired);
    connect(&frameClock_, &QTimer::timeout, this, &RollPacer::frameClockFired);
    time_.start();
}

void RollPacer::setRefreshRate(qreal hertz) {
    frameNs_ = static_cast<qint64>(1e9 / std::clamp<qreal>(hertz, 24, 240));
}

void RollPacer::start(int intervalMs) {
    intervalMs_ = std::max(1, intervalMs);
    rollStart_ = time_.nsecsElapsed();
    stepsDone_ = 0;
    running_ = true;
    scheduleStep();
}

void RollPacer::stop() {
    running_ = false;
    stepClock_.stop();
    stopFrames();
}

qint64 RollPacer::latestDueStep() const {
    // The toolkit's timers count whole milliseconds, so a wake-up within one of the due time is on time.
    const qint64 elapsed = time_.nsecsElapsed() - rollStart_ + kMillisecond;
    return elapsed / (qint64(intervalMs_) * kMillisecond);
}

void RollPacer::scheduleStep() {
    // An absolute schedule keeps the pace whatever a step costs; a timer started for "interval after this
    // step" would add every step's own time to the pace.
    const qint64 due = rollStart_ + (stepsDone_ + 1) * qint64(intervalMs_) * kMillisecond;
    stepClock_.start(wholeMilliseconds(due - time_.nsecsElapsed()));
}

void RollPacer::stepClockFired() {
    if (running_ && latestDueStep() <= stepsDone_) {
        scheduleStep();  // woke early
        return;
    }
    stepNow();
}

void RollPacer::stepNow() {
    stepClock_.stop();
    if (!running_) {
        return;
    }
    // Behind schedule, the steps missed are skipped rather than run late one after another: the next step
    // shows a fresh set either way.
    stepsDone_ = std::max(stepsDone_ + 1, latestDueStep());
    Q_EMIT step();
    if (running_) {
        scheduleStep();
    }
}

void RollPacer::requestFrame() {
    if (frameClock_.isActive()) {
        return;
    }
    // Frames keep an absolute schedule too: a timer of whole milliseconds would run at 62.5 Hz on a 60 Hz
    // display, and a late frame must not push back the ones after it.
    const qint64 now = time_.nsecsElapsed();
    if (frames_ == 0) {
        framesStart_ = now;
    }
    frames_ = std::max(frames_ + 1, (now - framesStart_) / frameNs_ + 1);
    frameClock_.start(wholeMilliseconds(framesStart_ + frames_ * frameNs_ - now));
}

void RollPacer::stopFrames() {
    frameClock_.stop();
    frames_ = 0;
}

void RollPacer::frameClockFired() {
    Q_EMIT frame();
    if (!frameClock_.isActive()) {
        frames_ = 0;  // nobody asked for the next one: a later request starts a new run of frames
    }
}

}  // namespace draw
