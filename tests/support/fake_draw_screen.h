#pragma once

#include <QFileInfo>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>

#include "draw/draw_screen.h"

namespace testing {

// A draw screen that remembers what the draw did to it. Header-only so that it needs no widget library.
class FakeDrawScreen : public draw::DrawScreen {
public:
    QString caption() const override { return caption_; }
    void setCaption(const QString& text) override { caption_ = text; }
    QString bigLabelText() const override { return bigLabel; }
    void setBigLabelText(const QString& text) override { bigLabel = text; }
    void setBigLabelFont(const QString& family, int pointSize, int colour) override {
        fontName = family;
        fontSize = pointSize;
        fontColour = colour;
    }
    void centreBigLabelVertically() override { ++centred; }

    bool showPhotoInTile(int tile, const QString& name, const QString& file) override {
        if (!QFileInfo(file).isFile()) {
            return false;
        }
        caption_ = caption_.isEmpty() ? name : caption_ + QChar(13) + name;
        tiles.at(tile - 1) = file;
        ++photosShown;
        return true;
    }
    void emptyTiles() override { tiles.fill(QString()); }
    // Shown at once, as a screen without decoding workers would.
    void presentPhotoSet(const draw::PhotoSet& set) override {
        presented.append(set);
        DrawScreen::presentPhotoSet(set);
    }
    std::optional<draw::PhotoSet> settlePhotoSet() override { return settled; }

    void hideTitles() override { titlesHidden = true; }
    void restoreTitleVisibility() override {
        titlesHidden = false;
        ++titlesRestored;
    }

    void startSound(const QString& file, bool loop) override {
        sounds.append(QStringLiteral("start ") + file + (loop ? QStringLiteral(" loop") : QStringLiteral(" once")));
    }
    void stopSound() override { sounds.append(QStringLiteral("stop")); }
    // Ends at once, unless a test holds it to play what happens while it runs.
    void showCongratulation(std::function<void()> finished) override {
        ++congratulations;
        if (holdCongratulation) {
            finishCongratulation = std::move(finished);
        } else {
            finished();
        }
    }
    void endCongratulation() override {
        ++congratulationsEnded;
        if (finishCongratulation) {
            std::exchange(finishCongratulation, nullptr)();
        }
    }

    void setStatus(const QString& text) override { status = text; }
    void showRollError(const QString& text) override {
        rollError = text;
        ++rollErrorsShown;
    }
    void clearRollError() override { rollError.clear(); }
    int perDrawNumber() const override { return perDraw; }
    QString selectedLevel() const override { return level; }
    int rollInterval() const override { return interval; }
    void setPerDrawBoxEnabled(bool enabled) override { perDrawEnabled = enabled; }
    void setLevelBoxEnabled(bool enabled) override { levelEnabled = enabled; }
    void repaintNow() override {}

    QString caption_;
    QString bigLabel;
    QString fontName;
    int fontSize = 0;
    int fontColour = -1;
    int centred = 0;
    std::array<QString, 6> tiles;
    int photosShown = 0;
    QList<draw::PhotoSet> presented;
    std::optional<draw::PhotoSet> settled;  // what a screen behind the roll would still show at the stop
    bool titlesHidden = false;
    int titlesRestored = 0;
    QStringList sounds;
    int congratulations = 0;
    int congratulationsEnded = 0;
    bool holdCongratulation = false;
    std::function<void()> finishCongratulation;
    QString status;
    QString rollError;
    int rollErrorsShown = 0;
    int perDraw = 1;
    QString level;
    int interval = 10;
    bool perDrawEnabled = true;
    bool levelEnabled = true;
};

}  // namespace testing
