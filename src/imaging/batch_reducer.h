#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>

#include "imaging/photo_reducer.h"

namespace imaging {

struct ReduceJob {
    QString source;
    QString output;
};

// One job per source, each writing its copy into `copyFolder` under reducedCopyName().
QList<ReduceJob> reduceJobs(const QStringList& sources, const QString& copyFolder);

// Reduces a list of photos on a pool of worker threads and hands the results to the thread it lives on,
// one signal per job, in the order of the list: a caller can write rows in listing order from
// reduced() while the workers go on with the next files. Everything is delivered through the caller's
// event loop; nothing blocks it and no nested loop is needed.
class BatchReducer : public QObject {
    Q_OBJECT

public:
    explicit BatchReducer(QObject* parent = nullptr);
    ~BatchReducer() override;  // cancels and waits for the files in flight

    // Worker threads for the next start(); 0 (the default) is one per core.
    void setThreadCount(int threads);
    void setSettings(const ReduceSettings& settings);

    // Starts reducing the jobs; refused (false) while a batch is still running.
    bool start(const QList<ReduceJob>& jobs);
    // Starts no new file; the files in flight finish and are delivered, then finished(true) follows.
    void cancel();
    bool isRunning() const { return batch_ != nullptr; }

Q_SIGNALS:
    // The job at `index` of the list given to start() is done (successfully or not).
    void reduced(int index, const imaging::ReduceResult& result);
    // Every started job has been delivered; `cancelled` when cancel() left jobs undone.
    void finished(bool cancelled);

private:
    struct Batch;
    void work(const std::shared_ptr<Batch>& batch);
    void deliver(const std::shared_ptr<Batch>& batch);

    QThreadPool pool_;
    int threads_ = 0;
    ReduceSettings settings_;
    std::shared_ptr<Batch> batch_;
    int next_ = 0;  // the next index to deliver
};

}  // namespace imaging
