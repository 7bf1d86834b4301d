#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/media_player.h"

class QWidget;

namespace widgets {

// The draw window's sound player: the looping roll sound, the result sound played once, and
// the options dialog's preview. The congratulation watches whether it has stopped.
class Sound : public QObject {
    Q_OBJECT

public:
    explicit Sound(QObject* parent = nullptr);  // with the player of platform::createMediaPlayer()
    Sound(std::unique_ptr<platform::MediaPlayer> player, QObject* parent);
    ~Sound() override;

    // Plays an existing file, looping or once; anything else (empty, "None", missing) is silence.
    void startSound(const QString& file, bool loop);
    void stopSound();
    // The options dialog's listen button. Repeats only if the last startSound looped and notify is set.
    void previewSound(const QString& file, bool notify = true);

    bool stopped() const { return !player_->isPlaying(); }
    bool looping() const { return re_; }  // the loop flag of the last startSound
    platform::MediaPlayer& player() { return *player_; }

Q_SIGNALS:
    void soundStopped();

private:
    std::unique_ptr<platform::MediaPlayer> player_;
    bool re_ = false;
};

}  // namespace widgets
