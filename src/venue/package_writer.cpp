#include "venue/package_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "venue/sha256.h"
#include "venue/zip_output_file.h"

namespace venue {

namespace {

constexpr qint64 kProgressSteps = 1000;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

bool storedAsIs(const QString& name) {
    static const QSet<QString> packed{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("mp3"),  QStringLiteral("ogg"),
                                      QStringLiteral("m4a"), QStringLiteral("xlsx"), QStringLiteral("zip")};
    return packed.contains(QFileInfo(name).suffix().toLower());
}

// A member's file handed to libzip, summed on the way. A small member is read whole and summed by the
// read-ahead thread, and libzip copies those very bytes; a large one is read and summed here as libzip
// reads it. Should libzip read a member again, it is read from the file and the sum starts over, so the
// manifest always describes the bytes in the archive.
class ReadAhead;

struct MemberSource {
    QByteArray path;
    qint64 plannedSize = 0;  // what the file's size and time were when it was planned
    time_t plannedTime = 0;
    ManifestEntry* entry = nullptr;
    QString* unreadable = nullptr;  // the file that could not be read, for the operator
    bool complete = false;
    zip_error_t error{};

    // Read ahead: the reader thread fills these, then sets ready under its lock; libzip's thread reads
    // them once it has seen ready.
    bool readAhead = false;
    ReadAhead* reader = nullptr;
    bool ready = false;
    std::unique_ptr<char[]> bytes;
    qint64 size = 0;
    QByteArray sum;
    int readError = 0;
    qint64 offset = -1;  // where libzip's reading of those bytes is; -1 when they are not in use

    // Streamed from the file.
    int fd = -1;
    std::optional<Sha256> hash;

    void closeFile() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    zip_int64_t fail(int code, int systemError) {
        zip_error_set(&error, code, systemError);
        *unreadable = QFile::decodeName(path);
        return -1;
    }
};

// Reads the whole of a file into the member's bytes and sums them; a file that grew since it was planned
// is read to its end all the same.
void readWhole(MemberSource* member) {
    const int fd = ::open(member->path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        member->readError = errno;
        return;
    }
    qint64 capacity = std::max<qint64>(member->plannedSize, 0) + 1;  // room to see the end in one read
    member->bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacity));
    member->size = 0;
    for (;;) {
        if (member->size == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacity * 2));
            std::memcpy(larger.get(), member->bytes.get(), static_cast<size_t>(member->size));
            member->bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got =
            ::read(fd, member->bytes.get() + member->size, static_cast<size_t>(capacity - member->size));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            member->readError = errno;
            member->bytes.reset();
            break;
        }
        if (got == 0) {
            Sha256 hash;
            hash.add(member->bytes.get(), member->size);
            member->sum = hash.hex();
            break;
        }
        member->size += got;
    }
    ::close(fd);
}

// The reduced photos are many small files: reading and summing them on a second thread, in the order
// libzip writes them and a bounded amount ahead of it, runs beside libzip's CRC and the writing. A member
// too large to hold whole is left to libzip's thread.
class ReadAhead {
public:
    static constexpr qint64 kLargestMember = qint64(4) << 20;
    static constexpr qint64 kBudget = qint64(32) << 20;  // bytes read and not yet written, at most

    explicit ReadAhead(std::deque<MemberSource>* members) : members_(members) {}
    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    void start() {
        if (std::any_of(members_->begin(), members_->end(), [](const MemberSource& m) { return m.readAhead; })) {
            thread_ = std::thread([this] { run(); });
        }
    }
    void await(MemberSource* member) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [member] { return member->ready; });
    }
    // The member's bytes are in the archive: room for the next ones.
    void release(MemberSource* member) {
        {
            const std::lock_guard lock(mutex_);
            if (!member->ready || member->bytes == nullptr) {
                return;
            }
            member->bytes.reset();
            held_ -= member->size;
        }
        changed_.notify_all();
    }
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void run() {
        for (MemberSource& member : *members_) {
            if (!member.readAhead) {
                continue;
            }
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || held_ == 0 || held_ + member.plannedSize <= kBudget; });
                if (stopping_) {
                    return;
                }
            }
            readWhole(&member);
            {
                const std::lock_guard lock(mutex_);
                member.ready = true;
                held_ += member.bytes ? member.size : 0;
            }
            changed_.notify_all();
        }
    }

    std::deque<MemberSource>* members_;
    std::mutex mutex_;
    std::condition_variable changed_;
    qint64 held_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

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

