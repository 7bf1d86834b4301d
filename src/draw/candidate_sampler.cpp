#include "draw/candidate_sampler.h"

#include <utility>

#include "store/query.h"

namespace draw {

CandidateSampler::CandidateSampler(store::Connection& connection, store::Statement idsStatement)
    : connection_(connection), idsStatement_(std::move(idsStatement)) {}

void CandidateSampler::reload() {
    loaded_ = false;
    loadedAt_ = connection_.changeStamp();
    ids_ = store::Query::integers(connection_, idsStatement_);
    loaded_ = true;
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
    return ids_.mid(0, count);
}

}  // namespace draw
