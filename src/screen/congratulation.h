#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace widgets {
class Sound;
}

namespace screen {

class BigLabel;

// The congratulation over the winners' photos, the big label's lines joined by "\r" with an empty last line:
// opening word, the names (one per line), the middle word followed by the level.
QString congratulationText(const QString& opening, const QStringList& names, const QString& middle,
                           const QString& level, bool showNames, bool showLevel);

// The next colour of the congratulation's cycle: red, yellow, green, blue, maroon, olive, navy, red.
// A colour outside the cycle stays as it is.
QColor nextCaptionColour(const QColor& colour);

// The congratulation's animation in the big label: the text grows a point per pass up to the size that
// fits, changing colour every pass, for as long as the result sound plays. Driven by a timer, so the window
// keeps handling events; owned by the window, so it can never outlive it.
class CongratulationAnimation : public QObject {
    Q_OBJECT

public:
    static constexpr int kPassMs = 40;

    CongratulationAnimation(BigLabel& label, widgets::Sound& sound, QObject* parent = nullptr);

    // Starts with the label's text; the text ends at fullPointSize in finalColour. Sizes count in points of
    // the 1920 x 1080 design screen and are shown times scale, so the growth takes as long on every screen.
    void start(int fullPointSize, const QColor& finalColour, qreal scale = 1.0);
    // Ends at once with the text at its full size and final colour; emits finished.
    void finish();
    bool isRunning() const { return running_; }

Q_SIGNALS:
    void finished();

private:
    void pass();
    void setPointSize(int size);

    BigLabel& label_;
    widgets::Sound& sound_;
    QTimer timer_;
    bool running_ = false;
    int size_ = 1;
    int fullSize_ = 1;
    qreal scale_ = 1.0;
    QColor finalColour_;
};

}  // namespace screen
