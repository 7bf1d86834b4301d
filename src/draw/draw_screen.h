#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "draw/photo_set.h"

namespace draw {

// What the draw needs of the screen. The draw window implements it; draw tests use a fake.
class DrawScreen {
public:
    virtual ~DrawScreen() = default;

    // The window caption carries the names on screen, one per line, joined by "\r".
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;

    // The big text label of the text draw.
    virtual QString bigLabelText() const = 0;
    virtual void setBigLabelText(const QString& text) = 0;
    virtual void setBigLabelFont(const QString& family, int pointSize, int colour) = 0;
    virtual void centreBigLabelVertically() = 0;

    // Loads the photo into tile 1..6 and adds the name as a new caption line; false (and nothing changes)
    // when the file cannot be shown.
    virtual bool showPhotoInTile(int tile, const QString& name, const QString& file) = 0;
    virtual void emptyTiles() = 0;
    // One roll step's set. This shows it at once; a screen that decodes off its own thread shows it once its
    // photos are ready, whole and in the order the sets came, or drops it when newer sets keep it from ever
    // being seen. The caption then names the set's candidates whose files exist.
    virtual void presentPhotoSet(const PhotoSet& set) {
        setCaption(QString());
        for (qsizetype i = 0; i < set.size(); ++i) {
            showPhotoInTile(static_cast<int>(i) + 1, set.names.at(i), set.files.at(i));
        }
    }
    // The roll stopped: the screen stops changing and shows its set at full quality. The set on screen, or
    // nothing when each presented set was shown at once.
    virtual std::optional<PhotoSet> settlePhotoSet() { return std::nullopt; }

    virtual void hideTitles() = 0;
    virtual void restoreTitleVisibility() = 0;

    virtual void startSound(const QString& file, bool loop) = 0;
    virtual void stopSound() = 0;
    // Starts the congratulation for the winners in the caption and returns at once; finished runs when it
    // has ended by itself (the result sound is over) or through endCongratulation (a new draw was armed).
    virtual void showCongratulation(std::function<void()> finished) = 0;
    virtual void endCongratulation() = 0;

    virtual void setStatus(const QString& text) = 0;
    // A roll step failed: the operator must see why the screen stopped changing, without a box on the
    // audience's screen. Cleared by the next good step. (Bare screens of benchmarks may ignore it.)
    virtual void showRollError(const QString& text) { Q_UNUSED(text); }
    virtual void clearRollError() {}
    virtual int perDrawNumber() const = 0;      // the per-draw count box, whole part
    virtual QString selectedLevel() const = 0;  // the prize-level box's text
    virtual int rollInterval() const = 0;       // the slider, 10..1000 ms
    virtual void setPerDrawBoxEnabled(bool enabled) = 0;
    virtual void setLevelBoxEnabled(bool enabled) = 0;
    virtual void repaintNow() = 0;
};

}  // namespace draw
