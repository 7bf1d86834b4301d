/*
 * Gives libzip a write-only source that writes a new archive into a temporary file beside the
 * target and renames it over the target only after a full sync and a size check. libzip drives
 * everything through callback(), in this order: begin, then writes and seeks, then commit, or a
 * rollback. Writes and header patches land in one buffer that flush() writes with pwrite at
 * bufferStart_. A background thread shares syncMutex_ and the unsynced_ flag with flush() and
 * calls fdatasync after each flushed piece. Any failure records a libzip error code and, once, an
 * operator message in problem_.
 */
#include "venue/zip_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/safe_file.h"

namespace venue {

namespace {
// Large enough to hold most members whole, so their headers are patched before they reach the file.
constexpr qsizetype kBuffer = qsizetype(8) << 20;
}  // namespace

// error_ holds the libzip error for the last failed command; libzip reads it back through
// ZIP_SOURCE_ERROR.
ZipOutputFile::ZipOutputFile(const QString& target) : target_(target) {
    zip_error_init(&error_);
}

ZipOutputFile::~ZipOutputFile() {
    discardTemporary();
    zip_error_fini(&error_);
}

zip_t* ZipOutputFile::openArchive() {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&ZipOutputFile::callback, this, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The source is freed here because the archive did not take it. Freeing a null source, when
    // creating it failed, does nothing.
    if (archive == nullptr) {
        zip_source_free(source);
        problem_ = QStringLiteral("无法创建活动包 %1：%2")
                       .arg(QDir::toNativeSeparators(target_), QString::fromLocal8Bit(zip_error_strerror(&error)));
    }
    zip_error_fini(&error);
    return archive;
}

// Each failing command returns -1 after setting error_; libzip then asks for the error with
// ZIP_SOURCE_ERROR.
zip_int64_t ZipOutputFile::callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* file = static_cast<ZipOutputFile*>(state);
    switch (command) {
        case ZIP_SOURCE_BEGIN_WRITE:
            return file->beginWrite();
        case ZIP_SOURCE_WRITE:
            return file->write(static_cast<const char*>(data), static_cast<qint64>(length));
        case ZIP_SOURCE_SEEK_WRITE:
            return file->seek(data, length);
        case ZIP_SOURCE_TELL_WRITE:
            // The logical position, which includes bytes still in the buffer, not the file
            // descriptor's offset.
            return file->position_;
        case ZIP_SOURCE_COMMIT_WRITE:
            return file->commit();
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_FREE:
            file->discardTemporary();
            return 0;
        case ZIP_SOURCE_REMOVE:  // an archive left empty: there is nothing to keep
            // A target that is already absent counts as removed.
            return ::unlink(QFile::encodeName(file->target_).constData()) == 0 || errno == ENOENT ? 0 : -1;
        case ZIP_SOURCE_STAT:  // a new archive: what is at the target is never read
            zip_error_set(&file->error_, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&file->error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default:
            zip_error_set(&file->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Only the first failure's text is kept, so later cleanup errors do not hide the cause. A
// systemError of 0 is worded as EIO.
zip_int64_t ZipOutputFile::fail(int code, int systemError) {
    zip_error_set(&error_, code, systemError);
    if (problem_.isEmpty()) {
        problem_ = platform::writeFailureText(target_, systemError != 0 ? systemError : EIO);
    }
    return -1;
}

zip_int64_t ZipOutputFile::beginWrite() {
    discardTemporary();                         // one write, with one syncer, at a time
    platform::removeStaleTemporaries(target_);  // what a killed export left beside the target
    temporary_ = platform::temporaryPathFor(target_);
    // With O_EXCL, a file already at the temporary path makes the open fail instead of being
    // overwritten.
    fd_ = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        temporary_.clear();
        return fail(ZIP_ER_TMPOPEN, errno);
    }
    buffer_.clear();
    // The extra 64 KiB lets a write that carries the buffer past 8 MiB append without reallocating
    // before the flush.
    buffer_.reserve(static_cast<size_t>(kBuffer) + (qsizetype(64) << 10));
    bufferStart_ = position_ = end_ = 0;
    startSyncing();
    return 0;
}

void ZipOutputFile::startSyncing() {
    syncStopping_ = unsynced_ = false;
    syncError_ = 0;
    syncer_ = std::thread([this] { syncWhileWriting(); });
}

void ZipOutputFile::syncWhileWriting() {
    std::unique_lock lock(syncMutex_);
    for (;;) {
        syncWanted_.wait(lock, [this] { return unsynced_ || syncStopping_; });
        if (syncStopping_) {
            return;
        }
        unsynced_ = false;
        // The lock is released during fdatasync so that flush() can set unsynced_ meanwhile; that
        // request then starts another sync after this one.
        lock.unlock();
        const int result = ::fdatasync(fd_);
        const int error = errno;
        lock.lock();
        // Only the first error is kept; commit() reports it.
        if (result != 0 && syncError_ == 0) {
            syncError_ = error;
        }
    }
}

int ZipOutputFile::stopSyncing() {
    // When no write has begun, or syncing has already stopped, there is no thread to stop and
    // nothing to report.
    if (!syncer_.joinable()) {
        return 0;
    }
    {
        const std::lock_guard lock(syncMutex_);
        syncStopping_ = true;
    }
    syncWanted_.notify_one();
    syncer_.join();
    return syncError_;
}

zip_int64_t ZipOutputFile::write(const char* data, qint64 size) {
    const qint64 bufferEnd = bufferStart_ + static_cast<qint64>(buffer_.size());
    // A position outside the buffered range, for example a seek back to a header that has already
    // been flushed, writes out the buffer and starts a new buffer at the position. A later pwrite
    // at that offset then overwrites the header bytes on the disk.
    if (position_ < bufferStart_ || position_ > bufferEnd) {
        if (!flush()) {
            return fail(ZIP_ER_WRITE, errno);
        }
        bufferStart_ = position_;
    }
    // A header patch overwrites bytes already held; the rest is appended (no zero-filling first).
    const auto at = static_cast<size_t>(position_ - bufferStart_);
    // Example: with 100 bytes buffered from bufferStart_, a 30-byte write at offset 90 overwrites
    // 10 bytes and appends 20.
    const size_t over = std::min(static_cast<size_t>(size), buffer_.size() - at);
    std::memcpy(buffer_.data() + at, data, over);
    buffer_.insert(buffer_.end(), data + over, data + size);
    position_ += size;
    end_ = std::max(end_, position_);
    if (static_cast<qsizetype>(buffer_.size()) >= kBuffer && !flush()) {
        return fail(ZIP_ER_WRITE, errno);
    }
    return size;
}

zip_int64_t ZipOutputFile::seek(void* data, zip_uint64_t length) {
    auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
    if (args == nullptr) {
        return -1;
    }
    // base is computed before whence is validated; an invalid whence is rejected on the next line.
    // A target below 0 is also rejected.
    const qint64 base = args->whence == SEEK_SET ? 0 : args->whence == SEEK_CUR ? position_ : end_;
    const qint64 to = base + args->offset;
    if ((args->whence != SEEK_SET && args->whence != SEEK_CUR && args->whence != SEEK_END) || to < 0) {
        zip_error_set(&error_, ZIP_ER_INVAL, 0);
        return -1;
    }
    position_ = to;
    return 0;
}

// Writes the buffer where it belongs and has the syncer take it to the disk now rather than at the final
// fsync.
bool ZipOutputFile::flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                                   static_cast<off_t>(bufferStart_) + static_cast<off_t>(done));
        // A write interrupted by a signal is retried. A zero-byte write is reported as ENOSPC so
        // that fail() has an errno to word.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (done > 0) {
        {
            const std::lock_guard lock(syncMutex_);
            unsynced_ = true;
        }
        syncWanted_.notify_one();
    }
    // pwrite does not move any offset, so bufferStart_ advances by hand and the next buffer
    // continues where this one ended.
    bufferStart_ += static_cast<qint64>(done);
    buffer_.clear();
    return true;
}

