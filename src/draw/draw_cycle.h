#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "store/query.h"

namespace store {
class Connection;
struct ProgramValues;
}  // namespace store

namespace draw {

class DrawScreen;
class ModeDraw;
class PrizeLevels;

// The course of a draw as a state machine:
//
//   Idle --Enter--> Armed --Space--> Rolling --Space--> Stopping --> Congratulating --> Idle
//                     ^                                     |              |
//                     +------------------ Enter ------------+--------------+
//
// Enter arms from Idle or Congratulating (ending the congratulation); Space starts an armed draw and stops a
// rolling one; the start button walks through "开始", "抽奖" and "进入下一轮". Stopping records the winners
// on screen; while it runs nothing else starts. Owns the roll and blink timers and the start button's
// caption; the screen shows what it is told.
class DrawCycle : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Armed, Rolling, Stopping, Congratulating };

    static inline const QString kCaptionStart = QStringLiteral("开始&S");
    static inline const QString kCaptionDraw = QStringLiteral("抽奖&D");
    static inline const QString kCaptionNext = QStringLiteral("进入下一轮&C");

    static constexpr int kRed = 255;
    static constexpr int kYellow = 65535;
    static constexpr int kBlue = 16711680;

    DrawCycle(store::Connection& connection, DrawScreen& screen, ModeDraw& photos, ModeDraw& texts, PrizeLevels& levels,
              const store::ProgramValues& values, QObject* parent = nullptr);

    // Enter (character 13) arms, Space (32) starts or stops; other keys do nothing.
    void handleKey(QChar key);
    void startButtonClicked();
    void arm();
    bool startRoll();  // true when the roll started
    void stop(bool fromButton = false);
    void rollStep();  // one roll step now; the timer runs them on the roll's schedule
    void blinkStatus();

    State state() const { return state_; }
    bool isArmed() const { return state_ == State::Armed || state_ == State::Rolling; }
    const QString& startButtonCaption() const { return caption_; }
    int statusColour() const { return statusColour_; }
    int rollInterval() const { return interval_; }        // taken from the slider when the roll started
    qint64 rollStepNumber() const { return stepsDone_; }  // on the roll's schedule: step k is due after k intervals

    void setSoundFiles(const QString& rollSound, const QString& resultSound);

    QTimer rollTimer;   // roll steps
    QTimer blinkTimer;  // status line blink

Q_SIGNALS:
    void startButtonCaptionChanged(const QString& caption);
    void statusColourChanged(int colour);
    void rollStepDone(qint64 nanoseconds);
    // A draw was armed or started, so the stage can say what is happening.
    void stateChanged(draw::DrawCycle::State state);
    // A stop has recorded the winners on screen; comes before the congratulation starts.
    void winnersRecorded();

private:
    ModeDraw& mode() const;
    bool textMode() const;
    void setCaption(const QString& caption);
    void startRollTimer();
    void rollTimerFired();
    qint64 latestDueStep() const;
    bool recordStop(bool fromButton);
    void writeStop(const QString& level);
    void congratulationFinished();

    store::Connection& connection_;
    DrawScreen& screen_;
    ModeDraw& photos_;
    ModeDraw& texts_;
    PrizeLevels& levels_;
    const store::ProgramValues& values_;
    store::Query countQuery_;

    State state_ = State::Idle;
    QString caption_ = kCaptionStart;
    int statusColour_ = kRed;
    int interval_ = 10;
    QElapsedTimer pace_;
    qint64 rollStart_ = 0;  // on pace_; step k of the roll is due at rollStart_ + k intervals
    qint64 stepsDone_ = 0;  // the number of the last step run
    QString rollSound_;
    QString resultSound_;
};

}  // namespace draw
