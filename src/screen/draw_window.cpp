#include "screen/draw_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "draw/draw_session.h"
#include "draw/event_reset.h"
#include "draw/photo_roll.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "screen/about_box.h"
#include "screen/control_bar.h"
#include "screen/first_run_guide.h"
#include "screen/key_help_overlay.h"
#include "screen/operator_strip.h"
#include "screen/reveal.h"
#include "screen/stage.h"
#include "screen/stage_settings.h"
#include "screen/titles.h"
#include "store/db_error.h"
#include "store/event_settings.h"
#include "store/photo_faces.h"
#include "store/settings.h"
#include "widgets/icons.h"
#include "widgets/modal.h"
#include "widgets/skins.h"
#include "widgets/sound.h"

namespace screen {

namespace {
const QString kNameSeparator = QStringLiteral("、");
}

DrawWindow::DrawWindow(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
                       QWidget* parent)
    : QWidget(parent), values_(values), database_(database), settings_(settings) {
    setObjectName(QStringLiteral("drawWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(widgets::programIcon());
    setFocusPolicy(Qt::StrongFocus);
    database_.connection.setConnectionString(store::eventConnectionString(values_.appPath));

    sound_ = new widgets::Sound(this);
    stage_ = new Stage(this);
    titles_ = new Titles(stage_, settings_);
    bar_ = new ControlBar(this);
    operatorStrip_ = new OperatorStrip(stage_);
    keyHelp_ = new KeyHelpOverlay(stage_);
    guide_ = new FirstRunGuide(stage_);
    session_ = std::make_unique<draw::DrawSession>(database_.connection, *this, values_, this);
    reveal_ = new Reveal(*stage_, *titles_, *sound_, session_->levels, values_, settings_, this);
    wireDraw();
    wireBar();

    loadSettings();
    applySkin();
    stage_->showLines({});
    updateCacheTarget();
    // Maximised on the screen it opens on; the geometry also holds where no window manager maximises.
    if (const QScreen* s = screen()) {
        setGeometry(s->availableGeometry());
    }
    setWindowState(Qt::WindowMaximized);
}

DrawWindow::~DrawWindow() = default;

// The operator's choices and keys go to the draw; what the draw decides comes back to the bar and the reveal.
void DrawWindow::wireDraw() {
    draw::DrawCycle& cycle = session_->cycle;
    connect(bar_, &ControlBar::requestChanged, &cycle, &draw::DrawCycle::setRequest);
    connect(bar_, &ControlBar::requestChanged, reveal_,
            [this](const draw::DrawRequest& request) { reveal_->chooseLevel(request.level, bar_->levelIndex() == 0); });
    connect(bar_, &ControlBar::drawKeyPressed, &cycle, &draw::DrawCycle::handleKey);
    connect(bar_, &ControlBar::startClicked, this, &DrawWindow::clickStart);
    connect(bar_, &ControlBar::levelHovered, bar_,
            [this](const QString& level) { bar_->setLevelHint(session_->levels.winnerCountText(level)); });
    connect(&cycle, &draw::DrawCycle::startStepChanged, bar_, &ControlBar::showStartStep);
    connect(&cycle, &draw::DrawCycle::stateChanged, reveal_, &Reveal::drawStateChanged);
    connect(&cycle, &draw::DrawCycle::stateChanged, operatorStrip_, [this](draw::DrawCycle::State state) {
        if (state == draw::DrawCycle::State::Rolling) {
            operatorStrip_->clear();  // the refusal was answered by the roll that started
        }
    });
    connect(&cycle, &draw::DrawCycle::winnersRecorded, reveal_, [this, &cycle] {
        stage_->takeWinners(cycle.rollRequest().level);
        reveal_->winnersRecorded(stage_->shownTexts(cycle.recordedWinners()), cycle.rollRequest().level,
                                 bar_->levelIndex(), bar_->levelCount());
    });
}

void DrawWindow::wireBar() {
    connect(bar_, &ControlBar::countChosen, this, &DrawWindow::countChosen);
    connect(bar_, &ControlBar::fullScreenChosen, this, [this] { setDisplayMode(true); });
    connect(bar_, &ControlBar::toolbarChosen, this, [this] { setDisplayMode(false); });
    connect(bar_, &ControlBar::titleChosen, titles_, &Titles::showTitle);
    // The options change what a draw depends on: never in the middle of a roll.
    connect(bar_, &ControlBar::optionsChosen, this, [this] {
        if (session_->cycle.makeWayForChanges()) {
            Q_EMIT optionsRequested();
        }
    });
    connect(bar_, &ControlBar::resetChosen, this, &DrawWindow::resetEvent);
    connect(bar_, &ControlBar::winnersChosen, this, &DrawWindow::winnersRequested);
    connect(bar_, &ControlBar::journalChosen, this, &DrawWindow::journalRequested);
    connect(bar_, &ControlBar::readinessChosen, this, &DrawWindow::readinessRequested);
    connect(bar_, &ControlBar::exportPackageChosen, this, &DrawWindow::exportPackageRequested);
    // Opening another event closes this one: never in the middle of a roll either.
    connect(bar_, &ControlBar::openPackageChosen, this, [this] {
        if (session_->cycle.makeWayForChanges()) {
            Q_EMIT openPackageRequested();
        }
    });
    connect(bar_, &ControlBar::aboutChosen, this, &DrawWindow::showAbout);
    connect(bar_, &ControlBar::helpChosen, this, &DrawWindow::showHelp);
    connect(bar_, &ControlBar::quitChosen, this, &DrawWindow::quit);
    connect(stage_, &Stage::menuRequested, bar_, &ControlBar::popUpScreenMenu);
    connect(bar_, &ControlBar::keyboardChoice, operatorStrip_, &OperatorStrip::showInfo);
    connect(bar_, &ControlBar::answered, this, &DrawWindow::answerStage);
    connect(bar_, &ControlBar::keyHelpChosen, this, [this] {
        keyHelp_->toggle();
        updateAnswerPending();
    });
    connect(operatorStrip_, &OperatorStrip::waitingChanged, this, &DrawWindow::updateAnswerPending);
    // The guide's steps open the page where each is done.
    const auto openPage = [this](const QString& page) {
        if (session_->cycle.makeWayForChanges()) {
            Q_EMIT optionsPageRequested(page);
        }
    };
    connect(guide_, &FirstRunGuide::peopleRequested, this, [this, openPage] {
        openPage(values_.drawMode == store::DrawMode::Texts ? QStringLiteral("textPage") : QStringLiteral("photoPage"));
    });
    connect(guide_, &FirstRunGuide::levelsRequested, this, [openPage] { openPage(QStringLiteral("levelsPage")); });
    connect(guide_, &FirstRunGuide::fullScreenRequested, this, [this] { setDisplayMode(true); });
}

void DrawWindow::refreshGuide() {
    guide_->refresh(database_.connection, values_.drawMode == store::DrawMode::Texts);
    guide_->place(stage_->rect());
}

// ---------------------------------------------------------------------------------------------------------
// Settings

// Reads prize.ini and applies it; a missing file changes nothing.
void DrawWindow::loadSettings() {
    if (settings_.exists()) {
        applyStageSettings(readStageSettings(settings_));
    }
}

void DrawWindow::applyStageSettings(const StageSettings& stage) {
    session_->cycle.setSoundFiles(stage.rollSound, stage.resultSound);
    if (stage.fontColor) {
        values_.fontColor = *stage.fontColor;
    }
    values_.fontName = stage.fontName;
    if (!stage.complete) {
        return;  // an unreadable "FontSize" (reported) ends it here
    }
    values_.fontSize = stage.fontSize;
    values_.skinFile = widgets::skinFilePath(values_.appPath, stage.skinIndex);
    stage_->showBackground(stage.background, values_.appPath + QStringLiteral("bg.jpg"));
    values_.drawMode = stage.drawMode;
    values_.showWinner = stage.showWinner;
    values_.showWinnerName = stage.showWinnerName;
    values_.showWinnerClass = stage.showWinnerClass;
    values_.photoNumber = stage.photoNumber;
    fullScreenDisplay_ = stage.fullScreenDisplay;
    stage_->useLayout(stage.layout);
    stage_->setPrivacy(stage.privacy);
    stage_->setDrawMode(values_.drawMode);
    stage_->setPhotosFill(stage.tilesFilled);
    titles_->applySettings(stage_->screenSize());
}

void DrawWindow::applySkin() {
    bar_->applySkin(values_.skinFile);
    if (shownOnce_) {
        bar_->fitCountBox();  // before the first showing the bar is not polished yet: the show fits the box
    }
    bar_->layOut(stage_->screenSize().width());
    stage_->refresh();
}

void DrawWindow::reloadAfterOptions() {
    stopSound();
    loadSettings();
    fillPrizeLevels();
    showNames({});
    applySkin();
    applyCountBox();
    arrangePhotos();
    stage_->placeLines();
    reveal_->refreshBanner();
    if (database_.connection.isOpen()) {
        database_.connection.close();
        try {
            database_.connection.open();
        } catch (const store::DbError& error) {
            platform::Messages::showPlain(error.message());
        }
    }
    refreshGuide();
    // The dialog hands the keyboard back to whatever had it; Enter must act on the start button again.
    if (bar_->fullScreenMode()) {
        setFocus();
    } else {
        bar_->focusStartButton();
    }
}

void DrawWindow::fillPrizeLevels() {
    // The first statement opens the database; a failure is shown and the box keeps what it had.
    try {
        bar_->setLevels(session_->levels.fillPrizeLevels());
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
    }
}

void DrawWindow::applyCountBox() {
    bar_->setDrawMode(values_.drawMode, values_.photoNumber);
}

void DrawWindow::countChosen(int count) {
    if (values_.drawMode == store::DrawMode::Photos) {
        values_.photoNumber = std::min(count, draw::kMostPhotos);
        arrangePhotos();
    }
}

void DrawWindow::setTilesFilled(bool filled) {
    stage_->setPhotosFill(filled);
    updateCacheTarget();
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

void DrawWindow::arrangePhotos() {
    stage_->arrange(values_.photoNumber);
    updateCacheTarget();
}

void DrawWindow::layOut() {
    const int barHeight = bar_->isVisibleTo(this) ? ControlBar::kHeight : 0;
    stage_->fit(QRect(0, 0, width(), std::max(0, height() - barHeight)));
    bar_->setGeometry(0, height() - ControlBar::kHeight, width(), ControlBar::kHeight);
    bar_->layOut(stage_->screenSize().width());
    guide_->place(stage_->rect());
    if (shownOnce_) {
        stage_->placeLines();
        updateCacheTarget();
    }
}

// Photos are decoded for the places the layout has, at the size they are shown.
void DrawWindow::updateCacheTarget() {
    draw::PhotoCache& cache = session_->photos.cache();
    cache.setTarget(stage_->photoTarget(), stage_->photosFill());
    cache.setByteLimit(draw::PhotoRoll::cacheBytes(cache.photoBytes(), stage_->places()));
}

void DrawWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
    stage_->refresh();
}

void DrawWindow::screenChanged() {
    if (settings_.exists()) {
        titles_->applySettings(stage_->screenSize());
    }
    layOut();
    arrangePhotos();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and closing

void DrawWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    arrangePhotos();
    fillPrizeLevels();
    refreshGuide();
    applyCountBox();
    bar_->fitCountBox();  // the skin's sizes are only known once the bar is polished for showing
    stage_->centreLines();
    layOut();
    arrangePhotos();
    bar_->focusStartButton();
    if (QWindow* window = windowHandle()) {
        // Moved to a screen of another size or pixel ratio (full screen on the projector): the stage follows.
        connect(window, &QWindow::screenChanged, this, &DrawWindow::screenChanged);
    }
}

void DrawWindow::closeEvent(QCloseEvent* event) {
    session_->cycle.halt();
    reveal_->finish();
    stopSound();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Display modes and commands

void DrawWindow::setDisplayMode(bool fullScreen) {
    const int level = bar_->levelIndex();
    const bool wasVisible = isVisible();
    bar_->setFullScreenMode(fullScreen);
    setWindowFlag(Qt::FramelessWindowHint, fullScreen);
    if (fullScreen) {
        // With a projector attached the draw fills the display chosen in the options.
        if (QScreen* target = fullScreenTarget(); target && target != screen()) {
            setScreen(target);
            setGeometry(target->geometry());
        }
    }
    if (wasVisible) {
        if (fullScreen) {
            showFullScreen();
        } else {
            showMaximized();
        }
        // Changing the frame makes a new native window; it must take the keyboard again (Enter and Space).
        activateWindow();
    }
    bar_->setLevelIndex(level);
    layOut();
    if (fullScreen) {
        setFocus();
    } else {
        // A roll started from the keys is stopped from the bar now: its button must say so and do it.
        operatorStrip_->clear();
        const draw::DrawCycle& cycle = session_->cycle;
        bar_->showStartStep(cycle.state() == draw::DrawCycle::State::Rolling ? draw::StartStep::Draw
                                                                             : cycle.startStep());
        bar_->focusStartButton();
    }
}

// The start button by its caption; a roll started from the keys in full screen stops with it as well.
void DrawWindow::clickStart() {
    draw::DrawCycle& cycle = session_->cycle;
    if (!guide_->hasPeople() && cycle.state() == draw::DrawCycle::State::Idle) {
        guide_->pointAtNextStep();  // the next step, not only "no photos"
        return;
    }
    if (cycle.state() == draw::DrawCycle::State::Rolling && cycle.startStep() != draw::StartStep::Draw) {
        cycle.stop(true);
        return;
    }
    cycle.startButtonClicked();
}

// Enter or Esc: the key help closes first, then the operator's notices are read.
void DrawWindow::answerStage() {
    if (keyHelp_->isVisible()) {
        keyHelp_->hide();
    } else {
        operatorStrip_->answer();
    }
    updateAnswerPending();
}

void DrawWindow::updateAnswerPending() {
    bar_->setAnswerPending(keyHelp_->isVisible() || operatorStrip_->isWaiting());
}

QScreen* DrawWindow::fullScreenTarget() const {
    if (!fullScreenDisplay_.isEmpty()) {
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->name() == fullScreenDisplay_) {
                return candidate;
            }
        }
    }
    return screen();  // not chosen, or not attached now: the display the window is on
}

void DrawWindow::resetEvent() {
    if (!session_->cycle.makeWayForChanges()) {
        return;
    }
    platform::MessageDesk desk;
    draw::EventReset(database_.connection, values_, desk).resetEvent();
}

void DrawWindow::showAbout() {
    AboutBox box(values_, this);
    widgets::runModal(box);
}

void DrawWindow::showHelp() {
    const QString help = values_.appPath + QStringLiteral("help.html");
    if (QFileInfo(help).isFile()) {
        if (!platform::Shell::open(help)) {
            platform::Messages::showPlain(QStringLiteral("无法打开帮助文档，请安装网页浏览器后再试。\r\n帮助文档：") +
                                          QDir::toNativeSeparators(help));
        }
    } else {
        platform::Messages::showPlain(QStringLiteral("没有发现帮助文档，您的软件不完整!"));
    }
}

void DrawWindow::quit() {
    // An armed or rolling draw would be lost by a slip of the mouse: ask, with "否" as the default.
    if (session_->cycle.isArmed() &&
        !platform::Messages::askYesDefaultNo(platform::BoxStyle::Skinned,
                                             QStringLiteral("正在抽奖，退出将放弃本轮抽奖，确定要退出吗？"))) {
        return;
    }
    close();
}

// ---------------------------------------------------------------------------------------------------------
// draw::DrawScreen: what the draw sees of the window goes to its parts

void DrawWindow::showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images) {
    stage_->showPhotoSet(set, images);
    showNames(stage_->shownTexts(set.names));
}

bool DrawWindow::wantsPool() const {
    return stage_->showsPool();
}

bool DrawWindow::wantsRollingPhotos() const {
    return stage_->layout().showsRollingPhotos();
}

void DrawWindow::showPool(const draw::PoolView& pool) {
    // From the arm on the sphere has the stage: the titles over it would cover faces.
    if (!pool.ids.isEmpty()) {
        titles_->hideTitles();
    }
    stage_->showPool(pool);
}

void DrawWindow::emptyStage() {
    stage_->clearPhotos();
    showNames({});
    if (values_.drawMode == store::DrawMode::Photos && stage_->layout().kind() != StageKind::Classic) {
        // The faces found at import, read again at each arm: an import in the options may have added some.
        try {
            stage_->setFaces(store::readPhotoFaces(database_.connection));
        } catch (const store::DbError&) {
            stage_->setFaces({});  // the cards then show each photo's upper centre
        }
    }
}

void DrawWindow::showNames(const QStringList& names) {
    // The window's title names who is on the stage; it follows once per event-loop turn, so the window system
    // hears of a set once.
    shownNames_ = names;
    if (!titlePending_) {
        titlePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                titlePending_ = false;
                setWindowTitle(shownNames_.join(kNameSeparator));
            },
            Qt::QueuedConnection);
    }
}

