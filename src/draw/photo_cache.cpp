#include "draw/photo_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include "draw/card_thumbnails.h"
#include "imaging/image_decoder.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/photo_reducer.h"

namespace draw {

namespace {

// How much smaller than the tile a JPEG may be decoded before it is enlarged to it. The winners are decoded at
// least at the tile's size; a rolling photo one DCT step (a halving) below the 1.3 that hardly shows at all.
constexpr double kFullSlack = 1.0;
constexpr double kRollingSlack = 2.0 * 1.3;
constexpr int kCopyQuality = 85;
// Every number of photos per draw on every screen has a set of roll copies of its own, each as many pictures
// as the pool: the sets used least recently beyond these are let go.
constexpr int kKeptRollSets = 4;

QString rollSetName(const QSize& tileSize, bool fill) {
    return QStringLiteral("roll-%1x%2%3")
        .arg(tileSize.width())
        .arg(tileSize.height())
        .arg(fill ? QStringLiteral("-fill") : QString());
}

// Marks the tile's sets as just used and removes the oldest others beside them, wherever the pool's copies
// go (the event's TempPhoto, the user's cache for photos outside the event).
void forgetOldRollSets(const QStringList& files, const QSize& tileSize, bool fill) {
    const QString current = rollSetName(tileSize, fill);
    QSet<QString> sourceFolders;
    QSet<QString> setFolders;
    for (const QString& file : files) {
        const QString folder = file.left(file.lastIndexOf(QLatin1Char('/')));
        if (!sourceFolders.contains(folder)) {
            sourceFolders.insert(folder);
            setFolders.insert(QFileInfo(CardThumbnails::copyFolder(file, current)).absolutePath());
        }
    }
    for (const QString& folder : std::as_const(setFolders)) {
        QDir sets(folder);
        if (!sets.mkpath(current)) {
            continue;
        }
        ::utimensat(AT_FDCWD, QFile::encodeName(sets.filePath(current)).constData(), nullptr, 0);  // used now
        const QFileInfoList others = sets.entryInfoList({QStringLiteral("roll-*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                        QDir::Time);  // newest first
        for (qsizetype i = kKeptRollSets; i < others.size(); ++i) {
            if (others.at(i).fileName() != current) {
                QDir(others.at(i).filePath()).removeRecursively();
            }
        }
    }
}

// Whether the photo's roll copy for the tile is there and as new as the photo.
bool hasRollCopy(const QString& file, const QFileInfo& copy) {
    return copy.isFile() && copy.lastModified() >= QFileInfo(file).lastModified();
}

// The photo's roll copy when it is there, as new as the photo and made for this tile; null otherwise.
QImage readRollCopy(const QString& file, const QSize& tileSize, bool fill) {
    const QFileInfo copy(PhotoCache::rollCopyPath(file, tileSize, fill));
    if (!hasRollCopy(file, copy)) {
        return {};
    }
    imaging::DecodeRequest request;
    request.box = tileSize;
    request.fill = fill;
    request.fast = true;
    const imaging::DecodedImage decoded = imaging::decodeImage(copy.filePath(), request);
    // A copy of another size (a tile that changed) is made again rather than shown enlarged.
    return decoded.ok() && decoded.sourceSize == decoded.image.size() ? decoded.image : QImage();
}

}  // namespace

PhotoCache::PhotoCache(qint64 byteLimit, int threads) : byteLimit_(byteLimit) {
    pool_.setMaxThreadCount(threads > 0 ? threads : std::clamp(QThread::idealThreadCount(), 2, 4));
    copyPool_.setMaxThreadCount(1);  // the copies are made between rolls, never at the roll's expense
    copyPool_.setThreadPriority(QThread::LowPriority);
}

PhotoCache::~PhotoCache() {
    if (copyJob_) {
        copyJob_->cancelled = true;
    }
    pool_.clear();
    pool_.waitForDone();
    copyPool_.waitForDone();
}

QString PhotoCache::rollCopyPath(const QString& file, const QSize& tileSize, bool fill) {
    return CardThumbnails::copyFolder(file, rollSetName(tileSize, fill)) + QLatin1Char('/') +
           imaging::reducedCopyName(file);
}

void PhotoCache::makeRollCopies(const QStringList& files) {
    if (copyJob_) {
        copyJob_->cancelled = true;
    }
    copyJob_ = std::make_shared<CopyJob>();
    copyJob_->files = files;
    copyJob_->tileSize = tileSize_;
    copyJob_->fill = fill_;
    if (files.isEmpty() || tileSize_.isEmpty()) {
        copyJob_->done = true;
        return;
    }
    std::shared_ptr<CopyJob> job = copyJob_;
    copyPool_.start([job] { makeCopies(job); });
}

bool PhotoCache::makingRollCopies() const {
    return copyJob_ && !copyJob_->done;
}

void PhotoCache::makeCopies(const std::shared_ptr<CopyJob>& job) {
    forgetOldRollSets(job->files, job->tileSize, job->fill);
    for (const QString& file : std::as_const(job->files)) {
        if (job->cancelled) {
            break;
        }
        const QString copy = rollCopyPath(file, job->tileSize, job->fill);
        if (hasRollCopy(file, QFileInfo(copy)) || !QFileInfo(file).isFile()) {
            continue;
        }
        const QImage shown = decode(file, job->tileSize, job->fill, Quality::Full);
        const QByteArray bytes = shown.isNull() ? QByteArray() : imaging::encodeJpeg(shown, kCopyQuality);
        if (!bytes.isEmpty()) {
            CardThumbnails::storeCopy(copy, bytes);
        }
    }
    job->done = true;
}

QSize PhotoCache::shownSize(const QSize& picture, const QSize& tileSize, bool fill) {
    return imaging::fittedSize(picture, tileSize, fill);
}

QImage PhotoCache::decode(const QString& file, const QSize& tileSize, bool fill, Quality quality) {
    imaging::DecodeRequest request;
    request.box = tileSize;
    request.fill = fill;
    const bool rolling = quality == Quality::Rolling;
    if (rolling) {
        if (QImage copy = readRollCopy(file, tileSize, fill); !copy.isNull()) {
            copy.setText(kSourceKey, file);
            return copy;
        }
    }
    request.decodeSlack = rolling ? kRollingSlack : kFullSlack;
    request.fast = rolling;
    QImage image = imaging::decodeImage(file, request).image;
    if (!image.isNull()) {
        image.setText(kSourceKey, file);
    }
    return image;
}

qint64 PhotoCache::photoBytes() const {
    return qint64(std::max(tileSize_.width(), 1)) * std::max(tileSize_.height(), 1) * 4;
}

void PhotoCache::setByteLimit(qint64 bytes) {
    byteLimit_ = std::max<qint64>(bytes, 0);
    trim();
}

void PhotoCache::setTarget(const QSize& tileSize, bool fill) {
    if (tileSize == tileSize_ && fill == fill_) {
        return;
    }
    tileSize_ = tileSize;
    fill_ = fill;
    clear();
    if (copyJob_) {
        const QStringList files = copyJob_->files;  // the same pool's copies, for the new tile
        makeRollCopies(files);
    }
}

void PhotoCache::release(const QStringList& files, Quality quality) {
    for (const QString& file : files) {
        auto found = entries_.find(Key{file, quality});
        if (found != entries_.end() && found->ready) {
            forget(found);
        }
    }
}

void PhotoCache::clear() {
    entries_.clear();  // decodes still running finish into futures nobody reads
    uses_.clear();
    bytes_ = 0;
}

PhotoCache::Entry* PhotoCache::find(const Key& key, const QFileInfo& info) {
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    if (found->fileSize != info.size() || found->modified != info.lastModified()) {
        forget(found);  // the file was replaced since it was decoded
        return nullptr;
    }
    return &*found;
}

PhotoCache::Entry& PhotoCache::insert(const Key& key, const QFileInfo& info) {
    uses_.push_front(key);
    Entry& entry = entries_[key];
    entry.fileSize = info.size();
    entry.modified = info.lastModified();
    entry.use = uses_.begin();
    return entry;
}

void PhotoCache::start(Entry& entry, const Key& key) {
    // A decode on its way holds room for the largest photo it can make, so that the limit bounds them too.
    entry.bytes = photoBytes();
    bytes_ += entry.bytes;
    entry.pending = QtConcurrent::run(
        &pool_, [key, size = tileSize_, fill = fill_] { return decode(key.file, size, fill, key.quality); });
}

void PhotoCache::touch(Entry& entry) {
    uses_.splice(uses_.begin(), uses_, entry.use);
}

void PhotoCache::settle(Entry& entry) {
    if (entry.ready) {
        return;
    }
    entry.image = entry.pending.result();  // waits, or runs the decode here if no worker took it yet
    entry.pending = QFuture<QImage>();
    entry.ready = true;
    bytes_ += entry.image.sizeInBytes() - entry.bytes;
    entry.bytes = entry.image.sizeInBytes();
}

void PhotoCache::trim() {
    // Drop the least recently used finished photos; the ones just asked for are at the front. A decode
    // that finished without being asked for again is counted first, so that it cannot hide from the limit.
    for (Entry& entry : entries_) {
        if (!entry.ready && entry.pending.isFinished()) {
            settle(entry);
        }
    }
    auto it = uses_.end();
    while (bytes_ > byteLimit_ && it != uses_.begin()) {
        --it;
        auto found = entries_.find(*it);
        if (found == entries_.end() || !found->ready) {
            continue;
        }
        it = std::next(it);  // forgetting the entry removes its place in the list
        forget(found);
    }
}

void PhotoCache::forget(QHash<Key, Entry>::iterator found) {
    bytes_ -= found->bytes;
    uses_.erase(found->use);
    entries_.erase(found);
}

QImage PhotoCache::image(const QString& file, Quality quality) {
    return image(QFileInfo(file), quality);
}

QImage PhotoCache::image(const QFileInfo& info, Quality quality) {
    if (!info.isFile()) {
        return {};
    }
    const Key key{info.filePath(), quality};
    Entry* entry = find(key, info);
    if (entry) {
        ++hits_;
        touch(*entry);
        settle(*entry);
    } else {
        ++misses_;
        entry = &insert(key, info);
        entry->image = decode(key.file, tileSize_, fill_, quality);
        entry->ready = true;
        entry->bytes = entry->image.sizeInBytes();
        bytes_ += entry->bytes;
    }
    const QImage result = entry->image;
    trim();
    return result;
}

void PhotoCache::prefetch(const QStringList& files, Quality quality) {
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            continue;
        }
        const Key key{file, quality};
        if (Entry* entry = find(key, info)) {
            touch(*entry);
            continue;
        }
        start(insert(key, info), key);
    }
    trim();
}

std::optional<QImage> PhotoCache::ready(const QString& file, Quality quality) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        return QImage();
    }
    const Key key{file, quality};
    Entry* entry = find(key, info);
    if (!entry) {
        start(insert(key, info), key);  // forgotten or replaced meanwhile
        return std::nullopt;
    }
    if (!entry->ready) {
        if (!entry->pending.isFinished()) {
            return std::nullopt;
        }
        settle(*entry);
    }
    ++hits_;
    touch(*entry);
    return entry->image;
}

}  // namespace draw
