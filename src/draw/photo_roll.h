#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "draw/photo_cache.h"
#include "draw/photo_set.h"

namespace draw {

// The sets of a photo roll on their way to the tiles. Roll steps hand in sets at the roll's pace; their
// photos are decoded on the cache's workers at rolling quality, and at each display frame the oldest set in
// flight goes to the tiles once all its photos are ready, so every set the tiles show is whole. A step may
// come every 10 ms while a display shows 60 frames a second: a set that arrives while kSetsInFlight sets are
// still on their way waits in one place, where the next one replaces it, and is never decoded at all.
//
// Which sets are shown never depends on what they hold: a set is dropped only before its decoding starts,
// and a set whose decoding started is shown for at least a frame, so a slow photo cannot keep its owner off
// the screen.
class PhotoRoll : public QObject {
    Q_OBJECT

public:
    // Puts a set on the tiles: images[i] for entry i, null where the photo is missing or cannot be read.
    using ShowFunction = std::function<void(const PhotoSet& set, const QList<QImage>& images)>;

    static constexpr int kSetsInFlight = 4;

    PhotoRoll(PhotoCache& cache, ShowFunction show, QObject* parent = nullptr);

    // The cache this roll needs for tiles of the given size: the sets on their way and the winners at full
    // quality.
    static qint64 cacheBytes(qint64 photoBytes, int tiles);

    void setRefreshRate(qreal hertz);
    void present(const PhotoSet& set);
    // Stops at the set on screen (or, when none has been shown yet, the next one due) and shows it at full
    // quality; later sets are dropped. Nothing when no set came since the last clear.
    std::optional<PhotoSet> settle();
    void clear();  // a new draw: the tiles were emptied

    // One display frame; the frame clock calls it while sets are on their way.
    void frame();

    const PhotoSet& shown() const { return shown_; }
    qsizetype setsWaiting() const { return static_cast<qsizetype>(inFlight_.size()) + (waiting_ ? 1 : 0); }
    QTimer& frameClock() { return frameClock_; }

private:
    void start(const PhotoSet& set);
    void scheduleFrame();
    std::optional<QList<QImage>> images(const PhotoSet& set, PhotoCache::Quality quality);
    void show(const PhotoSet& set, const QList<QImage>& images);
    void release(const PhotoSet& set);

    PhotoCache& cache_;
    ShowFunction show_;
    QTimer frameClock_;
    QElapsedTimer clockTime_;
    qint64 frameNs_ = 1'000'000'000 / 60;
    qint64 frames_ = 0;                // frame k of the running clock is due k frame times after it started
    std::deque<PhotoSet> inFlight_;    // decoding, oldest first
    std::optional<PhotoSet> waiting_;  // the newest set that has not started decoding
    PhotoSet shown_;
    bool anyShown_ = false;  // since the last clear
};

}  // namespace draw
