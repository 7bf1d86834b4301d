#include "screen/draw_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QWindow>
#include <utility>

#include "draw/draw_session.h"
#include "draw/event_reset.h"
#include "draw/photo_roll.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "screen/about_box.h"
#include "screen/big_label.h"
#include "screen/card_layout.h"
#include "screen/congratulation.h"
#include "screen/modern_stage.h"
#include "screen/placeholder_portrait.h"
#include "screen/roll_error_strip.h"
#include "screen/stage_picture.h"
#include "screen/stage_scale.h"
#include "screen/stage_settings.h"
#include "screen/tile_layout.h"
#include "screen/titles.h"
#include "store/db_error.h"
#include "store/event_settings.h"
#include "store/settings.h"
#include "store/stored_colour.h"
#include "widgets/icons.h"
#include "widgets/journal_icon.h"
#include "widgets/skins.h"
#include "widgets/sound.h"

namespace screen {

namespace {

const QChar kCr(13);  // the big label's line separator
constexpr int kTileFrame = 4;
const QString kNameSeparator = QStringLiteral("、");

// The bar's look when no skin is loaded.
const QString kPlainBarStyle = QStringLiteral(
    "QFrame#bar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7a1418, stop:1 #4a0a0d);"
    " border-top: 1px solid #d8a84a; }"
    "QToolButton { border: none; border-radius: 3px; padding: 1px; }"
    "QToolButton:hover { background: rgba(255, 220, 140, 60); }"
    "QToolButton::menu-indicator { image: none; }"
    "QPushButton#startButton { color: #4a0a0d; font-weight: bold; border: 1px solid #f3d27a; border-radius: 4px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe9a8, stop:1 #e0a93a); padding: 0 12px; }"
    "QPushButton#startButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3cc,"
    " stop:1 #edbb52); }"
    "QPushButton#startButton:focus { border: 1px solid #ffffff; }");

// Shows a modal window unless the tests answer every box themselves.
void execUnlessAutomatic(QDialog& dialog) {
    if (!platform::Messages::automatic()) {
        dialog.exec();
    }
}

}  // namespace

DrawWindow::DrawWindow(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
                       QWidget* parent)
    : QWidget(parent), values_(values), database_(database), settings_(settings) {
    setObjectName(QStringLiteral("drawWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(widgets::programIcon());
    setFocusPolicy(Qt::StrongFocus);
    database_.connection.setConnectionString(store::eventConnectionString(values_.appPath));

    sound_ = new widgets::Sound(this);
    buildStage();
    buildBar();
    buildActions();

    session_ = std::make_unique<draw::DrawSession>(database_.connection, *this, values_);
    draw::DrawCycle& cycle = session_->cycle;
    connect(&cycle, &draw::DrawCycle::startStepChanged, startButton_,
            [this](draw::StartStep step) { startButton_->setText(draw::startStepCaption(step)); });
    connect(&cycle, &draw::DrawCycle::stateChanged, this, &DrawWindow::drawStateChanged);
    connect(&cycle, &draw::DrawCycle::winnersRecorded, this, &DrawWindow::winnersRecorded);
    connect(perDrawBox_, &QSpinBox::valueChanged, this, &DrawWindow::requestChanged);
    connect(speedSlider_, &QSlider::valueChanged, this, &DrawWindow::requestChanged);
    connect(levelBox_, &QComboBox::currentIndexChanged, this, &DrawWindow::requestChanged);
    connect(sound_, &widgets::Sound::soundStopped, this, [this] {
        if (modernCongratulating_) {
            finishModernCongratulation();
        }
    });
    congratulation_ = new CongratulationAnimation(*bigLabel_, *sound_, this);
    connect(congratulation_, &CongratulationAnimation::finished, this, [this] {
        if (congratulationDone_) {
            std::exchange(congratulationDone_, nullptr)();
        }
    });

    loadSettings();
    applySkin();
    bigLabel_->setRawText(QString());
    setTilesFilled(tilesFilled_);
    // Maximised on the screen it opens on; the geometry also holds where no window manager maximises.
    if (const QScreen* s = screen()) {
        setGeometry(s->availableGeometry());
    }
    setWindowState(Qt::WindowMaximized);
    qApp->installEventFilter(this);
}

DrawWindow::~DrawWindow() {
    qApp->removeEventFilter(this);
}

// ---------------------------------------------------------------------------------------------------------
// Building

void DrawWindow::buildStage() {
    stageArea_ = new QWidget(this);
    stageArea_->setObjectName(QStringLiteral("stageArea"));
    stageArea_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(stageArea_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { screenMenu_->popup(stageArea_->mapToGlobal(pos)); });

    background_ = new StagePicture(QStringLiteral("background"), StagePicture::Fit::Cover, stageArea_);
    for (int i = 0; i < 6; ++i) {
        auto* tile = new StagePicture(QStringLiteral("tile%1").arg(i + 1), StagePicture::Fit::Proportional, stageArea_);
        tile->setFrameWidth(kTileFrame);
        tile->setBackdrop(background_);
        tile->hide();
        tiles_.at(i) = tile;
    }
    // In front of the background and the tiles, behind the text lines and the titles.
    modern_ = new ModernStage(stageArea_);
    modern_->hide();
    bigLabel_ = new BigLabel(stageArea_);
    QFont big(QStringLiteral("宋体"));
    big.setBold(true);
    bigLabel_->setFont(big);
    titles_ = new Titles(stageArea_, settings_);
}

QToolButton* DrawWindow::addBarButton(const QString& name, const QIcon& icon, const QString& hint) {
    auto* button = new QToolButton(bar_);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(26, 25);
    return button;
}

void DrawWindow::buildBar() {
    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("bar"));
    bar_->setFixedHeight(kBarHeight);
    bar_->setStyleSheet(kPlainBarStyle);

    optionsButton_ = addBarButton(QStringLiteral("optionsButton"), widgets::optionsIcon(), QStringLiteral("选项配置"));
    winnersButton_ = addBarButton(QStringLiteral("winnersButton"), widgets::winnersIcon(), QStringLiteral("获奖名单"));
    journalButton_ = addBarButton(QStringLiteral("journalButton"), widgets::journalIcon(), QStringLiteral("抽奖记录"));
    helpButton_ = addBarButton(QStringLiteral("helpButton"), widgets::helpIcon(), QStringLiteral("帮助信息和版权信息"));
    exitButton_ = addBarButton(QStringLiteral("exitButton"), widgets::exitIcon(), QStringLiteral("退出"));

    statusLabel_ = new QLabel(QStringLiteral("按回车键开始抽奖"), bar_);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    QFont statusFont(QStringLiteral("宋体"));
    statusFont.setBold(true);
    statusLabel_->setFont(statusFont);
    statusLabel_->setAlignment(Qt::AlignCenter);
    setStatusColour(draw::statusQColor(draw::StatusColour::Red));
    statusLabel_->hide();

    startButton_ = new QPushButton(draw::startStepCaption(draw::StartStep::Start), bar_);
    startButton_->setObjectName(QStringLiteral("startButton"));
    startButton_->setAutoDefault(true);  // Enter on the focused button presses it, as Space does
    startButton_->setFixedSize(120, 23);
    connect(startButton_, &QPushButton::clicked, this, [this] { session_->cycle.startButtonClicked(); });

    perDrawBox_ = new QSpinBox(bar_);
    perDrawBox_->setObjectName(QStringLiteral("perDrawBox"));
    perDrawBox_->setToolTip(QStringLiteral("每次抽奖人数"));
    perDrawBox_->setRange(1, draw::kMostPhotos);
    perDrawBox_->setFixedSize(52, 23);
    connect(perDrawBox_, &QSpinBox::valueChanged, this, &DrawWindow::perDrawNumberChanged);

    speedSlider_ = new QSlider(Qt::Horizontal, bar_);
    speedSlider_->setObjectName(QStringLiteral("speedSlider"));
    speedSlider_->setToolTip(QStringLiteral("照片变换时间间隔调整"));
    speedSlider_->setRange(draw::kFastestRollMs, draw::kSlowestRollMs);
    speedSlider_->setValue(draw::kFastestRollMs);
    speedSlider_->setFixedSize(130, 23);

    levelBox_ = new QComboBox(bar_);
    levelBox_->setObjectName(QStringLiteral("levelBox"));
    levelBox_->setToolTip(QStringLiteral("奖项等级(请设置后再抽奖)"));
    levelBox_->setEditable(false);
    levelBox_->setFixedSize(150, 23);
    levelBox_->installEventFilter(this);
    connect(levelBox_, &QComboBox::currentIndexChanged, this, [this] {
        if (!modern_->banner().isEmpty()) {
            updateBanner();
        }
    });
}

void DrawWindow::fitCountBox() {
    // Two digits ("10") must show in every skin: the box takes the width its style needs for them.
    QSpinBox probe(bar_);  // in the bar, so the skin's style sheet reaches it as it reaches the box
    probe.hide();
    probe.setFont(perDrawBox_->font());
    probe.setRange(1, draw::kMostLines);
    probe.setValue(draw::kMostLines);
    perDrawBox_->setFixedWidth(std::max(52, probe.sizeHint().width() + 4));
}

void DrawWindow::buildActions() {
    auto action = [this](const char* name, const QString& text, auto handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QAction* fullScreen = action("fullScreenAction", QStringLiteral("全屏"), &DrawWindow::enterFullScreen);
    fullScreen->setToolTip(QStringLiteral("提示：全屏模式下,按回车键清空屏幕并开始下一次抽奖。"));
    fullScreen->setStatusTip(fullScreen->toolTip());
    QAction* toolbar = action("showToolbarAction", QStringLiteral("显示工具栏"), &DrawWindow::showToolbar);
    // The menu marks the mode the screen is in.
    displayModes_ = new QActionGroup(this);
    for (QAction* mode : {fullScreen, toolbar}) {
        mode->setCheckable(true);
        displayModes_->addAction(mode);
    }
    toolbar->setChecked(true);
    fullScreenAction_ = fullScreen;
    toolbarAction_ = toolbar;
    QAction* options = action("optionsAction", QStringLiteral("选项"), &DrawWindow::optionsRequested);
    QAction* reset = action("resetAction", QStringLiteral("初始化"), &DrawWindow::resetEvent);
    QAction* winners = action("winnersAction", QStringLiteral("获奖名单"), &DrawWindow::winnersRequested);
    QAction* journal = action("journalAction", QStringLiteral("抽奖记录"), &DrawWindow::journalRequested);
    QAction* about = action("aboutAction", QStringLiteral("关于"), &DrawWindow::showAbout);
    QAction* help = action("helpAction", QStringLiteral("帮助"), &DrawWindow::showHelp);
    action("exitAction", QStringLiteral("退出"), &DrawWindow::quit);
    QAction* titles[3] = {
        new QAction(QStringLiteral("显示主标题"), this),
        new QAction(QStringLiteral("显示副标题1"), this),
        new QAction(QStringLiteral("显示副标题2"), this),
    };
    const char* titleNames[3] = {"showMainTitleAction", "showSubTitle1Action", "showSubTitle2Action"};
    for (int i = 0; i < 3; ++i) {
        titles[i]->setObjectName(QString::fromLatin1(titleNames[i]));
        connect(titles[i], &QAction::triggered, titles_, [this, i] { titles_->showTitle(i); });
    }

    // Menus are children of the bar so that its skin reaches them.
    screenMenu_ = new QMenu(bar_);
    screenMenu_->setObjectName(QStringLiteral("screenMenu"));
    screenMenu_->setToolTipsVisible(true);
    screenMenu_->addActions({fullScreen, toolbar});
    screenMenu_->addSeparator();
    screenMenu_->addActions({titles[0], titles[1], titles[2]});

    optionsMenu_ = new QMenu(bar_);
    optionsMenu_->setObjectName(QStringLiteral("optionsMenu"));
    optionsMenu_->addActions({options, reset});
    optionsButton_->setMenu(optionsMenu_);
    optionsButton_->setPopupMode(QToolButton::InstantPopup);

    helpMenu_ = new QMenu(bar_);
    helpMenu_->setObjectName(QStringLiteral("helpMenu"));
    helpMenu_->addActions({about, help});
    helpButton_->setMenu(helpMenu_);
    helpButton_->setPopupMode(QToolButton::InstantPopup);

    // A click lists the winners; holding the button or a right click offers the journal too.
    winnersMenu_ = new QMenu(bar_);
    winnersMenu_->setObjectName(QStringLiteral("winnersMenu"));
    winnersMenu_->addActions({winners, journal});
    winnersButton_->setMenu(winnersMenu_);
    winnersButton_->setPopupMode(QToolButton::DelayedPopup);
    winnersButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(winnersButton_, &QToolButton::customContextMenuRequested, this,
            [this](const QPoint& at) { winnersMenu_->popup(winnersButton_->mapToGlobal(at)); });
    connect(winnersButton_, &QToolButton::clicked, this, &DrawWindow::winnersRequested);
    connect(journalButton_, &QToolButton::clicked, this, &DrawWindow::journalRequested);
    connect(exitButton_, &QToolButton::clicked, this, &DrawWindow::quit);
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

QSize DrawWindow::screenSize() const {
    const QScreen* s = screen();
    if (!s) {
        s = QGuiApplication::primaryScreen();
    }
    return s ? s->geometry().size() : QSize(1024, 768);
}

void DrawWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutStage();
    refreshStage();
}

// The roll repaints only the places that change, and a tile paints its own part of the background; so any
// change of the background, the layout, the skin or the window's size repaints every part of the stage, or
// pieces of the old picture would stay behind the tiles.
void DrawWindow::refreshStage() {
    stageArea_->update();
    for (QWidget* part : stageArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        part->update();
    }
}

void DrawWindow::layOutStage() {
    const int barHeight = bar_->isVisibleTo(this) ? kBarHeight : 0;
    stageArea_->setGeometry(0, 0, width(), std::max(0, height() - barHeight));
    modern_->setGeometry(stageArea_->rect());
    bar_->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    layOutBar();
    if (shownOnce_) {
        placeBigLabel();
        updateCacheTarget();
    }
}

void DrawWindow::placeBigLabel() {
    // The text draw's lines keep to the band the backgrounds leave free; the congratulation over the photos
    // has the screen above the bar.
    const QSize screen = screenSize();
    QRect area = modernStage_ ? modern_->safeArea() : classicBigLabelRect(screen);
    if (values_.drawMode == store::DrawMode::Texts) {
        area = area.intersected(textBand(screen));
    }
    bigLabel_->setGeometry(area);
}

QRect DrawWindow::classicBigLabelRect(const QSize& screen) {
    // The whole screen above three bar heights of the 1920 x 1080 design, in proportion on every screen: the
    // text lines and the congratulation stand at the same place of the picture on a projector and on a 4K
    // television, whatever size the operator's bar has there.
    return {0, 0, screen.width(), screen.height() - stagePixels(3 * kBarHeight, screen)};
}

void DrawWindow::layOutBar() {
    int left = 4;
    for (QToolButton* button : {optionsButton_, winnersButton_, journalButton_, helpButton_, exitButton_}) {
        button->move(left, (kBarHeight - button->height()) / 2);
        left += button->width() + 2;
    }
    int right = bar_->width() - 6;
    for (QWidget* control : std::initializer_list<QWidget*>{levelBox_, speedSlider_, perDrawBox_}) {
        right -= control->width();
        control->move(right, (kBarHeight - control->height()) / 2);
        right -= 8;
    }
    statusLabel_->setGeometry(left + 4, 0, std::max(0, right - left - 8), kBarHeight);
    // The start button stands at the centre of the screen, not of the bar.
    const int w = screenSize().width();
    startButton_->move(w / 2 - startButton_->width() / 2, (kBarHeight - startButton_->height()) / 2);
}

void DrawWindow::arrangePhotoTiles(int count) {
    const QSize screen = screenSize();
    background_->setGeometry(0, 0, screen.width(), screen.height());
    const QList<QRect> rects = modernStage_ ? QList<QRect>() : photoTileRects(count, screen);
    modern_->setCardCount(count);
    for (int i = 0; i < 6; ++i) {
        StagePicture* tile = tiles_.at(i);
        if (i < rects.size()) {
            tile->setGeometry(rects.at(i));
            tile->show();
        } else {
            tile->hide();
        }
    }
    updateCacheTarget();
    refreshStage();
}

void DrawWindow::updateCacheTarget() {
    // Photos are decoded at the device pixels they take, so a 4K or HiDPI screen shows them sharp.
    const qreal ratio = devicePixelRatioF();
    const auto device = [ratio](const QSize& size) { return (QSizeF(size) * ratio).toSize().expandedTo({1, 1}); };
    draw::PhotoCache& cache = session_->photos.cache();
    if (modernStage_) {
        cache.setTarget(device(modern_->photoBoxSize()), false);  // the cards keep the photos' proportions
    } else {
        cache.setTarget(device(tiles_.front()->photoArea()), tiles_.front()->fit() == StagePicture::Fit::Fill);
    }
    // As many photos as the layout has places; the modern stage hides the tiles and shows its cards.
    cache.setByteLimit(draw::PhotoRoll::cacheBytes(cache.photoBytes(), modern_->cardCount()));
}

void DrawWindow::setTilesFilled(bool filled) {
    tilesFilled_ = filled;
    for (StagePicture* tile : tiles_) {
        tile->setFit(filled ? StagePicture::Fit::Fill : StagePicture::Fit::Proportional);
    }
    updateCacheTarget();
    refreshStage();
}

// ---------------------------------------------------------------------------------------------------------
// Settings

bool DrawWindow::loadSettings() {
    if (!settings_.exists()) {
        return true;  // nothing at all changes
    }
    const StageSettings stage = readStageSettings(settings_);
    applyStageSettings(stage);
    return stage.complete;
}

void DrawWindow::applyStageSettings(const StageSettings& stage) {
    rollSound_ = stage.rollSound;
    resultSound_ = stage.resultSound;
    session_->cycle.setSoundFiles(rollSound_, resultSound_);
    if (stage.fontColor) {
        values_.fontColor = *stage.fontColor;
    }
    values_.fontName = stage.fontName;
    if (!stage.complete) {
        return;
    }
    values_.fontSize = stage.fontSize;
    values_.skinFile = widgets::skinFilePath(values_.appPath, stage.skinIndex);
    showBackground(stage.background);
    values_.drawMode = stage.drawMode;
    tilesFilled_ = stage.tilesFilled;
    values_.showWinner = stage.showWinner;
    values_.showWinnerName = stage.showWinnerName;
    values_.showWinnerClass = stage.showWinnerClass;
    values_.photoNumber = stage.photoNumber;
    modernStage_ = stage.modernStage;
    fullScreenDisplay_ = stage.fullScreenDisplay;
    modern_->setVisible(modernStage_);
    modern_->setPhotoMode(values_.drawMode == store::DrawMode::Photos);
    if (!modernStage_) {
        modern_->clearReveal();
        setBanner(QString());
    }
    titles_->applySettings(screenSize());
}

void DrawWindow::showBackground(const QString& configured) {
    // A missing background falls back to bg.jpg; a picture that cannot be loaded is reported and the rest of
    // the settings still apply, so a bad picture never changes how the draw works.
    const QString picture = QFileInfo(configured).isFile() ? configured : values_.appPath + QStringLiteral("bg.jpg");
    QImageReader reader(picture);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Name the file the operator chose, not only the fallback that failed in its place.
        const bool chosenMissing =
            picture != configured && !configured.isEmpty() && configured != QLatin1String("None");
        const QString missing = chosenMissing ? QStringLiteral("找不到设置的背景图片：") + configured +
                                                    QStringLiteral("\r\n默认背景也无法显示：")
                                              : QString();
        platform::Messages::showPlain(missing + picture + QStringLiteral("\r\n") + reader.errorString());
    } else {
        background_->setPicture(image);
    }
    refreshStage();
}

void DrawWindow::applySkin() {
    // A skin styles the bar, its menus and the boxes; without one the bar keeps its plain festive look.
    if (widgets::loadSkin(values_.skinFile, bar_) && bar_->styleSheet().isEmpty()) {
        bar_->setStyleSheet(kPlainBarStyle);
    }
    if (shownOnce_) {
        fitCountBox();  // before the first showing the bar is not polished yet: the show fits the box
    }
    layOutBar();
    refreshStage();
}

void DrawWindow::reloadAfterOptions() {
    stopSound();
    loadSettings();
    fillPrizeLevels();
    applySkin();
    applyCountBox();
    arrangePhotoTiles(values_.photoNumber);
    placeBigLabel();
    if (!modern_->banner().isEmpty()) {
        updateBanner();
    }
    if (database_.connection.isOpen()) {
        database_.connection.close();
        try {
            database_.connection.open();
        } catch (const store::DbError& error) {
            platform::Messages::showPlain(error.message());
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Showing and closing

void DrawWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    // A set a frame: painting faster than the display shows nothing more.
    session_->pacer.setRefreshRate(refreshRate());
    const QSize screen = screenSize();
    arrangePhotoTiles(values_.photoNumber);
    fillPrizeLevels();
    applyCountBox();
    fitCountBox();  // the skin's sizes are only known once the bar is polished for showing
    background_->setGeometry(0, 0, screen.width(), screen.height());
    bigLabel_->setVerticalAlignment(Qt::AlignVCenter);
    layOutStage();
    arrangePhotoTiles(values_.photoNumber);
    startButton_->setFocus();
    if (QWindow* window = windowHandle()) {
        // Moved to a screen of another size or pixel ratio (full screen on the projector): the stage follows.
        connect(window, &QWindow::screenChanged, this, &DrawWindow::screenChanged);
    }
}

void DrawWindow::screenChanged() {
    if (settings_.exists()) {
        titles_->applySettings(screenSize());
    }
    layOutStage();
    arrangePhotoTiles(values_.photoNumber);
}

void DrawWindow::fillPrizeLevels() {
    // The first statement opens the database; a failure is shown and the box keeps what it had.
    try {
        const QStringList names = session_->levels.fillPrizeLevels();
        levelBox_->clear();
        levelBox_->addItems(names);
        levelBox_->setCurrentIndex(names.isEmpty() ? -1 : 0);
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
    }
}

void DrawWindow::applyCountBox() {
    perDrawBox_->setRange(1, draw::mostPerDraw(values_.drawMode));
    if (values_.drawMode == store::DrawMode::Photos) {
        perDrawBox_->setValue(values_.photoNumber);
    }
    perDrawBox_->setEnabled(true);
    requestChanged();
}

void DrawWindow::requestChanged() {
    session_->cycle.setRequest({levelBox_->currentText(), perDrawBox_->value(), speedSlider_->value()});
}

void DrawWindow::perDrawNumberChanged() {
    if (values_.drawMode == store::DrawMode::Texts) {
        return;
    }
    values_.photoNumber = std::min(perDrawBox_->value(), draw::kMostPhotos);
    arrangePhotoTiles(values_.photoNumber);
}

void DrawWindow::closeEvent(QCloseEvent* event) {
    session_->cycle.halt();
    congratulation_->finish();
    modern_->finishReveal();
    modernCongratulating_ = false;
    stopSound();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Keys and display modes

bool DrawWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == levelBox_ && event->type() == QEvent::Enter) {
        levelBox_->setToolTip(session_->levels.winnerCountText(levelBox_->currentText()));
    }
    if (fullScreen_ && event->type() == QEvent::KeyPress && handleStageKey(watched, event)) {
        return true;
    }
    if (fullScreen_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            showToolbar();  // Esc leaves full screen, as everywhere else on the desktop
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// In full screen Enter and Space drive the draw wherever the keyboard is in this window.
bool DrawWindow::handleStageKey(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    draw::DrawKey drawKey = draw::DrawKey::Next;
    if (key->key() == Qt::Key_Space) {
        drawKey = draw::DrawKey::StartStop;
    } else if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    // A held key repeats; only the press itself counts.
    if (!key->isAutoRepeat()) {
        session_->cycle.handleKey(drawKey);
    }
    return true;
}

void DrawWindow::setDisplayMode(bool fullScreen) {
    const int index = levelBox_->currentIndex();
    const bool wasVisible = isVisible();
    bar_->setVisible(!fullScreen);
    setWindowFlag(Qt::FramelessWindowHint, fullScreen);
    fullScreen_ = fullScreen;
    (fullScreen ? fullScreenAction_ : toolbarAction_)->setChecked(true);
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
    levelBox_->setCurrentIndex(index);
    layOutStage();
    if (fullScreen) {
        setFocus();
    } else {
        startButton_->setFocus();
    }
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

void DrawWindow::enterFullScreen() {
    setDisplayMode(true);
}

void DrawWindow::showToolbar() {
    setDisplayMode(false);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void DrawWindow::resetEvent() {
    platform::MessageDesk desk;
    draw::EventReset(database_.connection, values_, desk).resetEvent();
}

void DrawWindow::showAbout() {
    AboutBox box(values_, this);
    execUnlessAutomatic(box);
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

QString DrawWindow::quitQuestion() {
    return QStringLiteral("正在抽奖，退出将放弃本轮抽奖，确定要退出吗？");
}

void DrawWindow::quit() {
    // An armed or rolling draw would be lost by a slip of the mouse: ask, with "否" as the default.
    if (session_->cycle.isArmed() &&
        !platform::Messages::askYesDefaultNo(platform::BoxStyle::Skinned, quitQuestion())) {
        return;
    }
    close();
}

// ---------------------------------------------------------------------------------------------------------
// What the draw sees of the screen

void DrawWindow::showLines(const QStringList& lines) {
    bigLabel_->setRawText(lines.join(kCr));
}

void DrawWindow::setLineStyle(const QString& family, int pointSize, const QColor& colour) {
    QFont font = bigLabel_->font();
    font.setFamily(family);
    font.setPointSizeF(std::max(1, pointSize) * stageScale(screenSize()));
    bigLabel_->setFont(font);
    bigLabel_->setTextColour(colour);
}

void DrawWindow::centreLines() {
    bigLabel_->setVerticalAlignment(Qt::AlignVCenter);
    bigLabel_->setBacking(false);
}

qreal DrawWindow::refreshRate() const {
    const QScreen* s = screen();
    return s ? s->refreshRate() : 60;
}

void DrawWindow::emptyStage() {
    for (StagePicture* tile : tiles_) {
        tile->clear();
    }
    modern_->clearCards();
    showNames({});
}

void DrawWindow::showNames(const QStringList& names) {
    // The window's title follows once per event-loop turn, so the window system hears of a set once.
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

void DrawWindow::showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images) {
    // Every tile changes with its name. A photo that is missing, damaged or no picture rolls as a plate with
    // the name: the person keeps their chance and the audience sees who it is, never the one before.
    for (qsizetype i = 0; i < qsizetype(tiles_.size()); ++i) {
        StagePicture* tile = tiles_.at(static_cast<size_t>(i));
        if (i >= set.size()) {
            tile->clear();
            continue;
        }
        const QString& name = set.names.at(i);
        QImage image = images.at(i);
        if (image.isNull()) {
            image = placeholderPortrait(name, modernStage_ ? modern_->photoBoxSize() : tile->photoArea());
        }
        tile->setPicture(image);
        if (modernStage_) {
            modern_->setCard(static_cast<int>(i), name, image);
        }
    }
    showNames(set.names);
}

void DrawWindow::hideTitles() {
    titles_->hideTitles();
}

void DrawWindow::restoreTitleVisibility() {
    titles_->restoreTitleVisibility();
}

void DrawWindow::startSound(const QString& file, bool loop) {
    sound_->startSound(file, loop);
}

void DrawWindow::stopSound() {
    sound_->stopSound();
}

bool DrawWindow::congratulating() const {
    return congratulation_->isRunning() || modernCongratulating_;
}

void DrawWindow::showCongratulation(const QStringList& winners, const QString& level, std::function<void()> finished) {
    if (modernStage_) {
        // The modern stage shows its reveal from the recording on; the congratulation lasts as long as the
        // result sound, as on the classic stage.
        congratulationDone_ = std::move(finished);
        modernCongratulating_ = true;
        if (sound_->stopped()) {
            finishModernCongratulation();
        }
        return;
    }
    setLineStyle(values_.fontName, values_.fontSize, store::colourFromStored(values_.fontColor));
    bigLabel_->setVerticalAlignment(Qt::AlignBottom);
    bigLabel_->setBacking(true);
    namespace key = store::setting;
    bigLabel_->setRawText(congratulationText(settings_.value(key::congratulationOpening), winners,
                                             settings_.value(key::congratulationMiddle), level, values_.showWinnerName,
                                             values_.showWinnerClass));
    bigLabel_->setTextColour(QColor(255, 0, 0));
    // Many winners make a tall text: it grows only as far as it fits, so no line is cut off. It counts in
    // points of the design screen and is shown scaled to this one.
    const qreal scale = stageScale(screenSize());
    const int wanted = std::max(1, static_cast<int>(std::lround(values_.fontSize * scale)));
    const int fitting = bigLabel_->fittingPointSize(wanted);
    const int fullSize =
        fitting >= wanted ? values_.fontSize : std::max(1, static_cast<int>(std::floor(fitting / scale)));
    congratulationDone_ = std::move(finished);
    congratulation_->start(fullSize, store::colourFromStored(values_.fontColor), scale);
}

void DrawWindow::endCongratulation() {
    if (modernCongratulating_) {
        finishModernCongratulation();
    }
    congratulation_->finish();
}

void DrawWindow::finishModernCongratulation() {
    modernCongratulating_ = false;
    if (congratulationDone_) {
        std::exchange(congratulationDone_, nullptr)();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The modern stage's banner and reveal

void DrawWindow::updateBanner() {
    const QString level = levelBox_->currentText();
    if (level.isEmpty()) {
        setBanner(QString());
        return;
    }
    QString text = QStringLiteral("正在抽取：") + level;
    if (const std::optional<int> left = session_->levels.placesLeft(level)) {
        text += QStringLiteral(" · 剩余 %1 名").arg(*left);
    }
    setBanner(text);
}

void DrawWindow::setBanner(const QString& text) {
    modern_->setBanner(text);
    // While the banner is up the stage's floor is darkened under it, the backgrounds' lettering with it.
    background_->setFloorShade(!text.isEmpty());
}

void DrawWindow::drawStateChanged() {
    if (!modernStage_) {
        return;
    }
    if (session_->cycle.state() == draw::DrawCycle::State::Armed) {
        modern_->clearReveal();
        modern_->setPhotoMode(values_.drawMode == store::DrawMode::Photos);
        bigLabel_->setBacking(false);
        if (values_.drawMode == store::DrawMode::Texts) {
            // Between rounds the titles come back in text mode too.
            restoreTitleVisibility();
        }
    }
    updateBanner();
}

void DrawWindow::winnersRecorded() {
    if (!modernStage_) {
        return;
    }
    updateBanner();
    namespace key = store::setting;
    const QString opening = settings_.value(key::congratulationOpening);
    const QString middle = settings_.value(key::congratulationMiddle);
    const QString level = session_->cycle.rollRequest().level;
    QString line;
    if (values_.drawMode == store::DrawMode::Texts) {
        // The winning lines light up; the line under the titles says what they won.
        bigLabel_->setTextColour(QColor(255, 218, 96));
        bigLabel_->setBacking(true);
        line = opening + QLatin1Char(' ') + middle + QLatin1Char(' ') + level;
    } else if (values_.showWinner) {
        QStringList parts{opening};
        if (values_.showWinnerName) {
            parts.append(session_->cycle.recordedWinners().join(kNameSeparator));
        }
        parts.append(values_.showWinnerClass ? middle + QLatin1Char(' ') + level : middle);
        line = parts.join(QLatin1Char(' '));
    }
    const int rank = levelBox_->currentIndex();
    const int levels = levelBox_->count();
    ModernStage::Reveal reveal = ModernStage::Reveal::Plain;
    if (rank == 0) {
        reveal = ModernStage::Reveal::Grand;  // the first level of the list is the grand prize
    } else if (rank > 0 && rank < (levels + 1) / 2) {
        reveal = ModernStage::Reveal::Bright;
    }
    modern_->reveal(reveal, line);
}

void DrawWindow::setStatus(const QString& text) {
    statusLabel_->setText(text);
}

void DrawWindow::showRollError(const QString& text) {
    if (!rollErrorStrip_) {
        rollErrorStrip_ = new RollErrorStrip(stageArea_);
    }
    rollErrorStrip_->showError(text);
}

void DrawWindow::clearRollError() {
    if (rollErrorStrip_) {
        rollErrorStrip_->clearError();
    }
}

void DrawWindow::tell(const platform::Notice& notice) {
    platform::Messages::show(notice);
}

void DrawWindow::setStatusColour(const QColor& colour) {
    QPalette p = statusLabel_->palette();
    p.setColor(QPalette::WindowText, colour);
    statusLabel_->setPalette(p);
}

void DrawWindow::setCountEditable(bool editable) {
    perDrawBox_->setEnabled(editable);
}

void DrawWindow::setLevelEditable(bool editable) {
    levelBox_->setEnabled(editable);
}

void DrawWindow::repaintNow() {
    repaint();
}

}  // namespace screen
