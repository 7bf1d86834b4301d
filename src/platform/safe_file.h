#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <memory>

namespace platform {

// What became of a write; reason is for the operator (Chinese) and empty on success.
struct WriteOutcome {
    bool ok = false;
    QString reason;

    explicit operator bool() const { return ok; }
};

// Replaces the file at path with data through a SafeFile: the old file stays as it was unless every byte
// of the new one reached the disk.
WriteOutcome writeFileSafely(const QString& path, const QByteArray& data);

// A file written beside its target and moved over it only when complete. commit() flushes, fsyncs, checks
// that the size on disk is what was written, then renames; any failure leaves the old file untouched and
// removes the temporary one. QSaveFile is not used: on Qt 6.4 its commit() can succeed after a failed flush.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();  // removes the temporary file unless committed
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file beside the target; false (with reason()) when it cannot be created.
    bool open();
    QIODevice* device();
    QString tempPath() const;
    const QString& path() const { return path_; }
    // Why open() failed, for the operator.
    QString reason() const { return reason_; }

    WriteOutcome commit();
    void cancel();

private:
    WriteOutcome fail(const QString& reason);
    class CountingDevice;

    QString path_;
    QString reason_;
    std::unique_ptr<QFile> temp_;
    std::unique_ptr<CountingDevice> device_;
    bool committed_ = false;
};

// The operator's words for a write of path that failed with errno value error.
QString writeFailureText(const QString& path, int error);

// A fresh name beside target for work that replaces it: ".<name>.<pid>-<random>.tmp".
QString temporaryPathFor(const QString& target);
// Removes what a killed program left of such work on target (its process is gone). It reads the whole
// folder, so callers that write many files into one folder (the reduced copies) do not call it per file.
void removeStaleTemporaries(const QString& target);
// Moves finished work over target in one rename, made durable; target is untouched on failure.
WriteOutcome moveIntoPlace(const QString& work, const QString& target);

}  // namespace platform
