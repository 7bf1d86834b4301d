#pragma once

#include <QLockFile>
#include <QString>
#include <optional>

namespace store {

// One program per event folder: a lock file inside the folder, held while the event is open and taken over
// when the program that left it is no longer running (a crash or a kill leaves it behind).
class EventLock {
public:
    explicit EventLock(const QString& eventFolder);
    ~EventLock();  // releases
    EventLock(const EventLock&) = delete;
    EventLock& operator=(const EventLock&) = delete;

    bool tryLock();  // false when another live program holds the folder
    bool isLocked() const { return file_.isLocked(); }
    // After a failed tryLock: true when a live program holds it, false when the folder takes no lock file.
    bool heldElsewhere() const { return file_.error() == QLockFile::LockFailedError; }
    // After a failed tryLock: who holds the folder (host, process, since when), in Chinese for the operator.
    QString holderText() const;
    QString lockFilePath() const { return path_; }

    // Who holds the folder, without taking it; nothing when it is free.
    static std::optional<QString> heldBy(const QString& eventFolder);

private:
    QString path_;
    QLockFile file_;
};

}  // namespace store
