#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <utility>

namespace draw {

// The small 3:4 pictures the hall shows for every candidate: cut from the photo around the face found at import
// (the upper centre without one), made once and kept on disk beside the reduced copies ("TempPhoto/cards/"), so the
// hall opens fast and each frame only copies little pictures. Made and read on worker threads; the GUI thread collects
// what is done.
class CardThumbnails {
public:
    static constexpr QSize kSize{120, 160};

    explicit CardThumbnails(int threads = 2);
    ~CardThumbnails();  // stops the workers and waits for them
    CardThumbnails(const CardThumbnails&) = delete;
    CardThumbnails& operator=(const CardThumbnails&) = delete;

    // Starts reading (or making) the thumbnails of these files, each cut around faces[i] (in fractions of its
    // photo; empty or missing: none found); entry i is reported as index i. A new request replaces the one
    // before: what it had not finished is dropped.
    void request(const QStringList& files, const QList<QRectF>& faces = {});
    // The thumbnails finished since the last call, by index; a null image for a file that cannot be read.
    QList<std::pair<int, QImage>> takeReady();
    // Whether the last request still has thumbnails to make or to collect.
    bool busy() const;

    // One file's thumbnail: read from its stored copy when that is newer than the photo, otherwise made and
    // stored. A null image when the photo cannot be read. Thread-safe.
    static QImage thumbnail(const QString& file, const QRectF& face = {});
    // Where the thumbnail of a photo is kept: "cards/" beside the import's reduced copies, or the user's cache
    // for a photo outside the event folder (the program never writes into the operator's own folders). A cut
    // around a face has a name of its own, so a face found later is not hidden by the older cut.
    static QString storedPath(const QString& file, const QRectF& face = {});
    // The folder the program's own copies of a photo go to under that name: beside the import's reduced copies,
    // or in the user's cache for a photo outside the event folder.
    static QString copyFolder(const QString& file, const QString& name);
    // Writes such a copy: beside its place, then renamed over it, so its name never holds half a picture; a
    // copy that cannot be written (full disk, read-only folder) is only made again next time.
    static void storeCopy(const QString& path, const QByteArray& bytes);

private:
    struct Job {
        QStringList files;
        QList<QRectF> faces;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
        std::atomic<bool> cancelled{false};
        QMutex mutex;
        QList<std::pair<int, QImage>> ready;
    };
    void cancel();
    static void work(const std::shared_ptr<Job>& job);

    QThreadPool pool_;
    int threads_;
    std::shared_ptr<Job> job_;
    int collected_ = 0;
};

}  // namespace draw
