#include "draw/candidate_sampler.h"

#include <algorithm>
#include <utility>

#include "store/query.h"

namespace draw {

namespace {

std::function<void(const QList<qint64>&)>& pickedHook() {
    static std::function<void(const QList<qint64>&)> hook;
    return hook;
}

}  // namespace

void CandidateSampler::setPickedHook(std::function<void(const QList<qint64>&)> hook) {
    pickedHook() = std::move(hook);
}

CandidateSampler::CandidateSampler(store::Connection& connection, store::Statement idsStatement)
    : connection_(connection), idsStatement_(std::move(idsStatement)) {}

void CandidateSampler::reload() {
    loaded_ = false;
    loadedAt_ = connection_.changeStamp();
    ids_ = store::Query::integers(connection_, idsStatement_);
    dropped_.clear();
    loaded_ = true;
    ++loads_;
}

void CandidateSampler::acceptWritesElsewhere(const store::Connection::ChangeStamp& before) {
    if (loaded_ && before == loadedAt_) {
        const store::Connection::ChangeStamp after = connection_.changeStamp();
        if (after.opening == before.opening && after.otherCommits == before.otherCommits) {
            loadedAt_ = after;
        }
    }
}

bool CandidateSampler::dropWon(const QList<qint64>& ids, const store::Connection::ChangeStamp& before) {
    const store::Connection::ChangeStamp after = connection_.changeStamp();
    const bool onlyThis = loaded_ && before == loadedAt_ && after.opening == before.opening &&
                          after.otherCommits == before.otherCommits &&
                          qsizetype(after.ownChanges) - qsizetype(before.ownChanges) == ids.size();
    if (!onlyThis) {
        return false;  // the stamp has moved on: the next current() asks for a reload
    }
    for (qint64 id : ids) {
        // The winners were the last pick, so they stand at the front; swap-removing keeps the rest a
        // permutation of the pool, which is all pick() needs.
        auto found = std::find(ids_.begin(), ids_.begin() + std::min<qsizetype>(ids.size(), ids_.size()), id);
        if (found == ids_.begin() + std::min<qsizetype>(ids.size(), ids_.size())) {
            found = std::find(ids_.begin(), ids_.end(), id);
        }
        if (found == ids_.end()) {
            return false;  // not from this pool: the next current() still asks for a reload
        }
        std::swap(*found, ids_.back());
        ids_.removeLast();
        dropped_.append(id);
    }
    loadedAt_ = after;
    return true;
}

bool CandidateSampler::current() {
    return loaded_ && connection_.changeStamp() == loadedAt_;
}

QList<qint64> CandidateSampler::pick(int k) {
    // Partial Fisher-Yates: the first k places become a uniform sample without repetition. The rest of the
    // array stays a permutation of the pool, so the next pick is just as fair.
    const qsizetype n = ids_.size();
    const qsizetype count = std::min<qsizetype>(std::max(k, 0), n);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype j = i + static_cast<qsizetype>(random_.bounded(static_cast<quint64>(n - i)));
        std::swap(ids_[i], ids_[j]);
    }
    QList<qint64> picked = ids_.mid(0, count);
    if (pickedHook()) {
        pickedHook()(picked);
    }
    return picked;
}

}  // namespace draw
