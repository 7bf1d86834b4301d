#include "draw/photo_roll.h"

#include <utility>

#include "draw/draw_screen.h"
#include "draw/roll_pacer.h"

namespace draw {

PhotoRoll::PhotoRoll(PhotoCache& cache, RollPacer& pacer, DrawScreen& screen, QObject* parent)
    : QObject(parent), cache_(cache), pacer_(pacer), screen_(screen) {
    connect(&pacer_, &RollPacer::frame, this, &PhotoRoll::frame);
}

qint64 PhotoRoll::cacheBytes(qint64 photoBytes, int tiles) {
    // The set waiting is not decoded yet and the tiles hold the set on screen themselves.
    const int sets = kSetsInFlight + 1 /* the winners, full quality */;
    return photoBytes * std::max(tiles, 1) * sets;
}

void PhotoRoll::present(const PhotoSet& set) {
    if (inFlight_.size() < static_cast<size_t>(kSetsInFlight)) {
        start(set);
    } else {
        waiting_ = set;  // replaces an older one that never started: chosen by time alone
    }
    pacer_.requestFrame();
}

void PhotoRoll::start(const PhotoSet& set) {
    if (screen_.wantsRollingPhotos()) {
        cache_.prefetch(set.files, PhotoCache::Quality::Rolling);
    }
    inFlight_.push_back(set);
}

std::optional<QList<QImage>> PhotoRoll::images(const PhotoSet& set, PhotoCache::Quality quality) {
    QList<QImage> result;
    if (quality == PhotoCache::Quality::Rolling && !screen_.wantsRollingPhotos()) {
        return result;
    }
    result.reserve(set.files.size());
    for (const QString& file : set.files) {
        std::optional<QImage> image = cache_.ready(file, quality);
        if (!image) {
            return std::nullopt;
        }
        result.append(std::move(*image));
    }
    return result;
}

void PhotoRoll::frame() {
    // One set a frame, in the order they came: showing a newer set that happens to be ready first would
    // skip the older one because of its photos.
    if (!inFlight_.empty()) {
        if (const std::optional<QList<QImage>> ready = images(inFlight_.front(), PhotoCache::Quality::Rolling)) {
            const PhotoSet set = std::move(inFlight_.front());
            inFlight_.pop_front();
            show(set, *ready);
            release(set);
        }
    }
    while (inFlight_.size() < static_cast<size_t>(kSetsInFlight) && waiting_) {
        start(*waiting_);
        waiting_.reset();
    }
    if (!inFlight_.empty()) {
        pacer_.requestFrame();
    }
}

void PhotoRoll::release(const PhotoSet& set) {
    // A rolling photo is seen once, and the tiles keep it while it is on screen; only a set still on its way
    // may need it again.
    QStringList unused = set.files;
    for (const PhotoSet& later : inFlight_) {
        unused.removeIf([&](const QString& file) { return later.files.contains(file); });
    }
    cache_.release(unused, PhotoCache::Quality::Rolling);
}

void PhotoRoll::show(const PhotoSet& set, const QList<QImage>& images) {
    shown_ = set;
    anyShown_ = true;
    screen_.showPhotoSet(set, images);
}

std::optional<PhotoSet> PhotoRoll::settle() {
    pacer_.stopFrames();
    std::optional<PhotoSet> chosen;
    if (anyShown_) {
        chosen = shown_;
    } else if (!inFlight_.empty()) {
        chosen = inFlight_.front();
    } else if (waiting_) {
        chosen = waiting_;
    }
    inFlight_.clear();
    waiting_.reset();
    if (!chosen) {
        return std::nullopt;
    }
    show(*chosen, fullImages(*chosen));
    return chosen;
}

void PhotoRoll::showNow(const PhotoSet& set) {
    show(set, fullImages(set));
}

QList<QImage> PhotoRoll::fullImages(const PhotoSet& set) {
    // The full pictures decode side by side on the workers; each image() waits for its own.
    cache_.prefetch(set.files, PhotoCache::Quality::Full);
    QList<QImage> full;
    full.reserve(set.files.size());
    for (const QString& file : set.files) {
        full.append(cache_.image(file, PhotoCache::Quality::Full));
    }
    return full;
}

void PhotoRoll::clear() {
    pacer_.stopFrames();
    inFlight_.clear();
    waiting_.reset();
    shown_ = PhotoSet();
    anyShown_ = false;
}

}  // namespace draw
