/*
 * A 30-pixel red strip across the stage's bottom edge shows a roll error, with a close button.
 * dismiss remembers the shown line, so the same error coming again stays hidden; clearError
 * forgets it, so any error shows again afterwards. The stage's resizes place the strip again
 * through the event filter, whether it is shown or not.
 */
#include "screen/roll_error_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace screen {

namespace {

constexpr int kHeight = 30;

}  // namespace

RollErrorStrip::RollErrorStrip(QWidget* stage) : QFrame(stage) {
    setObjectName(QStringLiteral("rollErrorStrip"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // Set here, not by the skin: the strip must read the same whatever skin the bar wears.
    setStyleSheet(
        QStringLiteral("#rollErrorStrip { background: rgba(60, 0, 0, 210); }"
                       "#rollErrorText { color: #ffe6a0; }"
                       "#rollErrorCloseButton { color: #ffe6a0; border: none; background: transparent; }"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("rollErrorText"));
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setPixelSize(15);
    label_->setFont(font);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("rollErrorCloseButton"));
    closeButton_->setText(QStringLiteral("×"));
    closeButton_->setToolTip(QStringLiteral("关闭"));
    closeButton_->setFocusPolicy(Qt::NoFocus);
    connect(closeButton_, &QToolButton::clicked, this, &RollErrorStrip::dismiss);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 4, 0);
    layout->addWidget(label_, 1);
    layout->addWidget(closeButton_);
    stage->installEventFilter(this);
    hide();
}

void RollErrorStrip::showError(const QString& text) {
    // simplified() folds line breaks and runs of spaces, so the error fits the strip's one line
    // and compares the same as the line that was dismissed.
    const QString line = QStringLiteral("抽奖滚动出错：%1").arg(text.simplified());
    if (line == dismissed_) {
        return;
    }
    label_->setText(line);
    // The tooltip keeps the error's own text, unfolded.
    label_->setToolTip(text);
    place();
    show();
    raise();
}

void RollErrorStrip::clearError() {
    dismissed_.clear();
    hide();
}

QString RollErrorStrip::text() const {
    return isVisible() ? label_->text() : QString();
}

void RollErrorStrip::dismiss() {
    // The dismissed line is remembered until clearError; showError skips an identical one.
    dismissed_ = label_->text();
    hide();
}

void RollErrorStrip::place() {
    const QWidget* stage = parentWidget();
    // Full width, flush with the stage's bottom edge.
    setGeometry(0, stage->height() - kHeight, stage->width(), kHeight);
}

bool RollErrorStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace screen
