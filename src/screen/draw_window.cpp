#include "screen/draw_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "draw/draw_cycle.h"
#include "draw/event_reset.h"
#include "draw/mode_draw.h"
#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/text_draw.h"
#include "options/options_dialog.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/photo_winners_window.h"
#include "reports/text_winners_window.h"
#include "screen/about_box.h"
#include "screen/big_label.h"
#include "widgets/colour_value.h"
#include "screen/congratulation.h"
#include "widgets/icons.h"
#include "screen/stage_picture.h"
#include "widgets/skins.h"
#include "widgets/sound.h"
#include "screen/tile_layout.h"
#include "screen/titles.h"
#include "store/whole_number.h"
#include "store/db_error.h"
#include "store/settings.h"

namespace screen {

namespace {

const QChar kCr(13);
const QString kPrize = QStringLiteral("prize");
constexpr int kTileFrame = 4;
constexpr int kCongratulationPassMs = 40;  // one growth and colour step per pass

// The bar's look when no skin is loaded.
const QString kPlainBarStyle = QStringLiteral(
    "QFrame#bsSkinPanel2 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7a1418, stop:1 #4a0a0d);"
    " border-top: 1px solid #d8a84a; }"
    "QToolButton { border: none; border-radius: 3px; padding: 1px; }"
    "QToolButton:hover { background: rgba(255, 220, 140, 60); }"
    "QToolButton::menu-indicator { image: none; }"
    "QPushButton#bsSkinButton1 { color: #4a0a0d; font-weight: bold; border: 1px solid #f3d27a; border-radius: 4px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe9a8, stop:1 #e0a93a); padding: 0 12px; }"
    "QPushButton#bsSkinButton1:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3cc,"
    " stop:1 #edbb52); }"
    "QPushButton#bsSkinButton1:focus { border: 1px solid #ffffff; }");

// Joins its caller's flag to a scope.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

}  // namespace

DrawWindow::DrawWindow(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent)
    : QWidget(parent), values_(values), data_(dataModule) {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(programIcon());
    setFocusPolicy(Qt::StrongFocus);
    data_.connection.setConnectionString(store::eventConnectionString(values_.appPath));

    MediaPlayer1 = new Sound(this);
    buildScreen();
    buildBar();
    buildActions();

    store::Connection& connection = data_.connection;
    levels_ = std::make_unique<draw::PrizeLevels>(connection, values_);
    photoDraw_ = std::make_unique<draw::PhotoDraw>(connection, *this, values_);
    textDraw_ = std::make_unique<draw::TextDraw>(connection, *this, values_);
    cycle_ = new draw::DrawCycle(connection, *this, *photoDraw_, *textDraw_, *levels_, values_, this);
    connect(cycle_, &draw::DrawCycle::startButtonCaptionChanged, bsSkinButton1, &QPushButton::setText);
    connect(cycle_, &draw::DrawCycle::statusColourChanged, this, [this](int colour) {
        QPalette p = Label1->palette();
        p.setColor(QPalette::WindowText, colourFromValue(colour));
        Label1->setPalette(p);
    });

    FullScreen = false;
    loadSettings(store::kSettingsFileName);
    setCaption(QString());
    applySkin();
    LabelWZ->setRawText(QString());
    if (PhotoFullScreen) {
        setTilesFilled(true);
    } else {
        NosetTilesFilled(true);
    }
    // Maximised on the screen it opens on; the geometry also holds where no window manager maximises.
    if (const QScreen* s = screen()) {
        setGeometry(s->availableGeometry());
    }
    setWindowState(Qt::WindowMaximized);
    qApp->installEventFilter(this);
}

DrawWindow::~DrawWindow() {
    qApp->removeEventFilter(this);
    closing_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Building

void DrawWindow::buildScreen() {
    bsSkinPanel1 = new QWidget(this);
    bsSkinPanel1->setObjectName(QStringLiteral("bsSkinPanel1"));
    bsSkinPanel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bsSkinPanel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuScreen->popup(bsSkinPanel1->mapToGlobal(pos)); });

