#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// The one sound player of the program: opens a sound file, plays it once or looping, stops, and tells
// whether it is playing. Playing is asynchronous; problems found while playing come as errorOccurred.
class MediaPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    // Closes any file that was open and opens this one; it is then stopped at its start.
    virtual void open(const QString& file) = 0;
    virtual QString fileName() const = 0;
    // Looping replays the sound from its start without a gap until it is stopped.
    virtual void setLooping(bool looping) = 0;
    virtual void play() = 0;
    // Stops where the sound is; the file stays open.
    virtual void stop() = 0;
    // A player that never opened a file is stopped.
    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    void errorOccurred(const QString& message);
    void stopped();  // the sound ended or was stopped
};

// The system player (QMediaPlayer); on a machine without an audio output it stays silent and reports no
// errors. Tests replace it through the factory hook.
std::unique_ptr<MediaPlayer> createMediaPlayer();
using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;
void setMediaPlayerFactory(MediaPlayerFactory factory);  // an empty factory restores the system player

}  // namespace platform
