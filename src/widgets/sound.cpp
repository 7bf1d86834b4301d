/*
 * Plays sound files through a platform media player that it owns, showing the player's errors as
 * plain messages and re-emitting its stop as soundStopped. startSound records whether the last
 * start looped, and previewSound reads that flag to decide whether a preview repeats.
 */
#include "widgets/sound.h"

#include <QFileInfo>

#include "platform/messages.h"

namespace widgets {

Sound::Sound(QObject* parent) : Sound(platform::createMediaPlayer(), parent) {}

Sound::Sound(std::unique_ptr<platform::MediaPlayer> player, QObject* parent)
    : QObject(parent), player_(std::move(player)) {
    setObjectName(QStringLiteral("sound"));
    connect(player_.get(), &platform::MediaPlayer::errorOccurred, this,
            [](const QString& message) { platform::Messages::showPlain(message); });
    connect(player_.get(), &platform::MediaPlayer::stopped, this, &Sound::soundStopped);
}

Sound::~Sound() = default;

void Sound::startSound(const QString& file, bool loop) {
    // A path that is not an existing file returns before re_ is set, so looping() still reports
    // the earlier start.
    if (!QFileInfo(file).isFile()) {
        return;
    }
    re_ = loop;
    player_->open(file);
    player_->setLooping(loop);
    player_->play();
}

void Sound::stopSound() {
    if (player_->isPlaying()) {
        player_->stop();
    }
}

void Sound::previewSound(const QString& file, bool notify) {
    const QString path = file.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    stopSound();
    player_->open(path);
    // A preview never changes re_, so it repeats only when notify is set and the last startSound
    // looped.
    player_->setLooping(notify && re_);
    player_->play();
}

}  // namespace widgets
