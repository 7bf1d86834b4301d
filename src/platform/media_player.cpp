/*
 * Builds the program's sound player: a factory set by a test wins, otherwise a SystemMediaPlayer
 * whose QMediaPlayer and audio output appear on the first open. Without them, open only records
 * the file name, play and stop do nothing and isPlaying answers false. QMediaPlayer's error and
 * state signals are forwarded as errorOccurred and stopped.
 */
#include "platform/media_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

namespace {

// QMediaPlayer with its audio output, made when the first sound is opened (building the pipeline is
// slow and not needed by a silent event).
class SystemMediaPlayer : public MediaPlayer {
public:
    void open(const QString& file) override {
        file_ = file;
        if (!ensurePlayer()) {
            return;
        }
        // A sound still playing is stopped before the new source is set, and that change of state
        // emits stopped.
        player_->stop();
        player_->setSource(QUrl::fromLocalFile(file));
    }

    QString fileName() const override { return file_; }

    void setLooping(bool looping) override {
        looping_ = looping;
        if (player_) {
            // Before the player exists the choice is only kept; play applies it again each time.
            player_->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
        }
    }

    void play() override {
        if (player_ && !file_.isEmpty()) {
            player_->setLoops(looping_ ? QMediaPlayer::Infinite : QMediaPlayer::Once);
            player_->play();
        }
    }

    void stop() override {
        if (player_ && player_->playbackState() == QMediaPlayer::PlayingState) {
            player_->stop();
        }
    }

    bool isPlaying() const override { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

private:
    bool ensurePlayer() {
        if (player_) {
            return true;
        }
        // Once set, silent_ skips the device query on later opens, so a machine found without
        // outputs stays silent.
        if (silent_ || QMediaDevices::audioOutputs().isEmpty()) {
            silent_ = true;  // nothing to play on: stay quiet, never complain
            return false;
        }
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError) {
                // An empty message from the signal falls back to the player's errorString.
                Q_EMIT errorOccurred(text.isEmpty() ? player_->errorString() : text);
            }
        });
        connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            if (state != QMediaPlayer::PlayingState) {
                // Every change to a state other than playing, paused included, counts as stopped.
                Q_EMIT stopped();
            }
        });
        return true;
    }

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    QString file_;
    bool looping_ = false;
    bool silent_ = false;
};

MediaPlayerFactory& factory() {
    static MediaPlayerFactory instance;
    return instance;
}

}  // namespace

std::unique_ptr<MediaPlayer> createMediaPlayer() {
    if (factory()) {
        return factory()();
    }
    return std::make_unique<SystemMediaPlayer>();
}

void setMediaPlayerFactory(MediaPlayerFactory f) {
    factory() = std::move(f);
}

}  // namespace platform
