/*
 * Reduces photos on a thread pool and hands the results back on the owner's thread in list order.
 * start() builds a shared Batch, and the workers and the queued deliver calls all hold it. Workers
 * claim indices from an atomic counter, store each result in its slot under the mutex, and post
 * deliver(). deliver() emits reduced() for consecutive filled slots from next_. The last worker
 * posts a call that sets workersDone, after which finished() follows once every started job has
 * been delivered.
 */
#include "imaging/batch_reducer.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <atomic>
#include <optional>
#include <vector>

namespace imaging {

struct BatchReducer::Batch {
    QList<ReduceJob> jobs;
    ReduceSettings settings;
    // Each worker increments once more before it leaves, so with 3 jobs and 2 workers this can end
    // at 5.
    std::atomic<int> taken{0};  // jobs handed to workers so far (may pass the end)
    std::atomic<bool> cancelled{false};
    std::atomic<int> workers{0};
    QMutex mutex;
    // A slot is empty until its job is done and empty again once deliver() swaps it out.
    std::vector<std::optional<ReduceResult>> results;  // guarded by mutex
    // Only set on the owner thread, from start() or a queued call, so it needs no atomic.
    bool workersDone = false;                          // caller's thread only
};

QList<ReduceJob> reduceJobs(const QStringList& sources, const QString& copyFolder) {
    QList<ReduceJob> jobs;
    jobs.reserve(sources.size());
    const QDir folder(copyFolder);
    for (const QString& source : sources) {
        jobs.append({source, folder.filePath(reducedCopyName(source))});
    }
    return jobs;
}

BatchReducer::BatchReducer(QObject* parent) : QObject(parent) {}

BatchReducer::~BatchReducer() {
    cancel();
    pool_.waitForDone();
}

void BatchReducer::setThreadCount(int threads) {
    threads_ = std::max(0, threads);
}

void BatchReducer::setSettings(const ReduceSettings& settings) {
    settings_ = settings;
}

bool BatchReducer::start(const QList<ReduceJob>& jobs) {
    if (batch_) {
        return false;
    }
    auto batch = std::make_shared<Batch>();
    batch->jobs = jobs;
    batch->settings = settings_;
    batch->results.resize(static_cast<size_t>(jobs.size()));
    batch_ = batch;
    next_ = 0;
    const int threads = threads_ > 0 ? threads_ : std::max(1, QThread::idealThreadCount());
    // With 8 threads and 3 jobs, 3 workers start; an empty list starts none.
    const int workers = static_cast<int>(std::min<qsizetype>(threads, jobs.size()));
    pool_.setMaxThreadCount(std::max(1, threads));
    batch->workers = workers;
    for (int i = 0; i < workers; ++i) {
        pool_.start([this, batch] { work(batch); });
    }
    // No worker means no final call would ever be posted. This one finds no results, sees started
    // 0 and emits finished(false) after start() has returned.
    if (workers == 0) {
        batch->workersDone = true;
        QMetaObject::invokeMethod(
            this, [this, batch] { deliver(batch); }, Qt::QueuedConnection);
    }
    return true;
}

void BatchReducer::cancel() {
    if (batch_) {
        batch_->cancelled = true;
    }
}

// On a worker thread: take the next job until none is left or the batch is cancelled.
void BatchReducer::work(const std::shared_ptr<Batch>& batch) {
    const auto count = static_cast<int>(batch->jobs.size());
    while (!batch->cancelled) {
        // The atomic increment gives each index to exactly one worker.
        const int index = batch->taken++;
        if (index >= count) {
            break;
        }
        const ReduceJob& job = batch->jobs.at(index);
        ReduceResult result = reducePhoto(job.source, job.output, batch->settings);
        {
            QMutexLocker lock(&batch->mutex);
            batch->results[static_cast<size_t>(index)] = std::move(result);
        }
        QMetaObject::invokeMethod(
            this, [this, batch] { deliver(batch); }, Qt::QueuedConnection);
    }
    if (--batch->workers == 0) {
        // Posted after every result of this batch, so the caller has them all when this arrives.
        QMetaObject::invokeMethod(
            this,
            [this, batch] {
                batch->workersDone = true;
                deliver(batch);
            },
            Qt::QueuedConnection);
    }
}

void BatchReducer::deliver(const std::shared_ptr<Batch>& batch) {
    // A call for a batch that is no longer current does nothing. The loop stops at the first empty
    // slot, so a job 2 done before job 1 waits for job 1.
    while (batch == batch_) {
        std::optional<ReduceResult> result;
        {
            QMutexLocker lock(&batch->mutex);
            if (next_ < static_cast<int>(batch->results.size())) {
                result.swap(batch->results[static_cast<size_t>(next_)]);
            }
        }
        if (!result) {
            break;
        }
        const int index = next_++;
        Q_EMIT reduced(index, *result);  // a slot may cancel; the loop then still hands over what is done
    }
    if (batch != batch_ || !batch->workersDone) {
        return;
    }
    // taken can pass the end, so it is capped. Jobs claimed after cancel() was set are still
    // reduced and delivered, and finished() waits for every one of them.
    const int started = std::min(batch->taken.load(), static_cast<int>(batch->jobs.size()));
    if (next_ < started) {
        return;
    }
    // batch_ is cleared before the signal, so a slot connected to finished() can start the next
    // batch.
    batch_.reset();
    Q_EMIT finished(started < static_cast<int>(batch->jobs.size()));
}

}  // namespace imaging
