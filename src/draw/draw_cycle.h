#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "draw/draw_request.h"
#include "store/query.h"

class QTimer;

namespace store {
class Connection;
struct ProgramValues;
}  // namespace store

namespace draw {

class DrawScreen;
class ModeDraw;
class PrizeLevels;
class RollPacer;

// The course of a draw as a state machine:
//
//   Idle --Enter--> Armed --Space--> Rolling --Space--> Stopping --> Congratulating --> Idle
//                     ^                                     |              |
//                     +------------------ Enter ------------+--------------+
//
// Enter arms from Idle or Congratulating (ending the congratulation); Space starts an armed draw and stops a
// rolling one; the start button walks through its steps (StartStep). Stopping records the winners on screen;
// while it runs nothing else starts. The pacer runs the roll's steps; the screen shows what it is told.
class DrawCycle : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Armed, Rolling, Stopping, Congratulating };

    DrawCycle(store::Connection& connection, DrawScreen& screen, RollPacer& pacer, ModeDraw& photos, ModeDraw& texts,
              PrizeLevels& levels, const store::ProgramValues& values, QObject* parent = nullptr);

    // The operator's choice as the controls stand; a roll takes it as it is when the roll starts.
    void setRequest(const DrawRequest& request) { request_ = request; }
    const DrawRequest& request() const { return request_; }

    void handleKey(DrawKey key);
    void startButtonClicked();
    void arm();
    bool startRoll();  // true when the roll started
    void stop(bool fromButton = false);
    void blinkStatus();
    // The window closes: no more roll steps or blinking.
    void halt();
    // Something that changes what a draw depends on (the options, a reset) asks to go ahead. While a roll runs
    // or stops it may not: the operator is told to stop first, and false comes back. An armed draw is disarmed,
    // so that the next Enter arms afresh on what the change leaves.
    bool makeWayForChanges();

    State state() const { return state_; }
    bool isArmed() const { return state_ == State::Armed || state_ == State::Rolling; }
    StartStep startStep() const { return step_; }
    StatusColour statusColour() const { return statusColour_; }
    // The roll's pace and level, as taken when it started.
    const DrawRequest& rollRequest() const { return rolling_; }
    // Who the last stop recorded, in screen order.
    QStringList recordedWinners() const;

    void setSoundFiles(const QString& rollSound, const QString& resultSound);

Q_SIGNALS:
    void startStepChanged(draw::StartStep step);
    void rollStepDone(qint64 nanoseconds);
    // A draw was armed or started, so the stage can say what is happening.
    void stateChanged(draw::DrawCycle::State state);
    // A stop has recorded the winners on screen; comes before the congratulation starts.
    void winnersRecorded();

private:
    ModeDraw& mode() const;
    bool textMode() const;
    void setStep(StartStep step);
    std::optional<qint64> unwonCount();
    void prepareStage();
    void rollStep();
    bool recordStop(bool fromButton);
    void writeStop(const QString& level);
    void congratulationFinished();

    store::Connection& connection_;
    DrawScreen& screen_;
    RollPacer& pacer_;
    ModeDraw& photos_;
    ModeDraw& texts_;
    PrizeLevels& levels_;
    const store::ProgramValues& values_;
    store::Query countQuery_;
    QTimer* blinkClock_ = nullptr;

    State state_ = State::Idle;
    StartStep step_ = StartStep::Start;
    StatusColour statusColour_ = StatusColour::Red;
    DrawRequest request_;
    DrawRequest rolling_;
    QString rollSound_;
    QString resultSound_;
};

}  // namespace draw
