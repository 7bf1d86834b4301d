/*
 * Decides what the stage shows of a draw's result. On a layout that reveals, drawStateChanged and
 * winnersRecorded drive the banner and the layout's reveal, and showCongratulation only waits for
 * the result sound, whose soundStopped signal ends it. On other layouts the congratulation is
 * written into the big text lines and grown by a CongratulationAnimation, whose finished signal
 * ends it. Either way the draw's callback is taken out of done_ before it is called. bannerText
 * and textWinnersLine build the audience's words without touching any state.
 */
#include "screen/reveal.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "draw/prize_levels.h"
#include "screen/big_label.h"
#include "screen/congratulation.h"
#include "screen/stage.h"
#include "screen/stage_scale.h"
#include "screen/titles.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/settings.h"
#include "store/stored_colour.h"
#include "widgets/sound.h"

namespace screen {

namespace {

const QString kNameSeparator = QStringLiteral("、");
const QColor kCongratulationRed(255, 0, 0);
const QColor kLitLines(255, 218, 96);

// The first level of the list is the grand prize; the upper half of the rest shines brighter than the others.
RevealGrade gradeOf(int rank, int levels) {
    // With 5 levels, rank 0 is Grand, ranks 1 and 2 are Bright (below (5 + 1) / 2 = 3), ranks 3
    // and 4 are Plain; a negative rank is Plain.
    if (rank == 0) {
        return RevealGrade::Grand;
    }
    return rank > 0 && rank < (levels + 1) / 2 ? RevealGrade::Bright : RevealGrade::Plain;
}

// The prize's picture for the banner, at no more than the banner needs.
QImage bannerPicture(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Only a picture longer than 640 on its longer side is scaled down while decoding, keeping its
    // shape: 2000×1000 is read as 640×320.
    if (size.isValid() && std::max(size.width(), size.height()) > 640) {
        reader.setScaledSize(size.scaled(640, 640, Qt::KeepAspectRatio));
    }
    return reader.read();  // null when it cannot be read: the banner shows its words alone
}

}  // namespace

QString bannerText(const QString& level, bool drawing, int drawn, std::optional<int> left) {
    // A level with a limit and nothing left reads as complete, whatever is being drawn.
    if (left && *left <= 0) {
        return level + QStringLiteral(" 已抽完");
    }
    const QString places = left ? QStringLiteral(" · 剩余 %1 名").arg(*left) : QString();
    // While drawing, or before anything was drawn, the banner says the level is being drawn; the
    // drawn count shows only after a stop.
    if (drawing || drawn <= 0) {
        return QStringLiteral("正在抽取：") + level + places;
    }
    return level + QStringLiteral(" · 已抽出 %1").arg(drawn) + places;
}

QString textWinnersLine(const QString& opening, const QStringList& winners, const QString& middle,
                        const QString& level) {
    // One winner is named in the line; several are only counted, since their own lines stay lit
    // below.
    if (winners.size() == 1) {
        return opening + QLatin1Char(' ') + winners.first() + QLatin1Char(' ') + middle + QLatin1Char(' ') + level;
    }
    return opening + QStringLiteral("以下 %1 位").arg(winners.size()) + middle + QLatin1Char(' ') + level;
}

Reveal::Reveal(Stage& stage, Titles& titles, widgets::Sound& sound, draw::PrizeLevels& levels,
               const store::ProgramValues& values, const store::EventSettings& settings, QObject* parent)
    : QObject(parent),
      stage_(stage),
      titles_(titles),
      sound_(sound),
      levels_(levels),
      values_(values),
      settings_(settings),
      animation_(new CongratulationAnimation(stage.lines(), sound, this)) {
    setObjectName(QStringLiteral("reveal"));
    // The sound's end closes only the layout's congratulation; the lines' animation ends by its
    // own finished signal.
    connect(&sound_, &widgets::Sound::soundStopped, this, [this] {
        if (layoutCongratulating_) {
            finishLayoutCongratulation();
        }
    });
    connect(animation_, &CongratulationAnimation::finished, this, [this] {
        if (done_) {
            // std::exchange empties done_ before the call, so a second signal finds nothing to
            // run.
            std::exchange(done_, nullptr)();
        }
    });
}

bool Reveal::congratulating() const {
    return animation_->isRunning() || layoutCongratulating_;
}

void Reveal::showCongratulation(const QStringList& winners, const QString& level, std::function<void()> finished) {
    // Replaces any earlier callback that has not run yet.
    done_ = std::move(finished);
    if (stage_.layout().reveals()) {
        // The layout shows its reveal from the recording on; the congratulation lasts as long as the result
        // sound, as in the text lines.
        layoutCongratulating_ = true;
        // A sound that has already stopped sends no soundStopped, so the congratulation ends now.
        if (sound_.stopped()) {
            finishLayoutCongratulation();
        }
        return;
    }
    showLinesCongratulation(winners, level);
}

void Reveal::showLinesCongratulation(const QStringList& winners, const QString& level) {
    stage_.setLineStyle(values_.fontName, values_.fontSize, store::colourFromStored(values_.fontColor));
    BigLabel& lines = stage_.lines();
    lines.setVerticalAlignment(Qt::AlignBottom);
    lines.setBacking(true);
    namespace key = store::setting;
    lines.setRawText(congratulationText(settings_.value(key::congratulationOpening), winners,
                                        settings_.value(key::congratulationMiddle), level, values_.showWinnerName,
                                        values_.showWinnerClass));
    lines.setTextColour(kCongratulationRed);
    // Many winners make a tall text: it grows only as far as it fits, so no line is cut off. It counts in
    // points of the design screen and is shown scaled to this one.
    const qreal scale = stageScale(stage_.screenSize());
    // With a font size of 60 at scale 0.5, 30 is wanted; if only 24 fits, fullSize becomes
    // floor(24 / 0.5) = 48 design points, while a size that fits keeps the design size as it is.
    const int wanted = std::max(1, static_cast<int>(std::lround(values_.fontSize * scale)));
    const int fitting = lines.fittingPointSize(wanted);
    const int fullSize =
        fitting >= wanted ? values_.fontSize : std::max(1, static_cast<int>(std::floor(fitting / scale)));
    animation_->start(fullSize, store::colourFromStored(values_.fontColor), scale);
}

void Reveal::endCongratulation() {
    if (layoutCongratulating_) {
        finishLayoutCongratulation();
    }
    animation_->finish();
}

void Reveal::finishLayoutCongratulation() {
    layoutCongratulating_ = false;
    if (done_) {
        std::exchange(done_, nullptr)();
    }
}

void Reveal::finish() {
    animation_->finish();
    stage_.layout().finishReveal();
    layoutCongratulating_ = false;
}

void Reveal::chooseLevel(const QString& level, bool grand) {
    // The grand card follows every call, even for the same level; only the banner waits for a
    // change of level.
    stage_.layout().setGrand(grand);
    if (level == level_) {
        return;
    }
    level_ = level;
    refreshBanner();
}

void Reveal::refreshBanner() {
    // The banner is redone only while it shows words; a hidden banner stays hidden.
    if (!stage_.layout().banner().isEmpty()) {
        updateBanner();
    }
}

void Reveal::updateBanner() {
    if (level_.isEmpty()) {
        stage_.setBanner(QString());
        return;
    }
    const std::optional<int> left = levels_.placesLeft(level_);
    // While drawing, 0 is passed as the drawn count so the banner reads as being drawn.
    stage_.setBanner(bannerText(level_, drawing_, drawing_ ? 0 : levels_.winnerCount(level_), left));
    updateBannerPicture();
}

void Reveal::updateBannerPicture() {
    const QString path = levels_.picturePath(level_);
    // The picture is decoded again only when the level's picture path changes.
    if (path != picturePath_) {
        picturePath_ = path;
        stage_.layout().setBannerPicture(bannerPicture(path));
    }
}

void Reveal::drawStateChanged(draw::DrawCycle::State state) {
    StageLayout& layout = stage_.layout();
    // A layout that does not reveal keeps no banner state.
    if (!layout.reveals()) {
        return;
    }
    using State = draw::DrawCycle::State;
    // Armed, rolling and stopping count as drawing; any other state lets the banner show the
    // count.
    drawing_ = state == State::Armed || state == State::Rolling || state == State::Stopping;
    if (state == draw::DrawCycle::State::Armed) {
        // Arming a new draw puts the stage back to rolling looks and follows the current draw
        // mode.
        layout.clearReveal();
        layout.setPhotoMode(values_.drawMode == store::DrawMode::Photos);
        stage_.lines().setBacking(values_.drawMode == store::DrawMode::Texts);
        if (values_.drawMode == store::DrawMode::Texts) {
            // Between rounds the titles come back in text mode too.
            titles_.restoreTitleVisibility();
        }
    }
    updateBanner();
}

void Reveal::winnersRecorded(const QStringList& winners, const QString& level, int rank, int levels) {
    if (!stage_.layout().reveals()) {
        return;
    }
    // The stop is recorded, so the banner now shows how many were drawn.
    drawing_ = false;
    updateBanner();
    namespace key = store::setting;
    const QString opening = settings_.value(key::congratulationOpening);
    const QString middle = settings_.value(key::congratulationMiddle);
    QString line;
    if (values_.drawMode == store::DrawMode::Texts) {
        // The winning lines light up; the line under the titles says what they won.
        stage_.lines().setTextColour(kLitLines);
        stage_.lines().setBacking(true);
        line = textWinnersLine(opening, winners, middle, level);
    } else if (values_.showWinner) {
        QStringList parts{opening};
        if (values_.showWinnerName) {
            parts.append(winners.join(kNameSeparator));
        }
        parts.append(values_.showWinnerClass ? middle + QLatin1Char(' ') + level : middle);
        line = parts.join(QLatin1Char(' '));
    }
    stage_.layout().reveal(gradeOf(rank, levels), line);
}

}  // namespace screen
