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
#include <list>

namespace draw {

// Candidate photos decoded at the size they are shown in a tile, kept in a byte-bounded LRU. The photos of
// the next roll step are decoded on worker threads while the current step is on screen; a photo asked for
// before its decode is done is waited for, or decoded at once, so nothing depends on the prefetch being in
// time. Everything but the decoding itself runs on the caller's (GUI) thread.
class PhotoCache {
public:
    explicit PhotoCache(qint64 byteLimit = qint64(256) << 20, int threads = 0);
    ~PhotoCache();
    PhotoCache(const PhotoCache&) = delete;
    PhotoCache& operator=(const PhotoCache&) = delete;

    // The tile the photos are made for; filling stretches them to it, otherwise they keep their
    // proportions and fit inside. Changing it forgets every decoded photo.
    void setTarget(const QSize& tileSize, bool fill);
    QSize tileSize() const { return tileSize_; }
    bool fill() const { return fill_; }

    // The photo decoded for the tile; a null image when the file is missing, damaged or not a picture.
    QImage image(const QString& file);
    QImage image(const QFileInfo& file);  // for a caller that has just looked at the file
    void prefetch(const QStringList& files);
    void clear();

    qint64 bytes() const { return bytes_; }
    qint64 hits() const { return hits_; }
    qint64 misses() const { return misses_; }  // decoded on the caller's thread

    // One photo decoded for a tile (JPEG files through libjpeg-turbo's scaled decode). Thread-safe.
    static QImage decode(const QString& file, const QSize& tileSize, bool fill);
    // The size a picture of the given size takes in a tile.
    static QSize shownSize(const QSize& picture, const QSize& tileSize, bool fill);

private:
    struct Entry {
        qint64 fileSize = -1;
        QDateTime modified;
        QFuture<QImage> pending;
        QImage image;
        bool ready = false;
        qint64 bytes = 0;
        std::list<QString>::iterator use;
    };

    Entry* find(const QString& file, qint64 fileSize, const QDateTime& modified);
    Entry& insert(const QString& file, qint64 fileSize, const QDateTime& modified);
    void settle(Entry& entry);
    void touch(Entry& entry);
    void trim();

    QThreadPool pool_;
    qint64 byteLimit_;
    QSize tileSize_;
    bool fill_ = false;
    QHash<QString, Entry> entries_;
    std::list<QString> uses_;  // most recently used first
    qint64 bytes_ = 0;
    qint64 hits_ = 0;
    qint64 misses_ = 0;
};

}  // namespace draw
