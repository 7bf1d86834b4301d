/*
 * Builds a floating key-help plate over a stage widget: a title across two columns, then one row
 * per pair from keys(), with the key in a badge beside its meaning. It starts hidden. toggle()
 * shows or hides it, and place() sizes its text and margins from the stage height and centres it,
 * again on each stage resize while the plate is visible.
 */
#include "screen/key_help_overlay.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <utility>

namespace screen {

KeyHelpOverlay::KeyHelpOverlay(QWidget* stage) : QFrame(stage) {
    setObjectName(QStringLiteral("keyHelp"));
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(
        QStringLiteral("#keyHelp { background: rgba(24, 10, 8, 228); border: 1px solid #d8a84a; border-radius: 12px; }"
                       "#keyHelp QLabel { color: #fff3dc; background: transparent; }"
                       "#keyHelp QLabel#keyHelpTitle { color: #f3d27a; }"
                       "#keyHelp QLabel[key=\"true\"] { color: #4a0a0d; background: #f3d27a; border-radius: 5px;"
                       " padding: 2px 10px; }"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    title_ = new QLabel(QStringLiteral("快捷键"), this);
    title_->setObjectName(QStringLiteral("keyHelpTitle"));
    grid->addWidget(title_, 0, 0, 1, 2, Qt::AlignHCenter);
    int row = 1;
    for (const auto& [key, meaning] : keys()) {
        auto* keyLabel = new QLabel(key, this);
        // The style sheet's [key="true"] selector gives this label the gold badge look; the
        // meaning labels lack the property and keep the plain text colour.
        keyLabel->setProperty("key", true);
        keyLabel->setAlignment(Qt::AlignCenter);
        auto* meaningLabel = new QLabel(meaning, this);
        grid->addWidget(keyLabel, row, 0);
        grid->addWidget(meaningLabel, row, 1);
        labels_ << keyLabel << meaningLabel;
        ++row;
    }
    // Lets eventFilter see the stage's resizes, so the plate follows the stage.
    stage->installEventFilter(this);
    hide();
}

QList<std::pair<QString, QString>> KeyHelpOverlay::keys() {
    return {
        {QStringLiteral("回车"), QStringLiteral("清空屏幕，准备下一次抽奖")},
        {QStringLiteral("空格"), QStringLiteral("开始滚动 / 定格中奖者")},
        {QStringLiteral("↑  ↓"), QStringLiteral("选择奖项（全屏时）")},
        {QStringLiteral("←  →  或  −  +"), QStringLiteral("每次抽奖人数（全屏时）")},
        {QStringLiteral("Esc"), QStringLiteral("退出全屏；正在滚动时，用“抽奖”按钮或空格定格")},
        {QStringLiteral("F1  或  ?"), QStringLiteral("显示或关闭本帮助")},
    };
}

void KeyHelpOverlay::toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    // Placed before showing, because resizes while hidden are skipped and the fonts may be stale.
    place();
    show();
    raise();
}

// In the middle of the stage, its letters sized for the screen it stands on.
void KeyHelpOverlay::place() {
    const QWidget* stage = parentWidget();
    // Text height follows the stage: a 1080-pixel stage gives 30 pixels, a 40-pixel title and
    // margins of 60, 30, 60 and 45; tiny or huge stages stop at 14 or 48.
    const int pixels = std::clamp(stage->height() / 36, 14, 48);
    QFont font = this->font();
    font.setPixelSize(pixels);
    for (QLabel* label : labels_) {
        label->setFont(font);
    }
    QFont titleFont = font;
    titleFont.setPixelSize(pixels * 4 / 3);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    layout()->setContentsMargins(pixels * 2, pixels, pixels * 2, pixels * 3 / 2);
    // Never larger than the stage, so the centring offsets below are never negative.
    const QSize size = sizeHint().boundedTo(stage->size());
    setGeometry((stage->width() - size.width()) / 2, (stage->height() - size.height()) / 2, size.width(),
                size.height());
}

bool KeyHelpOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace screen