    Image1 = new StagePicture(QStringLiteral("Image1"), StagePicture::Fit::Stretch, bsSkinPanel1);
    for (int i = 0; i < 6; ++i) {
        auto* tile = new StagePicture(QStringLiteral("Image%1").arg(i + 2), StagePicture::Fit::Proportional, bsSkinPanel1);
        tile->setFrameWidth(kTileFrame);
        tile->setBackdrop(Image1);
        tile->hide();
        tiles_.at(i) = tile;
    }
    LabelWZ = new BigLabel(bsSkinPanel1);
    QFont big(QStringLiteral("宋体"));
    big.setBold(true);
    LabelWZ->setFont(big);
    titles_ = new Titles(bsSkinPanel1, values_);
}

void DrawWindow::buildBar() {
    bsSkinPanel2 = new QFrame(this);
    bsSkinPanel2->setObjectName(QStringLiteral("bsSkinPanel2"));
    bsSkinPanel2->setFixedHeight(kBarHeight);
    bsSkinPanel2->setStyleSheet(kPlainBarStyle);

    auto toolButton = [this](const QString& name, const QIcon& icon, const QString& hint) {
        auto* button = new QToolButton(bsSkinPanel2);
        button->setObjectName(name);
        button->setIcon(icon);
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        button->setToolTip(hint);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(26, 25);
        return button;
    };
    ButtonOption = toolButton(QStringLiteral("ButtonOption"), optionsIcon(), QStringLiteral("选项配置"));
    ButtonMD = toolButton(QStringLiteral("ButtonMD"), winnersIcon(), QStringLiteral("获奖名单"));
    ButtonHelp = toolButton(QStringLiteral("ButtonHelp"), helpIcon(), QStringLiteral("帮助信息和版权信息"));
    ButtonExit = toolButton(QStringLiteral("ButtonExit"), exitIcon(), QStringLiteral("退出"));

    Label1 = new QLabel(QStringLiteral("按回车键开始抽奖"), bsSkinPanel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont statusFont(QStringLiteral("宋体"));
    statusFont.setBold(true);
    Label1->setFont(statusFont);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, colourFromValue(draw::DrawCycle::kRed));
    Label1->setPalette(red);
    Label1->hide();

    bsSkinButton1 = new QPushButton(draw::DrawCycle::kCaptionStart, bsSkinPanel2);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setAutoDefault(true);  // Enter on the focused button presses it, as Space does
    bsSkinButton1->setFixedSize(120, 23);
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { cycle_->startButtonClicked(); });

    RxSpinEdit1 = new QSpinBox(bsSkinPanel2);
    RxSpinEdit1->setObjectName(QStringLiteral("RxSpinEdit1"));
    RxSpinEdit1->setToolTip(QStringLiteral("每次抽奖人数"));
    RxSpinEdit1->setRange(1, 6);
    RxSpinEdit1->setFixedSize(52, 23);
    connect(RxSpinEdit1, &QSpinBox::valueChanged, this, &DrawWindow::perDrawNumberChanged);

    bsSkinTrackBar1 = new QSlider(Qt::Horizontal, bsSkinPanel2);
    bsSkinTrackBar1->setObjectName(QStringLiteral("bsSkinTrackBar1"));
    bsSkinTrackBar1->setToolTip(QStringLiteral("照片变换时间间隔调整"));
    bsSkinTrackBar1->setRange(10, 1000);
    bsSkinTrackBar1->setValue(10);
    bsSkinTrackBar1->setFixedSize(130, 23);

    bsSkinComboBox1 = new QComboBox(bsSkinPanel2);
    bsSkinComboBox1->setObjectName(QStringLiteral("bsSkinComboBox1"));
    bsSkinComboBox1->setToolTip(QStringLiteral("奖项等级(请设置后再抽奖)"));
    bsSkinComboBox1->setEditable(false);
    bsSkinComboBox1->setFixedSize(150, 23);
    bsSkinComboBox1->installEventFilter(this);
}

