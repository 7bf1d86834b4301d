#include "venue/read_ahead.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "venue/sha256.h"

namespace venue {

namespace {

// Two readers: with the writer, they keep two cores busy, and each is mostly the kernel's copying and the
// summing, which do not wait on each other.
constexpr int kReaders = 2;
constexpr int kReaderNiceness = 10;

// Reads the whole of a small regular file and sums it; a file that grew a little since it was seen is read to
// its end all the same. Leaves the bytes null when the file cannot be read or is not small.
void readWhole(ReadAhead::Piece* piece) {
    // Never blocks: a name swapped for a pipe since it was listed is opened, seen not to be a file, and left.
    const int fd = ::open(piece->path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > ReadAhead::kLargestFile) {
        ::close(fd);
        return;
    }
    qint64 capacity = info.st_size + 1;  // room to see the end in one read
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacity));
    qint64 size = 0;
    for (;;) {
        if (size == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacity * 2));
            std::memcpy(larger.get(), bytes.get(), static_cast<size_t>(size));
            bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = ::read(fd, bytes.get() + size, static_cast<size_t>(capacity - size));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return;  // the writer reads it itself and reports what went wrong
        }
        if (got == 0) {
            break;
        }
        size += got;
        if (size > ReadAhead::kLargestFile) {  // grown since it was seen: left to the writer, read as it goes
            ::close(fd);
            return;
        }
    }
    ::close(fd);
    Sha256 hash;
    hash.add(bytes.get(), size);
    piece->sum = hash.hex();
    piece->size = size;
    piece->bytes = std::move(bytes);
}

}  // namespace

ReadAhead::ReadAhead() {
    for (int i = 0; i < kReaders; ++i) {
        readers_.emplace_back([this] { read(); });
    }
}

ReadAhead::~ReadAhead() {
    stop();
}

void ReadAhead::queue(const QList<QByteArray>& paths) {
    {
        const std::lock_guard lock(mutex_);
        for (const QByteArray& path : paths) {
            if (!byPath_.contains(path)) {
                Entry& entry = entries_.emplace_back();
                entry.piece.path = path;
                byPath_.insert(path, &entry);
            }
        }
    }
    readerWanted_.notify_all();
}

void ReadAhead::settle(const QSet<QByteArray>& members) {
    {
        const std::lock_guard lock(mutex_);
        for (Entry& entry : entries_) {
            if (entry.state != State::Taken && !members.contains(entry.piece.path)) {
                drop(&entry);
            }
        }
    }
    readerWanted_.notify_all();
}

void ReadAhead::drop(Entry* entry) {
    if (entry->state == State::Ready && entry->piece.bytes) {
        held_ -= entry->piece.size;
        entry->piece.bytes.reset();
    }
    entry->state = State::Dropped;  // a reader still on it lets the bytes go when done
}

ReadAhead::Piece* ReadAhead::take(const QByteArray& path) {
    std::unique_lock lock(mutex_);
    Entry* entry = byPath_.value(path);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->state == State::Queued) {
        entry->state = State::Taken;  // the caller reads it now; no reader will
        return nullptr;
    }
    awaited_ = entry;
    pieceReady_.wait(lock, [entry] { return entry->state != State::Reading; });
    awaited_ = nullptr;
    if (entry->state != State::Ready || !entry->piece.bytes) {
        return nullptr;
    }
    entry->state = State::Taken;
    return &entry->piece;
}

void ReadAhead::release(Piece* piece) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (piece->bytes) {
            wake = held_ >= kBudget && held_ - piece->size < kBudget;  // a reader may be held back
            held_ -= piece->size;
            piece->bytes.reset();
        }
    }
    if (wake) {
        readerWanted_.notify_all();
    }
}

void ReadAhead::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    readerWanted_.notify_all();
    for (std::thread& reader : readers_) {
        if (reader.joinable()) {
            reader.join();
        }
    }
}

void ReadAhead::read() {
    // Background work: the writer and the database's key derivation, which it runs beside, come first.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    if (const int own = getpriority(PRIO_PROCESS, thread); errno == 0) {
        setpriority(PRIO_PROCESS, thread, std::min(own + kReaderNiceness, 19));
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        readerWanted_.wait(lock, [this] { return stopping_ || (next_ < entries_.size() && held_ < kBudget); });
        if (stopping_) {
            return;
        }
        Entry& entry = entries_[next_++];
        if (entry.state != State::Queued) {
            continue;
        }
        entry.state = State::Reading;
        lock.unlock();
        readWhole(&entry.piece);
        lock.lock();
        if (entry.state == State::Dropped) {
            entry.piece.bytes.reset();
        } else {
            entry.state = State::Ready;
            held_ += entry.piece.bytes ? entry.piece.size : 0;
        }
        if (awaited_ == &entry) {
            pieceReady_.notify_one();
        }
    }
}

}  // namespace venue