zip_int64_t openMember(MemberSource* m) {
    m->complete = false;
    if (m->readAhead && m->offset < 0) {
        m->reader->await(m);
        if (m->bytes != nullptr) {  // else released by an earlier reading, or unreadable: from the file
            m->offset = 0;
            m->entry->size = m->size;
            m->entry->sha256 = m->sum;
            return 0;
        }
        if (m->readError != 0) {
            return m->fail(ZIP_ER_OPEN, m->readError);
        }
    }
    m->offset = -1;
    m->fd = ::open(m->path.constData(), O_RDONLY | O_CLOEXEC);
    if (m->fd < 0) {
        return m->fail(ZIP_ER_OPEN, errno);
    }
    m->hash.emplace();
    m->entry->size = 0;
    return 0;
}

zip_int64_t readMember(MemberSource* m, void* data, zip_uint64_t length) {
    zip_int64_t got = 0;
    if (m->offset >= 0) {
        got = std::min<zip_int64_t>(static_cast<zip_int64_t>(length), m->size - m->offset);
        std::memcpy(data, m->bytes.get() + m->offset, static_cast<size_t>(got));
        m->offset += got;
    } else {
        do {
            got = ::read(m->fd, data, length);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            return m->fail(ZIP_ER_READ, errno);
        }
        if (got > 0) {
            m->hash->add(data, got);
            m->entry->size += got;
        } else if (!m->complete) {
            m->entry->sha256 = m->hash->hex();
        }
    }
    m->complete = m->complete || got == 0;
    return got;
}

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
            if (m->offset >= 0) {
                m->reader->release(m);
                m->offset = -1;
            }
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

struct ProgressState {
    const PackageProgress* progress;
    bool cancelled = false;
};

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

void watchProgress(zip_t* archive, ProgressState* state) {
    zip_register_progress_callback_with_state(
        archive, 0.005,
        [](zip_t*, double part, void* data) {
            auto* s = static_cast<ProgressState*>(data);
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

WriteResult writePackage(const QString& packageFile, const QList<PackageMember>& members, Manifest manifest,
                         const PackageProgress& progress) {
    manifest.files.clear();
    for (const PackageMember& member : members) {
        manifest.files.append({member.name, 0, {}});
    }
    // The sources' states outlive the archive, which frees the sources themselves.
    QString unreadable;
    std::deque<MemberSource> sources;
    ManifestSource manifestState;
    manifestState.manifest = &manifest;
    manifestState.members = &sources;
    ZipOutputFile output(packageFile);
    ReadAhead reader(&sources);
    ZipHandle archive(output.openArchive());
    if (!archive) {
        return {false, false, output.problem()};
    }
    for (qsizetype i = 0; i < members.size(); ++i) {
        MemberSource& source = sources.emplace_back();
        source.path = QFile::encodeName(members.at(i).source);
        source.plannedSize = members.at(i).size;
        source.plannedTime = static_cast<time_t>(members.at(i).modified);
        if (source.plannedSize < 0) {
            struct stat info {};
            if (::stat(source.path.constData(), &info) != 0) {
                return {false, false,
                        QStringLiteral("无法读取文件：%1").arg(QDir::toNativeSeparators(members.at(i).source))};
            }
            source.plannedSize = info.st_size;
            source.plannedTime = info.st_mtime;
        }
        source.readAhead = source.plannedSize <= ReadAhead::kLargestMember;
        source.reader = &reader;
        source.entry = &manifest.files[i];
        source.unreadable = &unreadable;
        if (!addSource(archive.get(), members.at(i).name, zip_source_function(archive.get(), memberCallback, &source),
                       storedAsIs(members.at(i).name))) {
            return {false, false,
                    QStringLiteral("无法把文件放进活动包：%1").arg(QDir::toNativeSeparators(members.at(i).source))};
        }
    }
    if (!addSource(archive.get(), kManifestName, zip_source_function(archive.get(), manifestCallback, &manifestState),
                   false)) {
        return {false, false, QStringLiteral("无法写入活动包：%1").arg(zipErrorText(archive.get()))};
    }
    ProgressState state{&progress};
    watchProgress(archive.get(), &state);
    reader.start();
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
    archive.release();  // zip_close freed it
    return {true, false, {}};
}

}  // namespace venue
