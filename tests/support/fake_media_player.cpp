/*
 * Plays nothing and logs each call, so tests drive a sound by hand. open clears the playing flag,
 * and play needs an opened file. stop, or reachEnd on a sound that does not loop, emits stopped
 * only when it was playing. fail always emits errorOccurred and then stopped.
 */
#include "support/fake_media_player.h"

namespace testing {

void FakeMediaPlayer::open(const QString& file) {
    playing_ = false;
    file_ = file;
    log.append(QStringLiteral("open ") + file);
}

void FakeMediaPlayer::play() {
    if (file_.isEmpty()) {
        return;
    }
    playing_ = true;
    ++plays;
    log.append(QStringLiteral("play"));
}

void FakeMediaPlayer::stop() {
    log.append(QStringLiteral("stop"));
    if (playing_) {
        playing_ = false;
        Q_EMIT stopped();
    }
}

void FakeMediaPlayer::reachEnd() {
    if (!playing_) {
        return;
    }
    if (looping_) {
        ++plays;
        return;
    }
    playing_ = false;
    Q_EMIT stopped();
}

void FakeMediaPlayer::fail(const QString& message) {
    playing_ = false;
    Q_EMIT errorOccurred(message);
    Q_EMIT stopped();
}

}  // namespace testing
