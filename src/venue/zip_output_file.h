#pragma once

#include <zip.h>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace venue {

// The file libzip writes a package into: a temporary file beside the target, written through a large
// buffer, so that libzip's return to each member's header (to fill in its sizes and CRC) is a patch in
// memory rather than a seek and a write. A second thread syncs the written pieces while the rest is being
// made, so the final fsync waits only for the last piece (a sync costs in proportion to the bytes not yet
// on the disk); complete, the file is synced and moved over the target in one rename. Failed or
// cancelled, the temporary file is removed and the target stays as it was.
class ZipOutputFile {
public:
    explicit ZipOutputFile(const QString& target);
    ~ZipOutputFile();
    ZipOutputFile(const ZipOutputFile&) = delete;
    ZipOutputFile& operator=(const ZipOutputFile&) = delete;

    // A new archive writing into this file; this object must outlive it. Null, with problem(), on failure.
    zip_t* openArchive();
    // The operator's words for the first failure, empty when there was none.
    const QString& problem() const { return problem_; }

private:
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t beginWrite();
    zip_int64_t write(const char* data, qint64 size);
    zip_int64_t seek(void* data, zip_uint64_t length);
    zip_int64_t commit();
    void discardTemporary();
    bool flush();
    zip_int64_t fail(int code, int systemError);
    void startSyncing();
    int stopSyncing();  // the first error a background sync met, 0 if none
    void syncWhileWriting();

    QString target_;
    QString temporary_;
    int fd_ = -1;
    std::vector<char> buffer_;  // the bytes at bufferStart_, not yet in the file
    qint64 bufferStart_ = 0;
    qint64 position_ = 0;
    qint64 end_ = 0;
    zip_error_t error_{};
    QString problem_;

    std::thread syncer_;
    std::mutex syncMutex_;
    std::condition_variable syncWanted_;
    bool unsynced_ = false;  // pieces written since the syncer last began a sync
    bool syncStopping_ = false;
    int syncError_ = 0;
};

}  // namespace venue
