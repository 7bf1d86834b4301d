#include "widgets/sound.h"

#include <QFileInfo>
#include <QWidget>

#include "platform/messages.h"

namespace widgets {

namespace {
const QString kPlayerName = QStringLiteral("MediaPlayer1");
}

Sound::Sound(QObject* parent) : Sound(platform::createMediaPlayer(), parent) {}

Sound::Sound(std::unique_ptr<platform::MediaPlayer> player, QObject* parent)
    : QObject(parent), player_(std::move(player)) {
    setObjectName(kPlayerName);
    connect(player_.get(), &platform::MediaPlayer::errorOccurred, this,
            [](const QString& message) { platform::Messages::showPlain(message); });
    connect(player_.get(), &platform::MediaPlayer::stopped, this, &Sound::soundStopped);
}

Sound::~Sound() = default;

void Sound::startSound(const QString& file, bool loop) {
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
    player_->setLooping(notify && re_);
    player_->play();
}

Sound& Sound::of(QWidget* widget) {
    for (QObject* object = widget; object; object = object->parent()) {
        if (auto* sound = object->findChild<Sound*>(kPlayerName, Qt::FindDirectChildrenOnly)) {
            return *sound;
        }
    }
    QObject* owner = widget ? static_cast<QObject*>(widget->window()) : nullptr;
    auto* sound = new Sound(owner);
    if (!owner) {
        static std::unique_ptr<Sound> unowned;
        unowned.reset(sound);
    }
    return *sound;
}

}  // namespace widgets
