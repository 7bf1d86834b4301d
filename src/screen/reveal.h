#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "draw/draw_cycle.h"

namespace draw {
class PrizeLevels;
}

namespace store {
class EventSettings;
struct ProgramValues;
}  // namespace store

namespace widgets {
class Sound;
}

namespace screen {

class CongratulationAnimation;
class Stage;
class Titles;

// What the stage shows of a draw's outcome ("reveal"): the congratulation of the winners, and on a layout that
// reveals (the modern cards) the level banner with the places left and, at the stop, the winners lit with the
// congratulation line, grander for the higher levels. It is congratulating from the draw's request until the
// result sound ends or the next draw is armed.
class Reveal : public QObject {
    Q_OBJECT

public:
    Reveal(Stage& stage, Titles& titles, widgets::Sound& sound, draw::PrizeLevels& levels,
           const store::ProgramValues& values, const store::EventSettings& settings, QObject* parent);

    // draw::DrawScreen's congratulation. On a layout that reveals, the reveal began at the recording and the
    // congratulation lasts as long as the result sound; otherwise the text lines show it, growing.
    void showCongratulation(const QStringList& winners, const QString& level, std::function<void()> finished);
    void endCongratulation();
    bool congratulating() const;

    // The level the operator chose: the banner follows it while it is up.
    void chooseLevel(const QString& level);
    // A draw was armed or started.
    void drawStateChanged(draw::DrawCycle::State state);
    // A stop recorded these winners of the level, which stands at rank (from 0) of levels in the list.
    void winnersRecorded(const QStringList& winners, const QString& level, int rank, int levels);
    // The banner again, with the numbers as they are now (after the options).
    void refreshBanner();
    // The window closes: every effect ends at once.
    void finish();

private:
    void updateBanner();
    void showLinesCongratulation(const QStringList& winners, const QString& level);
    void finishLayoutCongratulation();

    Stage& stage_;
    Titles& titles_;
    widgets::Sound& sound_;
    draw::PrizeLevels& levels_;
    const store::ProgramValues& values_;
    const store::EventSettings& settings_;
    CongratulationAnimation* animation_ = nullptr;
    std::function<void()> done_;  // the draw's, for the congratulation running
    bool layoutCongratulating_ = false;
    QString level_;
};

}  // namespace screen
