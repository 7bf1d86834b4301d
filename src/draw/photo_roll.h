#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <deque>
#include <optional>

#include "draw/photo_cache.h"
#include "draw/photo_set.h"

namespace draw {

class DrawScreen;
class RollPacer;

// The sets of a photo roll on their way to the tiles. Roll steps hand in sets at the roll's pace; their
// photos are decoded on the cache's workers at rolling quality, and at each display frame the oldest set in
// flight goes to the stage once all its photos are ready, so every set the tiles show is whole. A step may
// come every 10 ms while a display shows 60 frames a second: a set that arrives while kSetsInFlight sets are
// still on their way waits in one place, where the next one replaces it, and is never decoded at all.
//
// Which sets are shown never depends on what they hold: a set is dropped only before its decoding starts,
// and a set whose decoding started is shown for at least a frame, so a slow photo cannot keep its owner off
// the screen.
class PhotoRoll : public QObject {
    Q_OBJECT

public:
    static constexpr int kSetsInFlight = 4;

    // Frames come from the pacer; whole sets go to the screen.
    PhotoRoll(PhotoCache& cache, RollPacer& pacer, DrawScreen& screen, QObject* parent = nullptr);

    // The cache this roll needs for tiles of the given size: the sets on their way and the winners at full
    // quality.
    static qint64 cacheBytes(qint64 photoBytes, int tiles);

    void present(const PhotoSet& set);
    // Stops at the set on screen (or, when none has been shown yet, the next one due) and shows it at full
    // quality; later sets are dropped. Nothing when no set came since the last clear.
    std::optional<PhotoSet> settle();
    // Shows this set at once at full quality (a stop changed who is on screen).
    void showNow(const PhotoSet& set);
    void clear();  // a new draw: the stage was emptied

    const PhotoSet& shown() const { return shown_; }
    qsizetype setsWaiting() const { return static_cast<qsizetype>(inFlight_.size()) + (waiting_ ? 1 : 0); }

private:
    // One display frame; the pacer calls it while sets are on their way.
    void frame();
    void start(const PhotoSet& set);
    std::optional<QList<QImage>> images(const PhotoSet& set, PhotoCache::Quality quality);
    void show(const PhotoSet& set, const QList<QImage>& images);
    void release(const PhotoSet& set);

    QList<QImage> fullImages(const PhotoSet& set);

    PhotoCache& cache_;
    RollPacer& pacer_;
    DrawScreen& screen_;
    std::deque<PhotoSet> inFlight_;    // decoding, oldest first
    std::optional<PhotoSet> waiting_;  // the newest set that has not started decoding
    PhotoSet shown_;
    bool anyShown_ = false;  // since the last clear
};

}  // namespace draw
