#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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

// The banner's words for the audience: the level being drawn with the places left, what the last stop left
// ("一等奖 · 已抽出 3 · 剩余 2 名"), or that the level is complete — never "剩余 0 名". left is none when the
// level has no limit.
QString bannerText(const QString& level, bool drawing, int drawn, std::optional<int> left);
// The line over the winners in text mode, naming them: one by their line, several by their number, whose lines
// stay lit below it ("恭喜以下 10 位获得 二等奖").
QString textWinnersLine(const QString& opening, const QStringList& winners, const QString& middle,
                        const QString& level);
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

    // The level the operator chose: the banner follows it while it is up. The grand prize (the first level)
    // gets the larger single card.
    void chooseLevel(const QString& level, bool grand = false);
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
    void updateBannerPicture();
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
    bool drawing_ = false;  // armed or rolling: the banner says the level is being drawn
    QString picturePath_;
};

}  // namespace screen
