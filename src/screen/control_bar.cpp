#include "screen/control_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <iterator>
#include <optional>

#include "widgets/icons.h"
#include "widgets/journal_icon.h"
#include "widgets/skins.h"

namespace screen {

namespace {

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

constexpr int kNarrowestCountBox = 52;

std::optional<draw::DrawKey> drawKeyOf(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return draw::DrawKey::Next;
        case Qt::Key_Space:
            return draw::DrawKey::StartStop;
        default:
            return std::nullopt;
    }
}

}  // namespace

ControlBar::ControlBar(QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("bar"));
    setFixedHeight(kHeight);
    setStyleSheet(kPlainBarStyle);
    buildControls();
    buildActions();
    qApp->installEventFilter(this);
}

ControlBar::~ControlBar() {
    qApp->removeEventFilter(this);
}

QToolButton* ControlBar::addButton(const QString& name, const QIcon& icon, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(26, 25);
    return button;
}

void ControlBar::buildControls() {
    optionsButton_ = addButton(QStringLiteral("optionsButton"), widgets::optionsIcon(), QStringLiteral("选项配置"));
    winnersButton_ = addButton(QStringLiteral("winnersButton"), widgets::winnersIcon(), QStringLiteral("获奖名单"));
    journalButton_ = addButton(QStringLiteral("journalButton"), widgets::journalIcon(), QStringLiteral("抽奖记录"));
    helpButton_ = addButton(QStringLiteral("helpButton"), widgets::helpIcon(), QStringLiteral("帮助信息和版权信息"));
    exitButton_ = addButton(QStringLiteral("exitButton"), widgets::exitIcon(), QStringLiteral("退出"));

    statusLabel_ = new QLabel(QStringLiteral("按回车键开始抽奖"), this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    QFont statusFont(QStringLiteral("宋体"));
    statusFont.setBold(true);
    statusLabel_->setFont(statusFont);
    statusLabel_->setAlignment(Qt::AlignCenter);
    setStatusColour(draw::statusQColor(draw::StatusColour::Red));
    statusLabel_->hide();

    startButton_ = new QPushButton(draw::startStepCaption(draw::StartStep::Start), this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    startButton_->setAutoDefault(true);  // Enter on the focused button presses it, as Space does
    startButton_->setFixedSize(120, 23);
    connect(startButton_, &QPushButton::clicked, this, &ControlBar::startClicked);

    countBox_ = new QSpinBox(this);
    countBox_->setObjectName(QStringLiteral("perDrawBox"));
    countBox_->setToolTip(QStringLiteral("每次抽奖人数"));
    countBox_->setRange(1, draw::kMostPhotos);
    countBox_->setFixedSize(kNarrowestCountBox, 23);

    paceSlider_ = new QSlider(Qt::Horizontal, this);
    paceSlider_->setObjectName(QStringLiteral("speedSlider"));
    paceSlider_->setToolTip(QStringLiteral("照片变换时间间隔调整"));
    paceSlider_->setRange(draw::kFastestRollMs, draw::kSlowestRollMs);
    paceSlider_->setValue(draw::kFastestRollMs);
    paceSlider_->setFixedSize(130, 23);

    levelBox_ = new QComboBox(this);
    levelBox_->setObjectName(QStringLiteral("levelBox"));
    levelBox_->setToolTip(QStringLiteral("奖项等级(请设置后再抽奖)"));
    levelBox_->setEditable(false);
    levelBox_->setFixedSize(150, 23);

    connect(countBox_, &QSpinBox::valueChanged, this, &ControlBar::countChosen);
    const auto changed = [this] { Q_EMIT requestChanged(request()); };
    connect(countBox_, &QSpinBox::valueChanged, this, changed);
    connect(paceSlider_, &QSlider::valueChanged, this, changed);
    connect(levelBox_, &QComboBox::currentIndexChanged, this, changed);
}

void ControlBar::buildActions() {
    auto action = [this](const char* name, const QString& text, void (ControlBar::*chosen)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, chosen);
        return a;
    };
    fullScreenAction_ = action("fullScreenAction", QStringLiteral("全屏"), &ControlBar::fullScreenChosen);
    fullScreenAction_->setToolTip(QStringLiteral("提示：全屏模式下,按回车键清空屏幕并开始下一次抽奖。"));
    fullScreenAction_->setStatusTip(fullScreenAction_->toolTip());
    toolbarAction_ = action("showToolbarAction", QStringLiteral("显示工具栏"), &ControlBar::toolbarChosen);
    // The menu marks the mode the screen is in.
    auto* modes = new QActionGroup(this);
    for (QAction* mode : {fullScreenAction_, toolbarAction_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    toolbarAction_->setChecked(true);
    QList<QAction*> screenActions{fullScreenAction_, toolbarAction_};
    const char* titleNames[] = {"showMainTitleAction", "showSubTitle1Action", "showSubTitle2Action"};
    const QString titleTexts[] = {QStringLiteral("显示主标题"), QStringLiteral("显示副标题1"),
                                  QStringLiteral("显示副标题2")};
    for (size_t i = 0; i < std::size(titleNames); ++i) {
        auto* title = new QAction(titleTexts[i], this);
        title->setObjectName(QString::fromLatin1(titleNames[i]));
        connect(title, &QAction::triggered, this, [this, i] { Q_EMIT titleChosen(static_cast<int>(i)); });
        screenActions.append(title);
    }
    buildMenus(screenActions,
               {action("optionsAction", QStringLiteral("选项"), &ControlBar::optionsChosen),
                action("resetAction", QStringLiteral("初始化"), &ControlBar::resetChosen),
                action("readinessAction", QStringLiteral("活动检查…"), &ControlBar::readinessChosen),
                action("exportPackageAction", QStringLiteral("导出活动包…"), &ControlBar::exportPackageChosen),
                action("openPackageAction", QStringLiteral("打开活动包…"), &ControlBar::openPackageChosen)},
               {action("aboutAction", QStringLiteral("关于"), &ControlBar::aboutChosen),
                action("helpAction", QStringLiteral("帮助"), &ControlBar::helpChosen)},
               {action("winnersAction", QStringLiteral("获奖名单"), &ControlBar::winnersChosen),
                action("journalAction", QStringLiteral("抽奖记录"), &ControlBar::journalChosen)});
    action("exitAction", QStringLiteral("退出"), &ControlBar::quitChosen);
    connect(winnersButton_, &QToolButton::clicked, this, &ControlBar::winnersChosen);
    connect(journalButton_, &QToolButton::clicked, this, &ControlBar::journalChosen);
    connect(exitButton_, &QToolButton::clicked, this, &ControlBar::quitChosen);
}

void ControlBar::buildMenus(const QList<QAction*>& screenActions, const QList<QAction*>& options,
                            const QList<QAction*>& help, const QList<QAction*>& winners) {
    // Menus are children of the bar so that its skin reaches them.
    const auto menu = [this](const char* name, const QList<QAction*>& actions) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        m->addActions(actions);
        return m;
    };
    screenMenu_ = menu("screenMenu", screenActions.mid(0, 2));
    screenMenu_->setToolTipsVisible(true);
    screenMenu_->addSeparator();
    screenMenu_->addActions(screenActions.mid(2));

    optionsButton_->setMenu(menu("optionsMenu", options));
    optionsButton_->setPopupMode(QToolButton::InstantPopup);
    helpButton_->setMenu(menu("helpMenu", help));
    helpButton_->setPopupMode(QToolButton::InstantPopup);

    // A click lists the winners; holding the button or a right click offers the journal too.
    QMenu* winnersMenu = menu("winnersMenu", winners);
    winnersButton_->setMenu(winnersMenu);
    winnersButton_->setPopupMode(QToolButton::DelayedPopup);
    winnersButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(winnersButton_, &QToolButton::customContextMenuRequested, this,
            [this, winnersMenu](const QPoint& at) { winnersMenu->popup(winnersButton_->mapToGlobal(at)); });
}

draw::DrawRequest ControlBar::request() const {
    return {levelBox_->currentText(), countBox_->value(), paceSlider_->value()};
}

void ControlBar::setDrawMode(store::DrawMode mode, int photoNumber) {
    countBox_->setRange(1, draw::mostPerDraw(mode));
    if (mode == store::DrawMode::Photos) {
        countBox_->setValue(photoNumber);
    }
    countBox_->setEnabled(true);
    Q_EMIT requestChanged(request());
}

void ControlBar::setLevels(const QStringList& levels) {
    levelBox_->clear();
    levelBox_->addItems(levels);
    levelBox_->setCurrentIndex(levels.isEmpty() ? -1 : 0);
}

int ControlBar::levelIndex() const {
    return levelBox_->currentIndex();
}

int ControlBar::levelCount() const {
    return levelBox_->count();
}

void ControlBar::setLevelIndex(int index) {
    levelBox_->setCurrentIndex(index);
}

void ControlBar::setLevelHint(const QString& hint) {
    levelBox_->setToolTip(hint);
}

void ControlBar::showStartStep(draw::StartStep step) {
    startButton_->setText(draw::startStepCaption(step));
}

void ControlBar::setStatus(const QString& text) {
    statusLabel_->setText(text);
}

void ControlBar::setStatusColour(const QColor& colour) {
    QPalette p = statusLabel_->palette();
    p.setColor(QPalette::WindowText, colour);
    statusLabel_->setPalette(p);
}

void ControlBar::setCountEditable(bool editable) {
    countBox_->setEnabled(editable);
}

void ControlBar::setLevelEditable(bool editable) {
    levelBox_->setEnabled(editable);
}

void ControlBar::setFullScreenMode(bool fullScreen) {
    fullScreen_ = fullScreen;
    setVisible(!fullScreen);
    (fullScreen ? fullScreenAction_ : toolbarAction_)->setChecked(true);
}

void ControlBar::applySkin(const QString& skinFile) {
    if (widgets::loadSkin(skinFile, this) && styleSheet().isEmpty()) {
        setStyleSheet(kPlainBarStyle);
    }
}

void ControlBar::fitCountBox() {
    QSpinBox probe(this);  // in the bar, so the skin's style sheet reaches it as it reaches the box
    probe.hide();
    probe.setFont(countBox_->font());
    probe.setRange(1, draw::kMostLines);
    probe.setValue(draw::kMostLines);
    countBox_->setFixedWidth(std::max(kNarrowestCountBox, probe.sizeHint().width() + 4));
}

void ControlBar::layOut(int screenWidth) {
    int left = 4;
    for (QToolButton* button : {optionsButton_, winnersButton_, journalButton_, helpButton_, exitButton_}) {
        button->move(left, (kHeight - button->height()) / 2);
        left += button->width() + 2;
    }
    int right = width() - 6;
    for (QWidget* control : std::initializer_list<QWidget*>{levelBox_, paceSlider_, countBox_}) {
        right -= control->width();
        control->move(right, (kHeight - control->height()) / 2);
        right -= 8;
    }
    statusLabel_->setGeometry(left + 4, 0, std::max(0, right - left - 8), kHeight);
    // The start button stands at the centre of the screen, not of the bar.
    startButton_->move(screenWidth / 2 - startButton_->width() / 2, (kHeight - startButton_->height()) / 2);
}

void ControlBar::focusStartButton() {
    startButton_->setFocus();
}

void ControlBar::popUpScreenMenu(const QPoint& globalPos) {
    screenMenu_->popup(globalPos);
}

bool ControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == levelBox_ && event->type() == QEvent::Enter) {
        Q_EMIT levelHovered(levelBox_->currentText());
    }
    if (fullScreen_ && event->type() == QEvent::KeyPress && handleKey(watched, event)) {
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// In full screen Enter and Space drive the draw wherever the keyboard is in the window, and Esc leaves full
// screen, as everywhere else on the desktop.
bool ControlBar::handleKey(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<draw::DrawKey> drawKey = drawKeyOf(key->key())) {
        // A held key repeats; only the press itself counts.
        if (!key->isAutoRepeat()) {
            Q_EMIT drawKeyPressed(*drawKey);
        }
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        Q_EMIT toolbarChosen();
        return true;
    }
    return false;
}

}  // namespace screen
