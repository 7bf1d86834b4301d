/*
 * Shows the operator's messages on a plate over the stage. showNotice queues refusals that wait
 * for answer(). showInfo shows a passing message that a single-shot timer hides after kInfoMs,
 * unless a notice is waiting by then. Both go through present(), which sizes the fonts to the
 * stage, sets the property the stylesheet keys on and lets place() fit the plate to its words at
 * the bottom centre. The stage's resize events, caught by eventFilter, place a visible plate
 * again; waitingChanged fires only when the notice list turns non-empty or empty.
 */
#include "screen/operator_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace screen {

namespace {

// How long an info message stays up before the timer hides it, in milliseconds.
constexpr int kInfoMs = 2500;
// What the plate may show at most, so a flood of database errors cannot fill the stage.
constexpr int kMostNotices = 3;

// The text follows the stage height: a 1080-pixel stage gives 1080 / 45 = 24 pixels, a 500-pixel
// one the floor of 14, and any stage from 1845 pixels up the ceiling of 40.
int textPixels(const QWidget* stage) {
    return std::clamp(stage->height() / 45, 14, 40);
}

}  // namespace

OperatorStrip::OperatorStrip(QWidget* stage) : QFrame(stage) {
    setObjectName(QStringLiteral("operatorStrip"));
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to the stage beneath, so the plate never takes a click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Set here, not by the skin: the plate must read the same over every background and skin.
    setStyleSheet(
        QStringLiteral("#operatorStrip { background: rgba(24, 10, 8, 242); border: 1px solid rgba(216, 168, 74, 160);"
                       " border-radius: 8px; }"
                       "#operatorStrip[notice=\"true\"] { border: 1px solid #e0a93a; border-left: 5px solid #e0a93a; }"
                       "#operatorStripText { color: #fff3dc; background: transparent; }"
                       "#operatorStripHint { color: rgba(255, 233, 168, 170); background: transparent; }"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("operatorStripText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    hint_ = new QLabel(QStringLiteral("回车或 Esc 关闭"), this);
    hint_->setObjectName(QStringLiteral("operatorStripHint"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 14, 8);
    layout->setSpacing(18);
    layout->addWidget(label_, 1);
    layout->addWidget(hint_, 0, Qt::AlignBottom);
    infoClock_ = new QTimer(this);
    infoClock_->setSingleShot(true);
    infoClock_->setInterval(kInfoMs);
    // When the info time runs out, the plate hides only if no notice arrived meanwhile; a waiting
    // notice keeps it up.
    connect(infoClock_, &QTimer::timeout, this, [this] {
        if (!isWaiting()) {
            hide();
        }
    });
    // Watching the stage lets eventFilter move the plate when the stage is resized.
    stage->installEventFilter(this);
    hide();
}

void OperatorStrip::showNotice(const QString& text) {
    notices_.append(text.trimmed());
    // Only the newest kMostNotices are kept: with three stored, a fourth drops the oldest.
    if (notices_.size() > kMostNotices) {
        notices_.remove(0, notices_.size() - kMostNotices);
    }
    present(notices_.join(QLatin1Char('\n')), true);
    // Waiting begins only when the list goes from empty to one; later notices add lines without a
    // second signal.
    if (notices_.size() == 1) {
        Q_EMIT waitingChanged(true);
    }
}

void OperatorStrip::showInfo(const QString& text) {
    if (isWaiting()) {
        // The refusal stays until answered; the choice that may mend it shows under it.
        present(notices_.join(QLatin1Char('\n')) + QLatin1Char('\n') + text, true);
        return;
    }
    // With no notice waiting, the info shows without the hint and restarts the timer, so each new
    // info gets the full kInfoMs.
    present(text, false);
    infoClock_->start();
}

void OperatorStrip::answer() {
    // Read before clearing, so waitingChanged(false) is emitted only when notices were really
    // waiting.
    const bool was = isWaiting();
    notices_.clear();
    hide();
    if (was) {
        Q_EMIT waitingChanged(false);
    }
}

void OperatorStrip::clear() {
    answer();
}

QString OperatorStrip::text() const {
    // A hidden plate reports no text, though the label still holds its last one.
    return isVisible() ? label_->text() : QString();
}

void OperatorStrip::present(const QString& text, bool notice) {
    QFont font = label_->font();
    font.setPixelSize(textPixels(parentWidget()));
    label_->setFont(font);
    QFont small = font;
    // The hint is two thirds of the text size but never below 12: text of 24 pixels gives a
    // 16-pixel hint.
    small.setPixelSize(std::max(12, font.pixelSize() * 2 / 3));
    hint_->setFont(small);
    hint_->setVisible(notice);
    label_->setText(text);
    // The stylesheet's notice selector is matched again only after unpolish and polish, so without
    // them the border would not follow the property.
    setProperty("notice", notice);
    style()->unpolish(this);
    style()->polish(this);
    // Placed after the text and the hint's visibility are set, because place() measures both.
    place();
    show();
    raise();
}

// Centred in the band below the photos, as wide as the words need and never wider than most of the stage.
void OperatorStrip::place() {
    const QWidget* stage = parentWidget();
    const int widest = stage->width() * 3 / 4;
    const QMargins margins = layout()->contentsMargins();
    // extra is the side margins plus, when the hint shows, its width and the layout's spacing of
    // 18; on a 1920-pixel stage the text gets at most 1440 minus extra.
    const int extra =
        margins.left() + margins.right() + (hint_->isVisibleTo(this) ? hint_->sizeHint().width() + 18 : 0);
    const int textWidth = std::min(
        widest - extra, label_->fontMetrics()
                                .boundingRect(QRect(0, 0, widest - extra, 10000), Qt::TextWordWrap, label_->text())
                                .width() +
                            4);
    const int width = std::min(widest, textWidth + extra);
    // The height comes from wrapping the text at the width just chosen.
    const int height = label_->heightForWidth(textWidth) + margins.top() + margins.bottom();
    const int gap = std::max(8, stage->height() / 60);
    setGeometry((stage->width() - width) / 2, stage->height() - height - gap, width, height);
}

bool OperatorStrip::eventFilter(QObject* watched, QEvent* event) {
    // Only the stage's resizes count, and only while shown; a hidden plate is placed anew by
    // present().
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace screen
