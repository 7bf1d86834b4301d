#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>
#include <functional>
#include <utility>

#include "draw/draw_screen.h"
#include "platform/messages.h"

namespace testing {

// A draw screen that remembers what the draw did to it. Header-only so that it needs no widget library. It
// keeps the stage's contract: a set is shown whole, a photo that cannot be read as a plate with the name (its
// place keeps the person, `plates` counts them), and what the draw tells the operator goes to the message seam
// as the window's boxes do.
class FakeDrawScreen : public draw::DrawScreen {
public:
    void showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images) override {
        shown.append(set);
        shownImages.append(images);
        names = set.names;
        files = set.files;
        for (const QImage& image : images) {
            plates += image.isNull() ? 1 : 0;
        }
    }
    void showLines(const QStringList& shownLines, const QStringList& shownDepartments) override {
        lines = shownLines;
        lineDepartments = shownDepartments;
    }
    void setLineStyle(const QString& family, int pointSize, const QColor& colour) override {
        fontName = family;
        fontSize = pointSize;
        fontColour = colour;
    }
    void centreLines() override { ++centred; }
    void emptyStage() override {
        names.clear();
        files.clear();
        lines.clear();
    }
    qreal refreshRate() const override { return 60; }
    bool wantsPool() const override { return poolWanted; }
    void showPool(const draw::PoolView& pool) override { pools.append(pool); }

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
    void showCongratulation(const QStringList& winners, const QString& level, std::function<void()> finished) override {
        ++congratulations;
        congratulated = winners;
        congratulatedLevel = level;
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

    void tell(const platform::Notice& notice) override { platform::Messages::show(notice); }
    void setStatus(const QString& text) override { status = text; }
    void setStatusColour(const QColor& colour) override { statusColour = colour; }
    void showRollError(const QString& text) override {
        rollError = text;
        ++rollErrorsShown;
    }
    void clearRollError() override { rollError.clear(); }
    void setCountEditable(bool editable) override { countEditable = editable; }
    void setLevelEditable(bool editable) override { levelEditable = editable; }
    void repaintNow() override {}

    bool poolWanted = false;  // a stage that shows the whole pool (the hall)
    QList<draw::PoolView> pools;
    QList<draw::PhotoSet> shown;  // every set put on the stage, in order
    QList<QList<QImage>> shownImages;
    QStringList names;  // the names on the stage now, in place order
    QStringList files;
    int plates = 0;
    QStringList lines;
    QStringList lineDepartments;  // beside lines
    QString fontName;
    int fontSize = 0;
    QColor fontColour;
    int centred = 0;
    bool titlesHidden = false;
    int titlesRestored = 0;
    QStringList sounds;
    int congratulations = 0;
    QStringList congratulated;
    QString congratulatedLevel;
    int congratulationsEnded = 0;
    bool holdCongratulation = false;
    std::function<void()> finishCongratulation;
    QString status;
    QColor statusColour;
    QString rollError;
    int rollErrorsShown = 0;
    bool countEditable = true;
    bool levelEditable = true;
};

}  // namespace testing
