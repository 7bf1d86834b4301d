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

// The course of a draw: arming (Enter), starting the roll (Space or the start button), the roll steps, and
// the stop that records the winners. Owns the armed flag `ks`, the roll and blink timers and the start
// button's caption; the screen shows what it is told.
class DrawCycle : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Armed, Rolling };

    static inline const QString kCaptionStart = QStringLiteral("开始&S");
    static inline const QString kCaptionDraw = QStringLiteral("抽奖&D");
    static inline const QString kCaptionNext = QStringLiteral("进入下一轮&C");

    static constexpr int kRed = 255;
    static constexpr int kYellow = 65535;
    static constexpr int kBlue = 16711680;

    DrawCycle(store::Connection& connection, DrawScreen& screen, ModeDraw& photos, ModeDraw& texts, PrizeLevels& levels,
              const store::ProgramValues& values, QObject* parent = nullptr);

    // Enter (character 13) arms, Space (32) starts or stops; other keys do nothing.
    void FormKeyPress(QChar key);
    void bsSkinButton1Click();
    void ActionCJExecute();  // arming
    bool StartRoll();        // true when the roll started (or will, right after a stop that is still running)
    void StopDraw(bool fromButton = false);
    void Timer1Timer();
    void Timer2Timer();

    bool ks() const { return ks_; }
    bool rolling() const { return rolling_; }
    bool stopping() const { return stopping_; }
    State state() const;
    const QString& startButtonCaption() const { return caption_; }
    int statusColour() const { return statusColour_; }
    int rollInterval() const { return interval_; }  // taken from the slider when the roll started

    void setSoundFiles(const QString& rollSound, const QString& resultSound);

    QTimer Timer1;  // roll steps
    QTimer Timer2;  // status line blink

Q_SIGNALS:
    void startButtonCaptionChanged(const QString& caption);
    void statusColourChanged(int colour);
    void rollStepDone(qint64 nanoseconds);

private:
    ModeDraw& mode() const;
    bool textMode() const;
    void setCaption(const QString& caption);
    void runPendingStart();
    void startRollTimer();

    DrawScreen& screen_;
    ModeDraw& photos_;
    ModeDraw& texts_;
    PrizeLevels& levels_;
    const store::ProgramValues& values_;
    store::Query ADOQuery1;

    bool ks_ = false;
    bool rolling_ = false;
    bool stopping_ = false;
    bool inStep_ = false;
    bool pendingStart_ = false;
    bool pendingFromButton_ = false;
    QString caption_ = kCaptionStart;
    int statusColour_ = kRed;
    int interval_ = 10;
    QElapsedTimer pace_;
    qint64 due_ = 0;     // when the running roll timer should fire, on pace_
    qint64 lateNs_ = 0;  // how late the roll timer has fired lately, not yet made up for
    QString rollSound_;
    QString resultSound_;
};

}  // namespace draw
