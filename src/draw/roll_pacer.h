#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace draw {

// The one clock of a roll. Steps keep an absolute schedule (step k is due k intervals after the start; late
// steps are skipped, never queued), and frames keep the display's: a part that has something to show asks for
// frames and gets one per display frame until it stops asking.
class RollPacer : public QObject {
    Q_OBJECT

public:
    explicit RollPacer(QObject* parent = nullptr);

    // The display's refresh rate, as the stage reports it; kept within 24..240 Hz.
    void setRefreshRate(qreal hertz);

    void start(int intervalMs);  // the first step is due one interval from now
    void stop();                 // no more steps or frames
    bool isRunning() const { return running_; }
    int interval() const { return intervalMs_; }
    // The number of the last step run, on the schedule: after a late wake-up the steps missed are counted too.
    qint64 stepNumber() const { return stepsDone_; }
    // Runs the step due now at once (the schedule moves on past it).
    void stepNow();

    // One frame at the next display frame; a part that still has work asks again from its frame.
    void requestFrame();
    bool framesRunning() const { return frameClock_.isActive(); }
    void stopFrames();

Q_SIGNALS:
    void step();
    void frame();

private:
    qint64 latestDueStep() const;
    void scheduleStep();
    void stepClockFired();
    void frameClockFired();

    QTimer stepClock_;
    QTimer frameClock_;
    QElapsedTimer time_;
    bool running_ = false;
    int intervalMs_ = 10;
    qint64 rollStart_ = 0;  // on time_
    qint64 stepsDone_ = 0;
    qint64 frameNs_ = 1'000'000'000 / 60;
    qint64 framesStart_ = 0;  // on time_; frame k of a run of frames is due k frame times after it
    qint64 frames_ = 0;
};

}  // namespace draw
