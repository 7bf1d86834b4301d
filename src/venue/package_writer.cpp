/*
 * Writes an event package as one zip through libzip, with every member served by a callback source
 * instead of a file source. Each member's MemberSource takes the bytes a ReadAhead thread already
 * read and summed, or else opens the file and sums it as libzip reads. Either way it fills that
 * member's entry in the Manifest with size and SHA-256. The manifest is added last as a
 * ManifestSource whose JSON is built only when libzip opens it, once every member has reported its
 * end. zip_close does all reading, summing and writing, while progress and cancel callbacks share
 * one ProgressState with the caller's progress function.
 */
#include "venue/package_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>

#include "venue/sha256.h"
#include "venue/zip_output_file.h"

namespace venue {

namespace {

// libzip reports progress as a fraction; 0.4215 becomes 421 of 1000 steps.
constexpr qint64 kProgressSteps = 1000;

// An archive still held here was never closed successfully, so it is discarded without writing
// anything.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// Pictures, compressed sounds and zips gain nothing from deflating, and neither does the database: it is
// encrypted.
bool storedAsIs(const QString& name) {
    // Extensions are compared after lowercasing, so "IMG.JPG" is stored as is.
    static const QSet<QString> packed{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("mp3"),  QStringLiteral("ogg"),
                                      QStringLiteral("m4a"), QStringLiteral("xlsx"), QStringLiteral("zip"),
                                      QStringLiteral("mdb")};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must lie after the last "/", so "photos.v2/readme" has no extension. With no dot, -1
    // is never greater than the slash index, and "photos/a" yields false.
    return dot > name.lastIndexOf(QLatin1Char('/')) && packed.contains(name.mid(dot + 1).toLower());
}

// A member's file handed to libzip, summed on the way. A small member was read whole and summed by a
// read-ahead thread, and libzip copies those very bytes; any other is read and summed here as libzip reads
// it. Should libzip read a member again, it is read from the file and the sum starts over, so the manifest
// always describes the bytes in the archive.
struct MemberSource {
    QByteArray path;
    // Reported to libzip through STAT. The manifest's size comes from the bytes actually read.
    qint64 plannedSize = 0;  // what the file's size and time were when it was planned
    time_t plannedTime = 0;
    // Points into manifest.files, which is not resized after the sources are set up, so the
    // pointer stays valid.
    ManifestEntry* entry = nullptr;
    QString* unreadable = nullptr;  // the file that could not be read, for the operator
    ReadAhead* readAhead = nullptr;
    // Set by the first read that returns 0; ManifestSource waits for it on every member.
    bool complete = false;
    zip_error_t error{};

    // After a successful open, exactly one of piece and fd is in use.
    ReadAhead::Piece* piece = nullptr;  // the bytes read ahead, while libzip reads them
    qint64 offset = 0;
    int fd = -1;  // else the file itself
    std::optional<Sha256> hash;