zip_int64_t ZipOutputFile::commit() {
    struct stat info {};
    // The order matters: the rest of the buffer goes out first, the syncer is stopped and its
    // error taken, then fsync. A file whose size differs from end_ is rejected before the rename.
    if (!flush()) {
        return fail(ZIP_ER_WRITE, errno);
    }
    if (const int syncError = stopSyncing(); syncError != 0) {
        return fail(ZIP_ER_WRITE, syncError);
    }
    if (::fsync(fd_) != 0) {
        return fail(ZIP_ER_WRITE, errno);
    }
    if (::fstat(fd_, &info) != 0 || info.st_size != end_) {
        return fail(ZIP_ER_WRITE, errno != 0 ? errno : ENOSPC);
    }
    ::close(fd_);
    fd_ = -1;
    // A failed move replaces any earlier message with the move's own reason.
    const platform::WriteOutcome moved = platform::moveIntoPlace(temporary_, target_);
    if (!moved) {
        problem_ = moved.reason;
        zip_error_set(&error_, ZIP_ER_RENAME, errno);
        return -1;
    }
    // Clearing the path keeps discardTemporary(), called later on free or destruction, from
    // unlinking anything.
    temporary_.clear();
    return 0;
}

void ZipOutputFile::discardTemporary() {
    // Each step checks its own state first, so this may run several times: from beginWrite,
    // rollback, free and the destructor.
    stopSyncing();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
    buffer_.clear();
}

}  // namespace venue
