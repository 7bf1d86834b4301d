/*
 * Builds the operator's bar: command buttons with their menus, a status line, the start button,
 * and the count, pace and level controls, all placed by hand in layOut. Any change of count, pace
 * or level emits requestChanged with the current request(). An application-wide event filter turns
 * key presses in the bar's window into signals: answers to a pending question, help, draw keys,
 * Esc and level or count steps. The last three act only in full screen. The constructor's order is
 * needed: buildActions connects buttons made by buildControls, and buildMenus hangs menus on them.
 */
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
#include <utility>

#include "widgets/icons.h"
#include "widgets/journal_icon.h"
#include "widgets/skins.h"

namespace screen {

namespace {

// The bar's look when no skin is loaded.
const QString kPlainBarStyle = QStringLiteral(
    "QFrame#bar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7a1418, stop:1 #4a0a0d);"
    " border-top: 1px solid #d8a84a; }"
    "QToolButton { color: #ffe9a8; border: none; border-radius: 3px; padding: 1px 3px; }"
    "QLabel#countCaption, QLabel#slowCaption, QLabel#fastCaption { color: #ffe9a8; }"
    "QToolButton:hover { background: rgba(255, 220, 140, 60); }"
    "QToolButton::menu-indicator { image: none; }"
    "QPushButton#startButton { color: #4a0a0d; font-weight: bold; border: 1px solid #f3d27a; border-radius: 4px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe9a8, stop:1 #e0a93a); padding: 0 12px; }"
    "QPushButton#startButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3cc,"
    " stop:1 #edbb52); }"
    "QPushButton#startButton:focus { border: 1px solid #ffffff; }");

// The count box is never narrower than this, whatever fitCountBox measures.
constexpr int kNarrowestCountBox = 52;
// The gap in layOut between a caption and the control it names.
constexpr int kCaptionGap = 4;

// Both Enter keys map to Next and Space maps to StartStop. Any other key yields nullopt, so
// handleKey goes on to its other checks.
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
    // layOut centres every child vertically within kHeight.
    setFixedHeight(kHeight);
    setStyleSheet(kPlainBarStyle);
    buildControls();
    buildActions();
    // The filter is installed on the application so that keys reach the bar whichever widget has
    // focus.
    qApp->installEventFilter(this);
}

ControlBar::~ControlBar() {
    // Removing the filter keeps the application from calling into a destroyed bar.
    qApp->removeEventFilter(this);
}

// Each command shows its word beside its icon: a first-time operator must not guess what a picture means.
QToolButton* ControlBar::addButton(const QString& name, const QIcon& icon, const QString& word, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setText(word);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    // NoFocus keeps the keyboard on the start button and the boxes when a command button is
    // clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(25);
    return button;
}

QLabel* ControlBar::addCaption(const QString& name, const QString& text, const QString& hint) {
    // Each caption is given the tooltip of the control it names, so hovering either shows the same
    // hint.
    auto* caption = new QLabel(text, this);
    caption->setObjectName(name);
    caption->setToolTip(hint);
    caption->setAlignment(Qt::AlignCenter);
    return caption;
}

void ControlBar::buildControls() {
    optionsButton_ = addButton(QStringLiteral("optionsButton"), widgets::optionsIcon(), QStringLiteral("选项"),
                               QStringLiteral("选项配置"));
    winnersButton_ = addButton(QStringLiteral("winnersButton"), widgets::winnersIcon(), QStringLiteral("名单"),
                               QStringLiteral("获奖名单"));
    journalButton_ = addButton(QStringLiteral("journalButton"), widgets::journalIcon(), QStringLiteral("记录"),
                               QStringLiteral("抽奖记录"));
    helpButton_ = addButton(QStringLiteral("helpButton"), widgets::helpIcon(), QStringLiteral("帮助"),
                            QStringLiteral("帮助信息和版权信息"));
    exitButton_ =
        addButton(QStringLiteral("exitButton"), widgets::exitIcon(), QStringLiteral("退出"), QStringLiteral("退出"));

    statusLabel_ = new QLabel(QStringLiteral("按回车键开始抽奖"), this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    QFont statusFont(QStringLiteral("宋体"));
    statusFont.setBold(true);
    statusLabel_->setFont(statusFont);
    statusLabel_->setAlignment(Qt::AlignCenter);
    setStatusColour(draw::statusQColor(draw::StatusColour::Red));
    // The status label starts hidden; layOut still gives it the space between the button row and
    // the controls.
    statusLabel_->hide();

    startButton_ = new QPushButton(draw::startStepCaption(draw::StartStep::Start), this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    startButton_->setAutoDefault(true);  // Enter on the focused button presses it, as Space does
    startButton_->setFixedSize(120, 23);
    connect(startButton_, &QPushButton::clicked, this, &ControlBar::startClicked);

    countBox_ = new QSpinBox(this);
    countBox_->setObjectName(QStringLiteral("perDrawBox"));
    countBox_->setToolTip(QStringLiteral("每次抽奖人数"));
    // The range is widened or narrowed later by setDrawMode for the chosen mode.
    countBox_->setRange(1, draw::kMostPhotos);
    countBox_->setFixedSize(kNarrowestCountBox, 23);
    countCaption_ = addCaption(QStringLiteral("countCaption"), QStringLiteral("每次人数"), countBox_->toolTip());

    // The value stays the time between two steps (the draw and its tests read it so); only the look is turned,
    // so that right is faster, as on every other speed control.
    paceSlider_ = new QSlider(Qt::Horizontal, this);
    paceSlider_->setObjectName(QStringLiteral("speedSlider"));
    paceSlider_->setToolTip(QStringLiteral("照片变换时间间隔调整：向左慢，向右快"));
    // The value is in milliseconds between steps and starts at the fastest. The inverted look and
    // keys put small values, the fast end, on the right.
    paceSlider_->setRange(draw::kFastestRollMs, draw::kSlowestRollMs);
    paceSlider_->setValue(draw::kFastestRollMs);
    paceSlider_->setInvertedAppearance(true);
    paceSlider_->setInvertedControls(true);
    paceSlider_->setFixedSize(110, 23);
    slowCaption_ = addCaption(QStringLiteral("slowCaption"), QStringLiteral("慢"), paceSlider_->toolTip());
    fastCaption_ = addCaption(QStringLiteral("fastCaption"), QStringLiteral("快"), paceSlider_->toolTip());

    levelBox_ = new QComboBox(this);
    levelBox_->setObjectName(QStringLiteral("levelBox"));
    levelBox_->setToolTip(QStringLiteral("奖项等级(请设置后再抽奖)"));
    levelBox_->setEditable(false);
    levelBox_->setFixedSize(150, 23);

    // countChosen is connected before the lambda, so its receivers run before requestChanged sees
    // the new count.
    connect(countBox_, &QSpinBox::valueChanged, this, &ControlBar::countChosen);
    const auto changed = [this] { Q_EMIT requestChanged(request()); };
    connect(countBox_, &QSpinBox::valueChanged, this, changed);
    connect(paceSlider_, &QSlider::valueChanged, this, changed);
    connect(levelBox_, &QComboBox::currentIndexChanged, this, changed);
}

void ControlBar::buildActions() {
    // Each action is owned by the bar, and its triggered signal is forwarded to the given member.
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
    // Exclusive in the group: checking one mode unchecks the other.
    for (QAction* mode : {fullScreenAction_, toolbarAction_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    // The bar starts in toolbar mode, matching fullScreen_'s initial false.
    toolbarAction_->setChecked(true);
    // The two modes must stay first: buildMenus puts the first two entries above a separator and
    // the rest below.
    QList<QAction*> screenActions{fullScreenAction_, toolbarAction_};
    const char* titleNames[] = {"showMainTitleAction", "showSubTitle1Action", "showSubTitle2Action"};
    const QString titleTexts[] = {QStringLiteral("显示主标题"), QStringLiteral("显示副标题1"),
                                  QStringLiteral("显示副标题2")};
    for (size_t i = 0; i < std::size(titleNames); ++i) {
        auto* title = new QAction(titleTexts[i], this);
        title->setObjectName(QString::fromLatin1(titleNames[i]));
        // i is captured by value, so the three titles emit 0, 1 and 2 in order.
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
        // Each menu takes the bar as parent, so the bar's style sheet reaches it.
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        m->addActions(actions);
        return m;
    };
    screenMenu_ = menu("screenMenu", screenActions.mid(0, 2));
    // Shows the full-screen action's tooltip, the hint about Enter in full screen.
    screenMenu_->setToolTipsVisible(true);
    screenMenu_->addSeparator();
    screenMenu_->addActions(screenActions.mid(2));

    optionsButton_->setMenu(menu("optionsMenu", options));
    // InstantPopup: a click opens the menu straight away and emits no clicked.
    optionsButton_->setPopupMode(QToolButton::InstantPopup);
    helpButton_->setMenu(menu("helpMenu", help));
    helpButton_->setPopupMode(QToolButton::InstantPopup);

    // A click lists the winners; holding the button or a right click offers the journal too.
    QMenu* winnersMenu = menu("winnersMenu", winners);
    winnersButton_->setMenu(winnersMenu);
    // DelayedPopup: a quick click emits clicked, which lists the winners, while pressing and
    // holding opens the menu.
    winnersButton_->setPopupMode(QToolButton::DelayedPopup);
    winnersButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens the same menu at the click point, mapped from button to screen
    // coordinates.
    connect(winnersButton_, &QToolButton::customContextMenuRequested, this,
            [this, winnersMenu](const QPoint& at) { winnersMenu->popup(winnersButton_->mapToGlobal(at)); });
}

draw::DrawRequest ControlBar::request() const {
    // The fields are the level text (empty when no level is chosen), the count and the pace in
    // milliseconds.
    return {levelBox_->currentText(), countBox_->value(), paceSlider_->value()};
}

void ControlBar::setDrawMode(store::DrawMode mode, int photoNumber) {
    // The range is set before the value, so a photo number outside the mode's range is clamped by
    // QSpinBox. In other modes the old value stays, clamped to the new range.
    countBox_->setRange(1, draw::mostPerDraw(mode));
    if (mode == store::DrawMode::Photos) {
        countBox_->setValue(photoNumber);
    }
    // The box is re-enabled here even if setCountEditable(false) locked it.
    countBox_->setEnabled(true);
    // Emitted even when nothing changed, so listeners always get the request for the new mode.
    Q_EMIT requestChanged(request());
}

void ControlBar::setLevels(const QStringList& levels) {
    levelBox_->clear();
    levelBox_->addItems(levels);
    // Selects the first level, or none (-1) for an empty list. The index change reaches
    // requestChanged through the connection in buildControls.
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
    // The colour is set through the label's WindowText palette role, not its style sheet.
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
    // The bar is hidden in full screen. setChecked marks the mode in the menu without emitting
    // triggered, so the mode signals are not sent again.
    setVisible(!fullScreen);
    (fullScreen ? fullScreenAction_ : toolbarAction_)->setChecked(true);
}

void ControlBar::applySkin(const QString& skinFile) {
    // If the skin loads but leaves the bar without a style sheet, the plain look comes back. If
    // loading fails, the current style stays.
    if (widgets::loadSkin(skinFile, this) && styleSheet().isEmpty()) {
        setStyleSheet(kPlainBarStyle);
    }
}

void ControlBar::fitCountBox() {
    // The hidden probe is set to kMostLines, the widest number the box may show, and measured
    // under the current font and skin. It is destroyed on return.
    QSpinBox probe(this);  // in the bar, so the skin's style sheet reaches it as it reaches the box
    probe.hide();
    probe.setFont(countBox_->font());
    probe.setRange(1, draw::kMostLines);
    probe.setValue(draw::kMostLines);
    // Four pixels of slack are added to the probe's width, and the result never drops below
    // kNarrowestCountBox.
    countBox_->setFixedWidth(std::max(kNarrowestCountBox, probe.sizeHint().width() + 4));
}

void ControlBar::layOut(int screenWidth) {
    // Command buttons go left to right from x = 4, 2 px apart, each as wide as its size hint.
    int left = 4;
    for (QToolButton* button : {optionsButton_, winnersButton_, journalButton_, helpButton_, exitButton_}) {
        button->setFixedWidth(button->sizeHint().width());
        button->move(left, (kHeight - button->height()) / 2);
        left += button->width() + 2;
    }
    for (QLabel* caption : {countCaption_, slowCaption_, fastCaption_}) {
        caption->setFixedSize(caption->sizeHint().width(), 23);
    }
    // Right to left; a caption stands close to its control, controls keep a wider gap between them.
    const std::pair<QWidget*, int> rightToLeft[] = {
        {levelBox_, 10},    {fastCaption_, kCaptionGap}, {paceSlider_, kCaptionGap},
        {slowCaption_, 10}, {countBox_, kCaptionGap},    {countCaption_, 8}};
    // The controls go right to left from 6 px inside the bar's right edge. On a 1920-wide bar, the
    // 150-wide level box lands at x = 1764 and the next control ends 10 px further left, at 1754.
    int right = width() - 6;
    for (const auto& [control, gap] : rightToLeft) {
        right -= control->width();
        control->move(right, (kHeight - control->height()) / 2);
        right -= gap;
    }
    // The status label fills the space left between the two groups, with a 4 px margin at each
    // end. Its width is clamped to 0 when the groups overlap.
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
        // Hovering the level box reports the current level; the event still goes on to the box.
        Q_EMIT levelHovered(levelBox_->currentText());
    }
    // A key this filter handles is consumed, so the focused widget never sees it.
    if (event->type() == QEvent::KeyPress && handleKey(watched, event)) {
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// In full screen the keys drive the draw wherever the keyboard is in the window, and Esc leaves full screen, as
// everywhere else on the desktop. In toolbar mode the focused control keeps its keys; only F1 and the answer to
// what waits on the stage are the window's.
bool ControlBar::handleKey(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees every object in the application. Only widgets in the bar's own window are
    // handled, so keys in other windows are left alone.
    if (!widget || widget->window() != window()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Esc is always an answer key; Enter is one only in full screen.
    const bool answerKey =
        key->key() == Qt::Key_Escape || (fullScreen_ && drawKeyOf(key->key()) == draw::DrawKey::Next);
    // An answer key is consumed even when it auto-repeats, so a held key never falls through to
    // the focused control.
    if (answerPending_ && answerKey) {
        if (!key->isAutoRepeat()) {
            Q_EMIT answered();
        }
        return true;
    }
    // F1 asks for help in either mode; '?' does so only in full screen, where it cannot be typed
    // into a control.
    const bool helpKey = key->key() == Qt::Key_F1 || (fullScreen_ && key->key() == Qt::Key_Question);
    if (helpKey) {
        if (!key->isAutoRepeat()) {
            Q_EMIT keyHelpChosen();
        }
        return true;
    }
    if (!fullScreen_) {
        // In toolbar mode every other key stays with the focused control.
        return false;
    }
    if (const std::optional<draw::DrawKey> drawKey = drawKeyOf(key->key())) {
        // A held key repeats; only the press itself counts.
        if (!key->isAutoRepeat()) {
            Q_EMIT drawKeyPressed(*drawKey);
        }
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        // Esc leaves full screen through the same signal as the toolbar menu action.
        Q_EMIT toolbarChosen();
        return true;
    }
    return handleChoiceKey(*key);
}

// Up and down choose the level, left and right (or minus and plus) the count; the boxes keep their ranges and,
// while a roll runs, their lock.
bool ControlBar::handleChoiceKey(const QKeyEvent& key) {
    int levelStep = 0;
    int countStep = 0;
    switch (key.key()) {
        case Qt::Key_Up:
            levelStep = -1;
            break;
        case Qt::Key_Down:
            levelStep = 1;
            break;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            countStep = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Plus:
        // Equal is handled too, because on many keyboards Plus needs Shift on the same key.
        case Qt::Key_Equal:
            countStep = 1;
            break;
        default:
            return false;
    }
    // The check applies to the box this key would change. While that box is locked, the key is
    // still consumed and the operator is told why nothing changed.
    if (!(levelStep != 0 ? levelBox_ : static_cast<QWidget*>(countBox_))->isEnabled()) {
        Q_EMIT keyboardChoice(QStringLiteral("正在抽奖，停止后才能更改奖项和人数"));
        return true;
    }
    // The count check keeps clamp from getting an upper bound below zero on an empty box. Stepping
    // stops at the first and last level; it never wraps.
    if (levelStep != 0 && levelBox_->count() > 0) {
        levelBox_->setCurrentIndex(std::clamp(levelBox_->currentIndex() + levelStep, 0, levelBox_->count() - 1));
    }
    if (countStep != 0) {
        // QSpinBox clamps to its range, so a step past either end leaves the value as it is. The
        // choice text is still reported.
        countBox_->setValue(countBox_->value() + countStep);
    }
    Q_EMIT keyboardChoice(choiceText());
    return true;
}

QString ControlBar::choiceText() const {
    // For level "A" and count 3 the text reads "A · 每次 3 人". With no levels, a fixed placeholder
    // stands in for the level.
    const QString level = levelBox_->count() > 0 ? levelBox_->currentText() : QStringLiteral("未设奖项");
    return QStringLiteral("%1 · 每次 %2 人").arg(level).arg(countBox_->value());
}

}  // namespace screen
