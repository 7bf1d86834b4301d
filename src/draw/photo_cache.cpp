#include "draw/photo_cache.h"

#include <turbojpeg.h>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace draw {

namespace {

// One decompressor per thread, made on first use.
class Decompressor {
public:
    Decompressor() : handle_(tjInitDecompress()) {}
    ~Decompressor() {
        if (handle_) {
            tjDestroy(handle_);
        }
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    tjhandle handle() const { return handle_; }

private:
    tjhandle handle_;
};

tjhandle decompressor() {
    thread_local Decompressor instance;
    return instance.handle();
}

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

bool isJpegName(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe") ||
           suffix == QLatin1String("jfif");
}

QImage fitted(QImage image, const QSize& shown) {
    if (image.isNull() || !shown.isValid() || image.size() == shown) {
        return image;
    }
    if (shown.width() < image.width() || shown.height() < image.height()) {
        return image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);  // area-averaging
    }
    // Enlarging: the painter's bilinear filter gives the same picture as a smooth scale in two thirds of
    // the time.
    QImage enlarged(shown, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    enlarged.fill(Qt::transparent);
    QPainter painter(&enlarged);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(enlarged.rect(), image);
    painter.end();
    return enlarged;
}

QImage decodeJpeg(const QByteArray& data, const QSize& tileSize, bool fill) {
    tjhandle handle = decompressor();
    if (!handle) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto length = static_cast<unsigned long>(data.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle, bytes, length, &width, &height, &subsampling, &colourspace) != 0 || width <= 0 ||
        height <= 0) {
        return {};
    }
    const QSize shown =
        tileSize.isValid() ? PhotoCache::shownSize(QSize(width, height), tileSize, fill) : QSize(width, height);
    // The DCT can scale by n/8 while decoding; 1/8, 1/4 and 1/2 are the fast ones (the other fractions are
    // slower than a full decode). Take the smallest of those that needs at most a slight enlargement
    // afterwards: a quarter more is not visible on a projector, and it halves the decoding work of a tile
    // of a 3x2 or 2x2 layout.
    constexpr double kLargestEnlargement = 1.3;
    int scaledWidth = width;
    int scaledHeight = height;
    for (int denominator : {8, 4, 2}) {
        const int w = TJSCALED(width, (tjscalingfactor{1, denominator}));
        const int h = TJSCALED(height, (tjscalingfactor{1, denominator}));
        if (w * kLargestEnlargement >= shown.width() && h * kLargestEnlargement >= shown.height()) {
            scaledWidth = w;
            scaledHeight = h;
            break;
        }
    }
    QImage image(scaledWidth, scaledHeight, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    if (tjDecompress2(handle, bytes, length, image.bits(), scaledWidth, static_cast<int>(image.bytesPerLine()),
                      scaledHeight, TJPF_BGRX, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) != 0) {
        // Warnings included: a truncated or damaged file would show a grey remainder.
        return {};
    }
    return fitted(std::move(image), shown);
}

QImage decodeOther(const QString& file, const QSize& tileSize, bool fill) {
    QImageReader reader(file, QFileInfo(file).suffix().toLatin1());
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return tileSize.isValid() ? fitted(std::move(image), PhotoCache::shownSize(image.size(), tileSize, fill)) : image;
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
    if (fill || picture.isEmpty()) {
        return tileSize;
    }
    return picture.scaled(tileSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage PhotoCache::decode(const QString& file, const QSize& tileSize, bool fill) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    if (isJpegName(file)) {
        const QByteArray data = in.readAll();
        return data.isEmpty() ? QImage() : decodeJpeg(data, tileSize, fill);
    }
    in.close();
    return decodeOther(file, tileSize, fill);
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
