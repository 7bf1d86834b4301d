/*
 * Writes files through a temporary beside the target, so the old file survives any failed write.
 * SafeFile::open creates the temporary under a fresh name and wraps it in a CountingDevice that
 * the caller writes through. commit checks that no write fell short, flushes and fsyncs, compares
 * the size on disk with the bytes asked for, then renames the temporary over the target. A
 * failure, cancel or destruction before a commit removes the temporary.
 */
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

// The file a symbolic link points at is replaced, so the link itself stays.
QString resolvedTarget(const QString& path) {
    // A link is followed so the file it names gets replaced and the link stays; a link with an
    // empty target falls back to its own path.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty()) {
            return target;
        }
    }
    return info.absoluteFilePath();
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const QString& folder) {
    // Failure here is ignored: the rename already happened, only its durability is in doubt.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// What the writer asked for, counted apart from what the file took: a short write that nobody checked
// still fails the commit.
class SafeFile::CountingDevice : public QIODevice {
public:
    explicit CountingDevice(QFile* file) : file_(file) {
        // Unbuffered, so every write reaches writeData at once and a short one is caught.
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    qint64 requested() const { return requested_; }
    int firstError() const { return firstError_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // Counted before writing, so commit compares the disk size with everything asked for.
        requested_ += size;
        errno = 0;
        const qint64 written = file_->write(data, size);
        if (written != size && firstError_ == 0) {
            // Only the first failure is kept; one that left errno unset reads as a full disk.
            firstError_ = errno != 0 ? errno : ENOSPC;
        }
        return written;
    }

private:
    QFile* file_;
    qint64 requested_ = 0;
    int firstError_ = 0;
};

QString writeFailureText(const QString& path, int error) {
    const QString where = QDir::toNativeSeparators(path);
    switch (error) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return QStringLiteral("磁盘空间不足，无法写入文件：%1\n原文件未被改动。").arg(where);
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral("没有写入权限，无法写入文件：%1\n原文件未被改动。").arg(where);
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("文件夹不存在，无法写入文件：%1").arg(where);
        default:
            return QStringLiteral("无法写入文件：%1\n原文件未被改动。（%2）")
                .arg(where, QString::fromLocal8Bit(std::strerror(error)));
    }
}

SafeFile::SafeFile(const QString& path) : path_(resolvedTarget(path)) {}

SafeFile::~SafeFile() {
    if (!committed_) {
        cancel();
    }
}

bool SafeFile::open() {
    cancel();
    committed_ = false;
    const QFileInfo target(path_);
    // A name collision (EEXIST under NewOnly) retries with a new random name, up to 16 times; any
    // other error stops at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto file = std::make_unique<QFile>(temporaryPathFor(path_));
        errno = 0;
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (target.exists()) {
                // The replacement keeps the old file's permissions.
                file->setPermissions(target.permissions());
            }
            temp_ = std::move(file);
            device_ = std::make_unique<CountingDevice>(temp_.get());
            reason_.clear();
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    reason_ = writeFailureText(path_, errno != 0 ? errno : EIO);
    return false;
}

QIODevice* SafeFile::device() {
    return device_.get();
}

QString SafeFile::tempPath() const {
    return temp_ ? temp_->fileName() : QString();
}

WriteOutcome SafeFile::fail(const QString& reason) {
    cancel();
    return {false, reason};
}

WriteOutcome SafeFile::commit() {
    if (!temp_ || !temp_->isOpen()) {
        return {false, reason_.isEmpty() ? writeFailureText(path_, EBADF) : reason_};
    }
    const qint64 expected = device_->requested();
    if (device_->firstError() != 0) {
        return fail(writeFailureText(path_, device_->firstError()));
    }
    const bool written = temp_->flush() && temp_->error() == QFileDevice::NoError;
    const int fd = temp_->handle();
    errno = 0;
    if (!written || ::fsync(fd) != 0) {
        return fail(writeFailureText(path_, errno != 0 ? errno : ENOSPC));
    }
    struct stat st {};
    // A file holding fewer bytes on disk than were requested fails the commit even if no write
    // reported an error.
    if (::fstat(fd, &st) != 0 || st.st_size != expected) {
        return fail(writeFailureText(path_, errno != 0 ? errno : ENOSPC));
    }
    temp_->close();
    const WriteOutcome moved = moveIntoPlace(temp_->fileName(), path_);
    if (!moved) {
        return fail(moved.reason);
    }
    // Set so the destructor skips cancel once the temporary has become the target.
    committed_ = true;
    device_.reset();
    temp_.reset();
    return moved;
}

void SafeFile::cancel() {
    device_.reset();
    if (!temp_) {
        return;
    }
    temp_->close();
    temp_->remove();
    temp_.reset();
}

QString temporaryPathFor(const QString& target) {
    const QFileInfo info(target);
    // For /x/photo.jpg in process 4321 this gives /x/.photo.jpg.4321-<eight zero-padded hex
    // digits>.tmp, the form removeStaleTemporaries matches.
    return info.dir().filePath(QStringLiteral(".%1.%2-%3.tmp")
                                   .arg(info.fileName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

void removeStaleTemporaries(const QString& target) {
    const QFileInfo info(target);
    static const QRegularExpression owner(QStringLiteral("\\.(\\d+)-[0-9a-f]{8}\\.tmp$"));
    const QString mine = info.fileName() + u'.';
    const QDir folder = info.dir();
    const QStringList candidates =
        folder.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : candidates) {
        // Work on work (a temporary of a temporary) starts with more dots.
        qsizetype start = 0;
        // Leading dots are skipped, so a temporary of a temporary still matches this target's
        // name.
        while (start < name.size() && name.at(start) == u'.') {
            ++start;
        }
        const QRegularExpressionMatch match = owner.match(name);
        if (start == 0 || !name.mid(start).startsWith(mine) || !match.hasMatch()) {
            continue;
        }
        const qint64 pid = match.captured(1).toLongLong();
        // Signal 0 only probes; the file goes only when no such process exists, so work of live
        // processes, this one included, stays.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            QFile::remove(folder.filePath(name));
        }
    }
}

WriteOutcome moveIntoPlace(const QString& work, const QString& target) {
    // rename replaces the target in one step when the work is on the same file system, as
    // temporaryPathFor's names are.
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        return {false, writeFailureText(target, errno)};
    }
    syncFolder(QFileInfo(target).absolutePath());
    return {true, QString()};
}

WriteOutcome writeFileSafely(const QString& path, const QByteArray& data) {
    SafeFile file(path);
    if (!file.open()) {
        return {false, file.reason()};
    }
    // In pieces, so a full disk stops the writing where it happens; the commit names the reason.
    constexpr qint64 kPiece = 1 << 20;
    // With 1 MiB pieces, 2.5 MiB goes as 1, 1 and 0.5 MiB; empty data commits an empty file.
    for (qint64 done = 0; done < data.size(); done += kPiece) {
        const qint64 piece = std::min<qint64>(kPiece, data.size() - done);
        if (file.device()->write(data.constData() + done, piece) != piece) {
            // The device has recorded the short write, and commit turns it into the reason.
            break;
        }
    }
    return file.commit();
}

}  // namespace platform