void DrawWindow::buildActions() {
    auto action = [this](const QString& name, const QString& text, void (DrawWindow::*handler)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    ActionFullScreen =
        action(QStringLiteral("ActionFullScreen"), QStringLiteral("全屏"), &DrawWindow::enterFullScreen);
    ActionFullScreen->setToolTip(QStringLiteral("提示：全屏模式下,按回车键清空屏幕并开始下一次抽奖。"));
    ActionFullScreen->setStatusTip(ActionFullScreen->toolTip());
    ActionShowToolbar =
        action(QStringLiteral("ActionShowToolbar"), QStringLiteral("显示工具栏"), &DrawWindow::showToolbar);
    ActionOption = action(QStringLiteral("ActionOption"), QStringLiteral("选项"), &DrawWindow::showOptions);
    ActionInit = action(QStringLiteral("ActionInit"), QStringLiteral("初始化"), &DrawWindow::resetEvent);
    ActionMD = action(QStringLiteral("ActionMD"), QStringLiteral("获奖名单"), &DrawWindow::showWinners);
    ActionAbout = action(QStringLiteral("ActionAbout"), QStringLiteral("关于"), &DrawWindow::showAbout);
    ActionHelp = action(QStringLiteral("ActionHelp"), QStringLiteral("帮助"), &DrawWindow::showHelp);
    ActionExit = action(QStringLiteral("ActionExit"), QStringLiteral("退出"), &DrawWindow::quit);
    ActionShowMainTitle = new QAction(QStringLiteral("显示主标题"), this);
    ActionShowMainTitle->setObjectName(QStringLiteral("ActionShowMainTitle"));
    connect(ActionShowMainTitle, &QAction::triggered, titles_, &Titles::showMainTitle);
    ActionShowViceTitle1 = new QAction(QStringLiteral("显示副标题1"), this);
    ActionShowViceTitle1->setObjectName(QStringLiteral("ActionShowViceTitle1"));
    connect(ActionShowViceTitle1, &QAction::triggered, titles_, &Titles::showSubTitle1);
    ActionShowViceTitle2 = new QAction(QStringLiteral("显示副标题2"), this);
    ActionShowViceTitle2->setObjectName(QStringLiteral("ActionShowViceTitle2"));
    connect(ActionShowViceTitle2, &QAction::triggered, titles_, &Titles::showSubTitle2);

    // Menus are children of the bar so that its skin reaches them.
    PopupMenuScreen = new QMenu(bsSkinPanel2);
    PopupMenuScreen->setObjectName(QStringLiteral("PopupMenuScreen"));
    PopupMenuScreen->setToolTipsVisible(true);
    PopupMenuScreen->addAction(ActionFullScreen);
    PopupMenuScreen->addAction(ActionShowToolbar);
    PopupMenuScreen->addSeparator();
    PopupMenuScreen->addAction(ActionShowMainTitle);
    PopupMenuScreen->addAction(ActionShowViceTitle1);
    PopupMenuScreen->addAction(ActionShowViceTitle2);

    PopupMenuOption = new QMenu(bsSkinPanel2);
    PopupMenuOption->setObjectName(QStringLiteral("PopupMenuOption"));
    PopupMenuOption->addAction(ActionOption);
    PopupMenuOption->addAction(ActionInit);
    ButtonOption->setMenu(PopupMenuOption);
    ButtonOption->setPopupMode(QToolButton::InstantPopup);

    PopupMenuHelp = new QMenu(bsSkinPanel2);
    PopupMenuHelp->setObjectName(QStringLiteral("PopupMenuHelp"));
    PopupMenuHelp->addAction(ActionAbout);
    PopupMenuHelp->addAction(ActionHelp);
    ButtonHelp->setMenu(PopupMenuHelp);
    ButtonHelp->setPopupMode(QToolButton::InstantPopup);

    connect(ButtonMD, &QToolButton::clicked, this, &DrawWindow::showWinners);
    connect(ButtonExit, &QToolButton::clicked, this, &DrawWindow::quit);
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
    layOutScreenArea();
}

void DrawWindow::layOutScreenArea() {
    const int barHeight = bsSkinPanel2->isVisibleTo(this) ? kBarHeight : 0;
    bsSkinPanel1->setGeometry(0, 0, width(), std::max(0, height() - barHeight));
    bsSkinPanel2->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    layOutBar();
}

void DrawWindow::layOutBar() {
    int left = 4;
    for (QToolButton* button : {ButtonOption, ButtonMD, ButtonHelp, ButtonExit}) {
        button->move(left, (kBarHeight - button->height()) / 2);
        left += button->width() + 2;
    }
    int right = bsSkinPanel2->width() - 6;
    for (QWidget* control : {static_cast<QWidget*>(bsSkinComboBox1), static_cast<QWidget*>(bsSkinTrackBar1),
                             static_cast<QWidget*>(RxSpinEdit1)}) {
        right -= control->width();
        control->move(right, (kBarHeight - control->height()) / 2);
        right -= 8;
    }
    Label1->setGeometry(left + 4, 0, std::max(0, right - left - 8), kBarHeight);
    // The start button stands at the centre of the screen, not of the bar.
    const int w = screenSize().width();
    bsSkinButton1->move(w / 2 - bsSkinButton1->width() / 2, (kBarHeight - bsSkinButton1->height()) / 2);
}

void DrawWindow::arrangePhotoTiles(int count) {
    const QSize screen = screenSize();
    Image1->setGeometry(0, 0, screen.width(), screen.height());
    const QList<QRect> rects = photoTileRects(count, screen);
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
}

void DrawWindow::updateCacheTarget() {
    cache_.setTarget(tiles_.front()->photoArea(), tiles_.front()->fit() == StagePicture::Fit::Fill);
}

void DrawWindow::setTilesFilled(true) {
    for (StagePicture* tile : tiles_) {
        tile->setFit(StagePicture::Fit::Fill);
    }
    updateCacheTarget();
}

void DrawWindow::NosetTilesFilled(true) {
    for (StagePicture* tile : tiles_) {
        tile->setFit(StagePicture::Fit::Proportional);
    }
    updateCacheTarget();
}

// ---------------------------------------------------------------------------------------------------------
// Settings

QString DrawWindow::readSetting(const QString& section, const QString& key, const QString& defaultValue) const {
    return store::readSetting(values_.settingsPath(), section, key, defaultValue);
}

void DrawWindow::writeSetting(const QString& section, const QString& key, const QString& value) const {
    store::writeSetting(values_.settingsPath(), section, key, value);
}

void DrawWindow::selectSkin(int index) {
    values_.skinFile = skinFilePath(values_.appPath, index);
}

bool DrawWindow::loadSettings(const QString& fileName) {
    const QString path = values_.appPath + fileName;
    if (!QFileInfo(path).isFile()) {
        return true;  // nothing at all changes
    }
    auto read = [&path](const char* key, const QString& defaultValue) {
        return store::readSetting(path, kPrize, QString::fromLatin1(key), defaultValue);
    };
    const QString none = QStringLiteral("None");

    const QString background = read("background", none);
    BGS1 = read("BackGroundSound1", none);
    BGS2 = read("BackGroundSound2", none);
    cycle_->setSoundFiles(BGS1, BGS2);

    if (const std::optional<int> colour = wholeNumber(read("FontColor", QStringLiteral("0")))) {
        values_.fontColor = *colour;
    }
    values_.fontName = read("FontName", QStringLiteral("Arial"));
    const QString fontSize = read("FontSize", QStringLiteral("60"));
    const std::optional<int> size = wholeNumber(fontSize);
    if (!size) {
        platform::Messages::showPlain(QStringLiteral("'") + fontSize +
                                      QStringLiteral("' is not a valid integer value"));
        return false;
    }
    values_.fontSize = *size;

    selectSkin(wholeNumber(read("Skin", none)).value_or(0));

    // A missing background falls back to bg.jpg; a picture that cannot be loaded is reported and the rest of
    // the settings still apply, so a bad picture never changes how the draw works.
    const QString picture = QFileInfo(background).isFile() ? background : values_.appPath + QStringLiteral("bg.jpg");
    QImageReader reader(picture);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        platform::Messages::showPlain(picture + QStringLiteral("\r\n") + reader.errorString());
    } else {
        Image1->setPicture(image);
    }

    values_.drawMode = wholeNumber(read("mode", none)).value_or(0);
    PhotoFullScreen = read("PhotoFullScreen", QStringLiteral("0")) != QStringLiteral("0");
    values_.showWinner = read("ShowWinner", QStringLiteral("1")) != QStringLiteral("0");
    values_.showWinnerName = read("ShowWinnerName", QStringLiteral("1")) != QStringLiteral("0");
    values_.showWinnerClass = read("ShowWinnerClass", QStringLiteral("1")) != QStringLiteral("0");
    values_.photoNumber = std::clamp(wholeNumber(read("PhotoNumber", QStringLiteral("1"))).value_or(1), 1, 6);

    titles_->applySettings(screenSize());
    return true;
}