// clang-format off
void DrawWindow::showLines(const QStringList& lines, const QStringList& departments) {
    Q_UNUSED(departments);  // the stage paints them on its cards
    stage_->showLines(lines);
}
void DrawWindow::setLineStyle(const QString& family, int pointSize, const QColor& colour) {
    stage_->setLineStyle(family, pointSize, colour);
}
void DrawWindow::centreLines() { stage_->centreLines(); }
qreal DrawWindow::refreshRate() const { return stage_->refreshRate(); }
void DrawWindow::hideTitles() { titles_->hideTitles(); }
void DrawWindow::restoreTitleVisibility() { titles_->restoreTitleVisibility(); }
void DrawWindow::startSound(const QString& file, bool loop) { sound_->startSound(file, loop); }
void DrawWindow::stopSound() { sound_->stopSound(); }
void DrawWindow::showCongratulation(const QStringList& winners, const QString& level, std::function<void()> finished) {
    reveal_->showCongratulation(stage_->shownTexts(winners), level, std::move(finished));
}
void DrawWindow::endCongratulation() { reveal_->endCongratulation(); }
void DrawWindow::tell(const platform::Notice& notice) {
    // In full screen a box would stand over the audience's screen: the operator reads it on the strip.
    if (bar_->fullScreenMode() && notice.buttons == platform::Buttons::Ok) {
        operatorStrip_->showNotice(notice.text);
    } else {
        platform::Messages::show(notice);
    }
}
void DrawWindow::setStatus(const QString& text) { bar_->setStatus(text); }
void DrawWindow::setStatusColour(const QColor& colour) { bar_->setStatusColour(colour); }
void DrawWindow::showRollError(const QString& text) { stage_->showRollError(text); }
void DrawWindow::clearRollError() { stage_->clearRollError(); }
void DrawWindow::setCountEditable(bool editable) { bar_->setCountEditable(editable); }
void DrawWindow::setLevelEditable(bool editable) { bar_->setLevelEditable(editable); }
void DrawWindow::repaintNow() { repaint(); }
// clang-format on

}  // namespace screen
