#pragma once

#include <QStringList>

#include "platform/media_player.h"

namespace testing {

// A player that plays nothing: tests move it to the end of its sound or make it fail.
class FakeMediaPlayer : public platform::MediaPlayer {
    Q_OBJECT

public:
    void open(const QString& file) override;
    QString fileName() const override { return file_; }
    void setLooping(bool looping) override { looping_ = looping; }
    void play() override;
    void stop() override;
    bool isPlaying() const override { return playing_; }

    bool looping() const { return looping_; }
    // The sound reaches its end: a looping one starts again, any other one stops.
    void reachEnd();
    void fail(const QString& message);

    QStringList log;  // "open <file>", "play", "stop"
    int plays = 0;    // times the sound started from its beginning, loops included

private:
    QString file_;
    bool looping_ = false;
    bool playing_ = false;
};

}  // namespace testing
