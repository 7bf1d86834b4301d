#include "draw/photo_cache.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "imaging/image_decoder.h"

namespace draw {

namespace {

// Decoding ahead must never take the processor from the user-interface thread, which paints the roll:
// the workers run at a lower priority (a per-thread nice value on Linux).
void lowerWorkerPriority() {
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
    }
#endif
}

}  // namespace

PhotoCache::PhotoCache(qint64 byteLimit, int threads) : byteLimit_(byteLimit) {
    pool_.setMaxThreadCount(threads > 0 ? threads : std::clamp(QThread::idealThreadCount(), 2, 4));
}

PhotoCache::~PhotoCache() {
    pool_.clear();
    pool_.waitForDone();
}

QSize PhotoCache::shownSize(const QSize& picture, const QSize& tileSize, bool fill) {
    return imaging::fittedSize(picture, tileSize, fill);
}

QImage PhotoCache::decode(const QString& file, const QSize& tileSize, bool fill) {
    imaging::DecodeRequest request;
    request.box = tileSize;
    request.fill = fill;
    // A quarter more is not visible on a projector, and it halves the decoding work of a tile of a 3x2 or
    // 2x2 layout.
    request.decodeSlack = 1.3;
    request.fast = true;
    return imaging::decodeImage(file, request).image;
}

void PhotoCache::setTarget(const QSize& tileSize, bool fill) {
    if (tileSize == tileSize_ && fill == fill_) {
        return;
    }
    tileSize_ = tileSize;
    fill_ = fill;
    clear();
}

void PhotoCache::clear() {
    entries_.clear();  // decodes still running finish into futures nobody reads
    uses_.clear();
    bytes_ = 0;
}

PhotoCache::Entry* PhotoCache::find(const QString& file, qint64 fileSize, const QDateTime& modified) {
    auto found = entries_.find(file);
    if (found == entries_.end()) {
        return nullptr;
    }
    if (found->fileSize != fileSize || found->modified != modified) {
        // The file was replaced since it was decoded.
        bytes_ -= found->bytes;
        uses_.erase(found->use);
        entries_.erase(found);
        return nullptr;
    }
    return &*found;
}

PhotoCache::Entry& PhotoCache::insert(const QString& file, qint64 fileSize, const QDateTime& modified) {
    uses_.push_front(file);
    Entry& entry = entries_[file];
    entry.fileSize = fileSize;
    entry.modified = modified;
    entry.use = uses_.begin();
    return entry;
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
    entry.bytes = entry.image.sizeInBytes();
    bytes_ += entry.bytes;
}

void PhotoCache::trim() {
    // Drop the least recently used finished photos; the ones just asked for are at the front.
    auto it = uses_.end();
    while (bytes_ > byteLimit_ && it != uses_.begin()) {
        --it;
        auto found = entries_.find(*it);
        if (found == entries_.end() || !found->ready) {
            continue;
        }
        bytes_ -= found->bytes;
        entries_.erase(found);
        it = uses_.erase(it);
    }
}

QImage PhotoCache::image(const QString& file) {
    return image(QFileInfo(file));
}

QImage PhotoCache::image(const QFileInfo& info) {
    const QString file = info.filePath();
    if (!info.isFile()) {
        return {};
    }
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    Entry* entry = find(file, size, modified);
    if (entry) {
        ++hits_;
        touch(*entry);
        settle(*entry);
    } else {
        ++misses_;
        entry = &insert(file, size, modified);
        entry->image = decode(file, tileSize_, fill_);
        entry->ready = true;
        entry->bytes = entry->image.sizeInBytes();
        bytes_ += entry->bytes;
    }
    const QImage result = entry->image;
    trim();
    return result;
}

void PhotoCache::prefetch(const QStringList& files) {
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            continue;
        }
        const qint64 size = info.size();
        const QDateTime modified = info.lastModified();
        if (Entry* entry = find(file, size, modified)) {
            touch(*entry);
            continue;
        }
        Entry& entry = insert(file, size, modified);
        entry.pending = QtConcurrent::run(&pool_, [file, size = tileSize_, fill = fill_] {
            lowerWorkerPriority();
            return decode(file, size, fill);
        });
    }
    trim();
}

}  // namespace draw
