#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace venue {

// Reads small files whole and sums them (SHA-256) on threads of its own, ahead of the thread that writes
// them into a package, so that reading and summing run beside the writing. The package of a large party is
// thousands of reduced photos: their reading can begin on a guess (the photo folder) while the database
// that names them is still being opened, and settle() then keeps what the package really holds. At most
// a budget of bytes waits in memory. The writer takes a file's bytes when it reaches it; a file no reader
// has started it reads itself, so neither side ever waits for work the other will not do.
class ReadAhead {
public:
    struct Piece {
        QByteArray path;
        std::unique_ptr<char[]> bytes;  // null when the file was not read here (too large, unreadable)
        qint64 size = 0;
        QByteArray sum;  // hex SHA-256 of the bytes
    };

    ReadAhead();
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Files to read, in this order, after those already queued; a path queued before is not queued again.
    void queue(const QList<QByteArray>& paths);
    // The files the package will hold: what was read or queued on the guess and is not among them is let go.
    void settle(const QSet<QByteArray>& members);
    // The file's bytes, waiting while a reader is on it; null when no reader has started it (the caller
    // then reads it itself) or it could not be read here. Give it back with release().
    Piece* take(const QByteArray& path);
    void release(Piece* piece);
    // Stops the readers; what they hold is let go.
    void stop();

    static constexpr qint64 kLargestFile = qint64(4) << 20;
    static constexpr qint64 kBudget = qint64(32) << 20;

private:
    enum class State { Queued, Reading, Ready, Taken, Dropped };
    struct Entry {
        Piece piece;
        State state = State::Queued;
    };

    void read();
    void drop(Entry* entry);

    // Each side is woken only when it waits for what just happened: a wake-up is a context switch, and
    // a package is thousands of pieces.
    std::mutex mutex_;
    std::condition_variable readerWanted_;  // readers: more queued, or room in the budget
    std::condition_variable pieceReady_;    // the writer: the piece it waits for is read
    Entry* awaited_ = nullptr;
    std::deque<Entry> entries_;  // deque: entries stay where they are as more are queued
    QHash<QByteArray, Entry*> byPath_;
    size_t next_ = 0;  // the first entry no reader has looked at
    qint64 held_ = 0;  // bytes read and not yet released
    bool stopping_ = false;
    std::vector<std::thread> readers_;
};

}  // namespace venue