    // Runs on reopen, close and free, so a piece is always given back to ReadAhead and no
    // descriptor is left open.
    void closeFile() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (piece != nullptr) {
            readAhead->release(piece);
            piece = nullptr;
        }
    }
    // Keeps the libzip error for ZIP_SOURCE_ERROR and names the file so writePackage can tell the
    // operator which one failed.
    zip_int64_t fail(int code, int systemError) {
        zip_error_set(&error, code, systemError);
        *unreadable = QFile::decodeName(path);
        return -1;
    }
};

// Without a size, only the time is marked valid, so libzip treats the size as unknown.
zip_int64_t statOf(zip_error_t* error, void* data, zip_uint64_t length, std::optional<qint64> size, time_t mtime) {
    auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, error);
    if (stat == nullptr) {
        return -1;
    }
    zip_stat_init(stat);
    if (size) {
        stat->size = static_cast<zip_uint64_t>(*size);
        stat->valid |= ZIP_STAT_SIZE;
    }
    stat->mtime = mtime;
    stat->valid |= ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

// What both sources answer alike: they are read from start to end, nothing more.
zip_int64_t otherCommand(zip_error_t* error, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    // Any command outside the supported set is refused with ZIP_ER_OPNOTSUPP.
    switch (command) {
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Resets complete and releases what a previous open held, so a second open starts over. take may
// block while a reader is still on this file. A piece brings its size and sum with it; otherwise
// the entry is zeroed and a fresh hash starts, so a reread sums only the new pass.
zip_int64_t openMember(MemberSource* m) {
    m->complete = false;
    m->closeFile();
    m->piece = m->readAhead->take(m->path);
    if (m->piece != nullptr) {
        m->offset = 0;
        m->entry->size = m->piece->size;
        m->entry->sha256 = m->piece->sum;
        return 0;
    }
    m->fd = ::open(m->path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe in a file's place reads empty
    if (m->fd < 0) {
        return m->fail(ZIP_ER_OPEN, errno);
    }
    m->hash.emplace();
    m->entry->size = 0;
    return 0;
}

// From a piece, each read copies at most what is left. With a 100-byte piece at offset 60 and
// length 64, the read returns 40 and the next returns 0.
zip_int64_t readMember(MemberSource* m, void* data, zip_uint64_t length) {
    zip_int64_t got = 0;
    if (m->piece != nullptr) {
        got = std::min<zip_int64_t>(static_cast<zip_int64_t>(length), m->piece->size - m->offset);
        std::memcpy(data, m->piece->bytes.get() + m->offset, static_cast<size_t>(got));
        m->offset += got;
    } else {
        // Retried when a signal interrupts the read.
        do {
            got = ::read(m->fd, data, length);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            return m->fail(ZIP_ER_READ, errno);
        }
        // The sum is finished only at the first end of data; further zero-length reads leave the
        // stored sum alone.
        if (got > 0) {
            m->hash->add(data, got);
            m->entry->size += got;
        } else if (!m->complete) {
            m->entry->sha256 = m->hash->hex();
        }
    }
    // Stays true once set, until the next open.
    m->complete = m->complete || got == 0;
    return got;
}

// The state is owned by the deque in writePackage, so FREE only closes the file and does not
// delete it.
zip_int64_t memberCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* m = static_cast<MemberSource*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            return openMember(m);
        case ZIP_SOURCE_READ:
            return readMember(m, data, length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            m->closeFile();
            return 0;
        case ZIP_SOURCE_STAT:  // asked more than once per member, the first time when it is added
            return statOf(&m->error, data, length, m->plannedSize, m->plannedTime);
        default:
            return otherCommand(&m->error, data, length, command);
    }
}

// The manifest, made when libzip reaches it: members are written in the order they were added, so by then
// every one has been read and summed.
struct ManifestSource {
    Manifest* manifest = nullptr;
    const std::deque<MemberSource>* members = nullptr;
    QByteArray bytes;
    qint64 offset = 0;
    bool made = false;
    zip_error_t error{};

    // Returns false while any member has not reached its end. The JSON is built once and kept, so
    // every later STAT and OPEN sees the same bytes and size.
    bool make() {
        if (!made) {
            for (const MemberSource& member : *members) {
                if (!member.complete) {
                    return false;
                }
            }
            bytes = manifestJson(*manifest);
            made = true;
        }
        return true;
    }
};

// Opening before every member is complete fails with ZIP_ER_INTERNAL, which makes zip_close fail.
zip_int64_t manifestCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* m = static_cast<ManifestSource*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            if (!m->make()) {
                zip_error_set(&m->error, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            m->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Copies at most what is left of the JSON, and returns 0 at its end.
            const qint64 got = std::min<qint64>(static_cast<qint64>(length), m->bytes.size() - m->offset);
            std::memcpy(data, m->bytes.constData() + m->offset, static_cast<size_t>(got));
            m->offset += got;
            return got;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT:  // the size is known once the members are summed
            return statOf(&m->error, data, length, m->make() ? std::optional<qint64>(m->bytes.size()) : std::nullopt,
                          std::time(nullptr));
        default:
            return otherCommand(&m->error, data, length, command);
    }
}

// The progress callback sets cancelled; the cancel callback reads it and stops libzip.
struct ProgressState {
    const PackageProgress* progress;
    bool cancelled = false;
};

// A null source, when zip_source_function failed, counts as failure. A source that zip_file_add
// did not take is freed here. Compression flag 0 keeps the method's default level.
bool addSource(zip_t* archive, const QString& name, zip_source_t* source, bool stored) {
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    0) == 0;
}

// A precision of 0.005 calls back at each half-percent step. When the caller's function returns
// false, the flag is set and the cancel callback returns 1 on its next call, ending zip_close.
void watchProgress(zip_t* archive, ProgressState* state) {
    zip_register_progress_callback_with_state(
        archive, 0.005,
        [](zip_t*, double part, void* data) {
            auto* s = static_cast<ProgressState*>(data);
            // An empty std::function means no one watches, so the write is never cancelled.
            if (*s->progress && !(*s->progress)(static_cast<qint64>(part * kProgressSteps), kProgressSteps)) {
                s->cancelled = true;
            }
        },
        nullptr, state);
    zip_register_cancel_callback_with_state(
        archive, [](zip_t*, void* data) { return static_cast<ProgressState*>(data)->cancelled ? 1 : 0; }, nullptr,
        state);
}

QString zipErrorText(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

}  // namespace

// manifest is taken by value, and its files list is rebuilt in member order with zero sizes and
// empty sums. The source callbacks fill each entry in during zip_close.
WriteResult writePackage(const QString& packageFile, const QList<PackageMember>& members, Manifest manifest,
                         ReadAhead& readAhead, const PackageProgress& progress) {
    manifest.files.clear();
    for (const PackageMember& member : members) {
        manifest.files.append({member.name, 0, {}});
    }
    // The sources' states outlive the archive, which frees the sources themselves.
    QString unreadable;
    // emplace_back on a deque leaves earlier elements in place, so the state pointers handed to
    // libzip stay valid.
    std::deque<MemberSource> sources;
    ManifestSource manifestState;
    manifestState.manifest = &manifest;
    manifestState.members = &sources;
    ZipOutputFile output(packageFile);
    ZipHandle archive(output.openArchive());
    if (!archive) {
        // Fields are ok, cancelled and problem.
        return {false, false, output.problem()};
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
        MemberSource& source = sources.emplace_back();
        source.path = QFile::encodeName(members.at(i).source);
        source.plannedSize = members.at(i).size;
        source.plannedTime = static_cast<time_t>(members.at(i).modified);
        // A size of -1 means the caller did not plan it. It is looked up now, and a file that
        // cannot be found fails before anything is written.
        if (source.plannedSize < 0) {
            struct stat info {};
            if (::stat(source.path.constData(), &info) != 0) {
                return {false, false,
                        QStringLiteral("无法读取文件：%1").arg(QDir::toNativeSeparators(members.at(i).source))};
            }
            source.plannedSize = info.st_size;
            source.plannedTime = info.st_mtime;
        }
        source.readAhead = &readAhead;
        source.entry = &manifest.files[i];
        source.unreadable = &unreadable;
        // Member i is matched to manifest entry i; the compression choice follows the member's
        // name inside the package.
        if (!addSource(archive.get(), members.at(i).name, zip_source_function(archive.get(), memberCallback, &source),
                       storedAsIs(members.at(i).name))) {
            return {false, false,
                    QStringLiteral("无法把文件放进活动包：%1").arg(QDir::toNativeSeparators(members.at(i).source))};
        }
    }
    // Added after every member, so libzip reaches it last and finds every member summed.
    if (!addSource(archive.get(), kManifestName, zip_source_function(archive.get(), manifestCallback, &manifestState),
                   false)) {
        return {false, false, QStringLiteral("无法写入活动包：%1").arg(zipErrorText(archive.get()))};
    }
    ProgressState state{&progress};
    watchProgress(archive.get(), &state);
    // Failures are explained in this order: cancellation, an unreadable member, the output file's
    // own problem, and then libzip's text.
    if (zip_close(archive.get()) < 0) {
        if (state.cancelled) {
            return {false, true, QStringLiteral("已取消，没有写入活动包。")};
        }
        if (!unreadable.isEmpty()) {
            return {false, false, QStringLiteral("无法读取文件：%1").arg(QDir::toNativeSeparators(unreadable))};
        }
        if (!output.problem().isEmpty()) {
            return {false, false, output.problem()};
        }
        return {false, false,
                QStringLiteral("无法写入活动包 %1：%2")
                    .arg(QDir::toNativeSeparators(packageFile), zipErrorText(archive.get()))};
    }
    // zip_close succeeded and freed the archive, so the handle must not discard it again.
    archive.release();  // zip_close freed it
    return {true, false, {}};
}

}  // namespace venue
