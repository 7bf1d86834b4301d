/*
 * Builds the congratulation shown over the winners' photos and animates it in a big label.
 * congratulationText joins the lines with carriage returns, and nextCaptionColour steps a fixed
 * colour cycle. After start, CongratulationAnimation's timer calls pass every kPassMs. Each pass
 * grows the font one point and moves the colour on, until the sound stops. finish then sets the
 * final colour and size and emits finished once.
 */
#include "screen/congratulation.h"

#include <algorithm>

#include "screen/big_label.h"
#include "widgets/sound.h"

#include <array>

namespace screen {

namespace {
const QChar kCr(13);
}

// With opening "A", names {"X", "Y"}, middle "M", level "L" and both flags set, the result is
// "A\rX\rY\rML\r". With names hidden it is "A\rML\r". The level follows the middle word with no
// separator.
QString congratulationText(const QString& opening, const QStringList& names, const QString& middle,
                           const QString& level, bool showNames, bool showLevel) {
    QString text = opening;
    if (showNames) {
        text += kCr + names.join(kCr);
    }
    text += kCr + middle;
    if (showLevel) {
        text += level;
    }
    return text + kCr;
}

// Colours are matched by rgb(), which ignores alpha. The last entry wraps to the first through the
// modulo.
QColor nextCaptionColour(const QColor& colour) {
    static const std::array<QColor, 7> cycle{QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0),
                                             QColor(0, 0, 255), QColor(128, 0, 0),   QColor(128, 128, 0),
                                             QColor(0, 0, 128)};
    for (size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i].rgb() == colour.rgb()) {
            return cycle[(i + 1) % cycle.size()];
        }
    }
    return colour;
}

CongratulationAnimation::CongratulationAnimation(BigLabel& label, widgets::Sound& sound, QObject* parent)
    : QObject(parent), label_(label), sound_(sound) {
    timer_.setInterval(kPassMs);
    connect(&timer_, &QTimer::timeout, this, &CongratulationAnimation::pass);
    // A stopping sound ends a running animation at once, instead of at the next timer pass.
    connect(&sound_, &widgets::Sound::soundStopped, this, [this] {
        if (running_) {
            finish();
        }
    });
}

// The first pass runs before the timer starts, so the text shows at once. If the sound has already
// stopped, that pass finishes the animation and the timer is never started.
void CongratulationAnimation::start(int fullPointSize, const QColor& finalColour, qreal scale) {
    fullSize_ = std::max(1, fullPointSize);
    scale_ = scale > 0 ? scale : 1.0;
    finalColour_ = finalColour;
    size_ = 1;
    running_ = true;
    pass();
    if (running_) {
        timer_.start();
    }
}

void CongratulationAnimation::pass() {
    if (sound_.stopped()) {
        finish();
        return;
    }
    // Once the size reaches fullSize_, later passes keep it but still change the colour.
    if (size_ < fullSize_) {
        ++size_;
    }
    setPointSize(size_);
    label_.setTextColour(nextCaptionColour(label_.textColour()));
    label_.repaint();
}

void CongratulationAnimation::finish() {
    // The timer is stopped before the running check, so any call halts it. The running_ guard
    // emits finished only once, even when both the sound signal and pass call finish.
    timer_.stop();
    if (!running_) {
        return;
    }
    running_ = false;
    label_.setTextColour(finalColour_);
    setPointSize(fullSize_);
    Q_EMIT finished();
}

void CongratulationAnimation::setPointSize(int size) {
    QFont font = label_.font();
    // Clamped to one point. For example, size 1 at scale 0.5 would otherwise ask for 0.5 points.
    font.setPointSizeF(std::max<qreal>(1, size * scale_));
    label_.setFont(font);
}

}  // namespace screen
