#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <list>
#include <memory>
#include <optional>

namespace draw {

// Candidate photos decoded at the size they are shown in a tile, kept in a byte-bounded LRU. Photos asked for
// ahead are decoded on worker threads; a photo asked for before its decode is done is waited for, or
// decoded at once, so nothing depends on the workers being in time. Everything but the decoding itself
// runs on the caller's (GUI) thread.
class PhotoCache {
public:
    // Rolling photos are seen for a sixtieth of a second: read from their roll copies (made at the tile's size
    // ahead of the roll, so a decode reads a fraction of the photo's bytes and shows it sharp), or without one
    // decoded one DCT step smaller and faster, then smoothed up to the tile. The winners get the full picture.
    enum class Quality { Rolling, Full };

    explicit PhotoCache(qint64 byteLimit = qint64(32) << 20, int threads = 0);
    ~PhotoCache();
    PhotoCache(const PhotoCache&) = delete;
    PhotoCache& operator=(const PhotoCache&) = delete;

    // The tile the photos are made for; filling stretches them to it, otherwise they keep their
    // proportions and fit inside. Changing it forgets every decoded photo.
    void setTarget(const QSize& tileSize, bool fill);
    QSize tileSize() const { return tileSize_; }
    bool fill() const { return fill_; }
    void setByteLimit(qint64 bytes);
    qint64 byteLimit() const { return byteLimit_; }
    // What one photo made for the tile takes at most.
    qint64 photoBytes() const;

    // The photo decoded for the tile; a null image when the file is missing, damaged or not a picture.
    QImage image(const QString& file, Quality quality = Quality::Full);
    QImage image(const QFileInfo& file, Quality quality = Quality::Full);  // for a caller that has just looked
    // Starts decoding the files on the workers, unless they are decoded or on their way already.
    void prefetch(const QStringList& files, Quality quality = Quality::Full);
    // The photo once it is decoded (null for a missing or bad file); nothing while a worker is still at it.
    std::optional<QImage> ready(const QString& file, Quality quality);
    // Forgets the files' finished photos of that quality; whoever holds them keeps them.
    void release(const QStringList& files, Quality quality);
    void clear();

    qint64 bytes() const { return bytes_; }
    qint64 hits() const { return hits_; }
    qint64 misses() const { return misses_; }  // decoded on the caller's thread

    // One photo decoded for a tile (JPEG files through libjpeg-turbo's scaled decode). The image carries its
    // file as the text kSourceKey, so that what a tile shows can be traced to its file. Thread-safe.
    static QImage decode(const QString& file, const QSize& tileSize, bool fill, Quality quality = Quality::Full);

    // Makes the roll copies of these files for the present tile on a worker of its own, those missing or older
    // than their photo; a new call drops what the last one had not done, a new tile starts them again for it.
    void makeRollCopies(const QStringList& files);
    bool makingRollCopies() const;
    // Where a photo's roll copy for a tile is kept (beside the import's reduced copies, as the hall's cards).
    static QString rollCopyPath(const QString& file, const QSize& tileSize, bool fill);
    // The size a picture of the given size takes in a tile.
    static QSize shownSize(const QSize& picture, const QSize& tileSize, bool fill);
    static inline const QString kSourceKey = QStringLiteral("source");

private:
    struct Key {
        QString file;
        Quality quality = Quality::Full;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHash(key.file, seed) ^ static_cast<size_t>(key.quality);
        }
    };
    struct Entry {
        qint64 fileSize = -1;
        QDateTime modified;
        QFuture<QImage> pending;
        QImage image;
        bool ready = false;
        qint64 bytes = 0;
        std::list<Key>::iterator use;
    };

    Entry* find(const Key& key, const QFileInfo& info);
    Entry& insert(const Key& key, const QFileInfo& info);
    void start(Entry& entry, const Key& key);
    void settle(Entry& entry);
    void touch(Entry& entry);
    void trim();
    void forget(QHash<Key, Entry>::iterator found);

    struct CopyJob {
        QStringList files;
        QSize tileSize;
        bool fill = false;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> done{false};
    };
    static void makeCopies(const std::shared_ptr<CopyJob>& job);

    QThreadPool pool_;
    QThreadPool copyPool_;
    std::shared_ptr<CopyJob> copyJob_;
    qint64 byteLimit_;
    QSize tileSize_;
    bool fill_ = false;
    QHash<Key, Entry> entries_;
    std::list<Key> uses_;  // most recently used first
    qint64 bytes_ = 0;
    qint64 hits_ = 0;
    qint64 misses_ = 0;
};

}  // namespace draw
