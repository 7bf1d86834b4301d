/*
 * Makes the 120×160 card pictures of photos on a thread pool and keeps a JPEG copy of each on
 * disk. A request replaces the current shared Job, and every worker pulls indices from it until
 * none are left, calling thumbnail for each. thumbnail prefers a stored copy and otherwise decodes
 * the photo, cuts it around the face and stores the result. Finished images go into the Job's
 * ready list under its mutex, and the GUI thread drains that list through takeReady. Each worker
 * holds its own pointer to the Job, so a replaced Job lives until its workers leave it.
 */
#include "draw/card_thumbnails.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

#include "imaging/face_crop.h"
#include "imaging/image_decoder.h"
#include "imaging/photo_reducer.h"
#include "store/settings.h"

namespace draw {

namespace {

constexpr int kQuality = 88;

QImage readStored(const QString& stored, const QFileInfo& source) {
    const QFileInfo copy(stored);
    // A copy older than the photo counts as missing, so an edited photo gets a new card; an equal
    // time is accepted.
    if (!copy.isFile() || copy.lastModified() < source.lastModified()) {
        return {};
    }
    QImageReader reader(stored);
    QImage image = reader.read();
    // A copy of another size is ignored and made again.
    return image.size() == CardThumbnails::kSize ? image.convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace

CardThumbnails::CardThumbnails(int threads) : threads_(std::max(1, threads)) {
    pool_.setMaxThreadCount(threads_);
}

CardThumbnails::~CardThumbnails() {
    cancel();
    // Cancelling only stops workers after their current file, so the destructor must wait for
    // them.
    pool_.waitForDone();
}

void CardThumbnails::cancel() {
    if (job_) {
        job_->cancelled = true;
    }
}

void CardThumbnails::request(const QStringList& files, const QList<QRectF>& faces) {
    // The old Job's workers drop out after their current file; what they still append goes to a
    // list nobody reads.
    cancel();
    job_ = std::make_shared<Job>();
    job_->files = files;
    job_->faces = faces;
    collected_ = 0;
    if (files.isEmpty()) {
        return;
    }
    // One task per thread; each loops over the shared counter rather than taking a fixed share.
    for (int i = 0; i < threads_; ++i) {
        std::shared_ptr<Job> job = job_;
        pool_.start([job] { work(job); });
    }
}

void CardThumbnails::work(const std::shared_ptr<Job>& job) {
    const int count = static_cast<int>(job->files.size());
    // The atomic post-increment hands each index to exactly one worker: with 3 files and 2
    // workers, the indices go out as 0, 1 and 2, and then 3 and 4 end both loops.
    for (int i = job->next++; i < count && !job->cancelled; i = job->next++) {
        // value(i) yields an empty rectangle when faces is shorter than files, meaning no face.
        QImage image = thumbnail(job->files.at(i), job->faces.value(i));
        QMutexLocker lock(&job->mutex);
        // A failed file still appends a null image, so busy can reach the file count.
        job->ready.append({i, std::move(image)});
        ++job->done;
    }
}

QList<std::pair<int, QImage>> CardThumbnails::takeReady() {
    if (!job_) {
        return {};
    }
    QMutexLocker lock(&job_->mutex);
    collected_ += static_cast<int>(job_->ready.size());
    return std::exchange(job_->ready, {});
}

bool CardThumbnails::busy() const {
    return job_ && collected_ < job_->files.size();
}

// A copy is a cache made again whenever it is missing or unreadable: written without the flush to disk that
// the event's own files get, as a flush per card made the first opening of a hall of thousands take minutes.
void CardThumbnails::storeCopy(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return;
    }
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
    }
}

QString CardThumbnails::copyFolder(const QString& file, const QString& name) {
    const QFileInfo source(file);
    // Photos already inside the reduced-copy folder (compared ignoring case) keep their copies
    // beside them.
    if (source.dir().dirName().compare(store::kReducedPhotoFolder, Qt::CaseInsensitive) == 0) {
        return source.absolutePath() + QLatin1Char('/') + name;
    }
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') + name;
}

QString CardThumbnails::storedPath(const QString& file, const QRectF& face) {
    const QString folder = copyFolder(file, QStringLiteral("cards"));
    QString name = imaging::reducedCopyName(file);
    if (!face.isEmpty()) {
        // The face in thousandths of the photo: the same face gives the same name.
        const auto at = [](qreal fraction) { return QString::number(qRound(fraction * 1000)); };
        // For example, the face (0.25, 0.1, 0.5, 0.4) inserts "_f250-100-500-400" before the
        // extension.
        name.insert(
            name.lastIndexOf(QLatin1Char('.')),
            QStringLiteral("_f%1-%2-%3-%4").arg(at(face.x()), at(face.y()), at(face.width()), at(face.height())));
    }
    return folder + QLatin1Char('/') + name;
}

QImage CardThumbnails::thumbnail(const QString& file, const QRectF& face) {
    const QFileInfo source(file);
    if (!source.isFile()) {
        return {};
    }
    const QString stored = storedPath(file, face);
    if (QImage image = readStored(stored, source); !image.isNull()) {
        return image;
    }
    imaging::DecodeRequest request;
    // The decode asks for at most 320×320, enough for the cut, and never enlarges a small photo.
    request.box = QSize(kSize.height() * 2, kSize.height() * 2);
    request.enlarge = false;
    request.fast = true;
    const imaging::DecodedImage decoded = imaging::decodeImage(file, request);
    if (!decoded.ok() || decoded.image.isNull()) {
        return {};
    }
    const QImage card = imaging::cardImage(decoded.image, face, kSize).convertToFormat(QImage::Format_RGB32);
    // A copy that cannot be stored (full disk, read-only folder) only costs the next opening the making again.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (buffer.open(QIODevice::WriteOnly) && card.save(&buffer, "JPG", kQuality)) {
        storeCopy(stored, bytes);
    }
    return card;
}

}  // namespace draw
