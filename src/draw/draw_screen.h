#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "draw/photo_set.h"
#include "platform/messages.h"

namespace draw {

// Everyone still in the draw, for a stage that shows the whole pool: ids as in the sets that follow, names as
// the candidates read (the texts in text mode), files empty in text mode. Large pools come capped.
struct PoolView {
    QList<qint64> ids;
    QStringList names;
    QStringList files;
};

// What the draw needs of the stage. The draw decides what is shown and when; the stage only shows it. The
// draw window implements it; draw tests use a fake that keeps the same contract (one contract test runs
// against both).
class DrawScreen {
public:
    virtual ~DrawScreen() = default;

    // One whole set, entry i in place i: images[i] is the photo at the size the stage asked the cache for, or
    // null when the photo is missing or cannot be read; the stage then shows a plate with the name, so the
    // person keeps their place and the audience never sees the one before.
    virtual void showPhotoSet(const PhotoSet& set, const QList<QImage>& images) = 0;
    // The text draw's lines, one candidate a line, in the given style; departments runs beside them (same
    // length, empty where a candidate has none).
    virtual void showLines(const QStringList& lines, const QStringList& departments) = 0;
    virtual void setLineStyle(const QString& family, int pointSize, const QColor& colour) = 0;
    virtual void centreLines() = 0;
    // A new draw: no photos, no lines.
    virtual void emptyStage() = 0;
    // A stage that shows the whole pool is given it at every arm; the draw reads it only for such a stage.
    virtual bool wantsPool() const { return false; }
    virtual void showPool(const PoolView& pool) { Q_UNUSED(pool); }
    // A stage that lights the rolling sets on its pool instead of showing their photos is handed them without
    // images (an empty list): the roll then decodes only the winners' photos, at the stop.
    virtual bool wantsRollingPhotos() const { return true; }
    // The display's refresh rate: the roll shows at most one set a frame.
    virtual qreal refreshRate() const { return 60; }

    virtual void hideTitles() = 0;
    virtual void restoreTitleVisibility() = 0;

    virtual void startSound(const QString& file, bool loop) = 0;
    virtual void stopSound() = 0;
    // Starts the congratulation of the winners just recorded, in screen order, and returns at once; finished
    // runs when it has ended by itself (the result sound is over) or through endCongratulation (a new draw was
    // armed).
    virtual void showCongratulation(const QStringList& winners, const QString& level,
                                    std::function<void()> finished) = 0;
    virtual void endCongratulation() = 0;

    // What the draw has to tell the operator: a refusal or a failure, in the draw's own words.
    virtual void tell(const platform::Notice& notice) = 0;
    void tellAll(const QList<platform::Notice>& notices) {
        for (const platform::Notice& notice : notices) {
            tell(notice);
        }
    }
    virtual void setStatus(const QString& text) = 0;
    virtual void setStatusColour(const QColor& colour) { Q_UNUSED(colour); }
    // A roll step failed: the operator must see why the screen stopped changing, without a box on the
    // audience's screen. Cleared by the next good step.
    virtual void showRollError(const QString& text) = 0;
    virtual void clearRollError() = 0;
    // Whether the operator may change the count and the level now.
    virtual void setCountEditable(bool editable) = 0;
    virtual void setLevelEditable(bool editable) = 0;
    virtual void repaintNow() = 0;
};

}  // namespace draw