void DrawWindow::applySkin() {
    // A skin styles the bar, its menus and the boxes; without one the bar keeps its plain festive look.
    if (loadSkin(values_.skinFile, bsSkinPanel2) && bsSkinPanel2->styleSheet().isEmpty()) {
        bsSkinPanel2->setStyleSheet(kPlainBarStyle);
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
    const QSize screen = screenSize();
    arrangePhotoTiles(values_.photoNumber);
    fillPrizeLevels();
    applyCountBox();
    Image1->setGeometry(0, 0, screen.width(), screen.height());
    LabelWZ->setGeometry(0, 0, screen.width(), screen.height() - 3 * kBarHeight);
    LabelWZ->setVerticalAlignment(Qt::AlignVCenter);
    layOutScreenArea();
    bsSkinButton1->setFocus();
}

void DrawWindow::fillPrizeLevels() {
    // The first statement opens the database; a failure is shown and the box keeps what it had.
    try {
        const QStringList names = levels_->fillPrizeLevels();
        bsSkinComboBox1->clear();
        bsSkinComboBox1->addItems(names);
        bsSkinComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
    }
}

void DrawWindow::applyCountBox() {
    if (values_.drawMode != 0) {
        RxSpinEdit1->setRange(1, 10);
    } else {
        RxSpinEdit1->setRange(1, 6);
        RxSpinEdit1->setValue(values_.photoNumber);
    }
    RxSpinEdit1->setEnabled(true);
}

void DrawWindow::perDrawNumberChanged() {
    if (values_.drawMode != 0) {
        return;
    }
    values_.photoNumber = std::min(RxSpinEdit1->value(), 6);
    arrangePhotoTiles(values_.photoNumber);
}

void DrawWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    cycle_->rollTimer.stop();
    cycle_->blinkTimer.stop();
    stopSound();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Keys and display modes

bool DrawWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bsSkinComboBox1 && event->type() == QEvent::Enter) {
        bsSkinComboBox1->setToolTip(levels_->winnerCountText(bsSkinComboBox1->currentText()));
    }
    if (FullScreen && event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            QChar character;
            if (key->key() == Qt::Key_Space) {
                character = QChar(32);
            } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                character = QChar(13);
            }
            if (!character.isNull()) {
                // A held key repeats; only the press itself counts.
                if (!key->isAutoRepeat()) {
                    FormKeyPress(character);
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DrawWindow::FormKeyPress(QChar key) {
    cycle_->FormKeyPress(key);
}

void DrawWindow::setDisplayMode(bool fullScreen) {
    const int index = bsSkinComboBox1->currentIndex();
    const bool wasVisible = isVisible();
    bsSkinPanel2->setVisible(!fullScreen);
    setWindowFlag(Qt::FramelessWindowHint, fullScreen);
    FullScreen = fullScreen;
    if (wasVisible) {
        if (fullScreen) {
            showFullScreen();
        } else {
            showMaximized();
        }
        // Changing the frame makes a new native window; it must take the keyboard again (Enter and Space).
        activateWindow();
    }
    bsSkinComboBox1->setCurrentIndex(index);
    layOutScreenArea();
    if (fullScreen) {
        setFocus();
    } else {
        bsSkinButton1->setFocus();
    }
}

void DrawWindow::enterFullScreen() {
    setDisplayMode(true);
}

void DrawWindow::showToolbar() {
    setDisplayMode(false);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void DrawWindow::showOptions() {
    stopSound();
    {
        // A settings file it cannot read keeps the dialog from opening (reported by the dialog itself).
        options::OptionsDialog dialog(values_, data_, this);
        if (!platform::Messages::automatic()) {
            dialog.exec();
        }
    }
    stopSound();
    loadSettings(store::kSettingsFileName);
    fillPrizeLevels();
    setCaption(QString());
    applySkin();
    applyCountBox();
    arrangePhotoTiles(values_.photoNumber);
    if (data_.connection.isOpen()) {
        data_.connection.close();
        try {
            data_.connection.open();
        } catch (const store::DbError& error) {
            platform::Messages::showPlain(error.message());
        }
    }
}

void DrawWindow::resetEvent() {
    draw::EventReset(data_.connection, values_).resetEvent();
}

void DrawWindow::showWinners() {
    if (values_.drawMode != 0) {
        reports::TextWinnersWindow window(values_, data_, this);
        if (!platform::Messages::automatic()) {
            window.exec();
        }
    } else {
        reports::PhotoWinnersWindow window(values_, data_, this);
        if (!platform::Messages::automatic()) {
            window.exec();
        }
    }
}

void DrawWindow::showAbout() {
    AboutBox box(values_, this);
    if (!platform::Messages::automatic()) {
        box.exec();
    }
}

void DrawWindow::showHelp() {
    const QString help = values_.appPath + QStringLiteral("help.html");
    if (QFileInfo(help).isFile()) {
        platform::Shell::open(help);
    } else {
        platform::Messages::showPlain(QStringLiteral("没有发现帮助文档，您的软件不完整!"));
    }
}

void DrawWindow::quit() {
    close();
}

// ---------------------------------------------------------------------------------------------------------
// What the draw sees of the screen

QString DrawWindow::caption() const {
    return caption_;
}

void DrawWindow::setCaption(const QString& text) {
    // A roll step changes the caption once per photo; the window's title follows once the step is done,
    // so the window system hears of it once per step.
    caption_ = text;
    if (!captionPending_) {
        captionPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                captionPending_ = false;
                setWindowTitle(caption_);
            },
            Qt::QueuedConnection);
    }
}

QString DrawWindow::bigLabelText() const {
    return LabelWZ->rawText();
}

void DrawWindow::setBigLabelText(const QString& text) {
    LabelWZ->setRawText(text);
}

void DrawWindow::setBigLabelFont(const QString& family, int pointSize, int colour) {
    QFont font = LabelWZ->font();
    font.setFamily(family);
    font.setPointSize(std::max(1, pointSize));
    LabelWZ->setFont(font);
    LabelWZ->setTextColour(colourFromValue(colour));
}

void DrawWindow::centreBigLabelVertically() {
    LabelWZ->setVerticalAlignment(Qt::AlignVCenter);
    LabelWZ->setBacking(false);
}

bool DrawWindow::showPhotoInTile(int tile, const QString& name, const QString& file) {
    const QFileInfo info(file);
    if (tile < 1 || tile > 6 || !info.isFile()) {
        return false;
    }
    const QString current = caption();
    setCaption(current.isEmpty() ? name : current + kCr + name);
    // A damaged or unreadable picture leaves the tile as it was; the name stays in the caption.
    const QImage image = cache_.image(info);
    if (!image.isNull()) {
        tiles_.at(tile - 1)->setPicture(image);
    }
    return true;
}

void DrawWindow::emptyTiles() {
    for (StagePicture* tile : tiles_) {
        tile->clear();
    }
}

void DrawWindow::prefetchPhotos(const QStringList& files) {
    cache_.prefetch(files);
}

void DrawWindow::hideTitles() {
    titles_->hideTitles();
}

void DrawWindow::restoreTitleVisibility() {
    titles_->restoreTitleVisibility();
}

void DrawWindow::startSound(const QString& file, bool loop) {
    MediaPlayer1->startSound(file, loop);
}

void DrawWindow::stopSound() {
    MediaPlayer1->stopSound();
}

void DrawWindow::cycleCaptionColour() {
    LabelWZ->setTextColour(nextCaptionColour(LabelWZ->textColour()));
}

void DrawWindow::showCongratulation() {
    if (congratulating_ || closing_) {
        return;  // its own loop handles events; it must never run inside itself
    }
    Busy busy(congratulating_);
    QPointer<DrawWindow> alive(this);
    try {
        const QString names = caption();
        setBigLabelFont(values_.fontName, values_.fontSize, values_.fontColor);
        LabelWZ->setVerticalAlignment(Qt::AlignBottom);
        LabelWZ->setBacking(true);
        const QString opening = readSetting(kPrize, QStringLiteral("CongratulationPre"), QStringLiteral("恭喜"));
        const QString middle = readSetting(kPrize, QStringLiteral("CongratulationMiddle"), QStringLiteral("获得"));
        LabelWZ->setRawText(congratulationText(opening, names, middle, selectedLevel(), values_.showWinnerName,
                                               values_.showWinnerClass));
        LabelWZ->setTextColour(QColor(255, 0, 0));

        // Many winners make a tall text: it grows only as far as it fits, so no line is cut off.
        const int fullSize = LabelWZ->fittingPointSize(values_.fontSize);
        int size = 1;
        QElapsedTimer pace;
        for (;;) {
            if (MediaPlayer1->stopped()) {
                break;
            }
            if (size < fullSize) {
                ++size;
            }
            QFont font = LabelWZ->font();
            font.setPointSize(size);
            LabelWZ->setFont(font);
            cycleCaptionColour();
            pace.start();
            LabelWZ->repaint();
            // Let Enter, the buttons and the timers work until the next pass is due.
            const qint64 wait = kCongratulationPassMs - pace.elapsed();
            if (wait > 0) {
                QEventLoop loop;
                QTimer::singleShot(static_cast<int>(wait), &loop, &QEventLoop::quit);
                connect(MediaPlayer1, &Sound::soundStopped, &loop, &QEventLoop::quit);
                loop.exec();
            } else {
                QCoreApplication::processEvents();
            }
            if (!alive || closing_ || !isVisible()) {
                return;  // the window is closing: leave everything as it is
            }
            if (cycle_->ks()) {
                break;  // a new draw was armed meanwhile
            }
        }
        LabelWZ->setTextColour(colourFromValue(values_.fontColor));
        QFont font = LabelWZ->font();
        font.setPointSize(fullSize);
        LabelWZ->setFont(font);
    } catch (...) {
        // The congratulation is decoration: whatever fails, the text stays as far as it got.
    }
}

void DrawWindow::setStatus(const QString& text) {
    Label1->setText(text);
}

int DrawWindow::perDrawNumber() const {
    return RxSpinEdit1->value();
}

QString DrawWindow::selectedLevel() const {
    return bsSkinComboBox1->currentText();
}

int DrawWindow::rollInterval() const {
    return bsSkinTrackBar1->value();
}

void DrawWindow::setPerDrawBoxEnabled(bool enabled) {
    RxSpinEdit1->setEnabled(enabled);
}

void DrawWindow::setLevelBoxEnabled(bool enabled) {
    bsSkinComboBox1->setEnabled(enabled);
}

void DrawWindow::repaintNow() {
    repaint();
}

}  // namespace screen
