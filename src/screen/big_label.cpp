/*
 * Paints lines joined by "\r" as centred, wrapped text blocks with a drop shadow and an optional
 * translucent plate behind them. Setters, font changes and resizes only mark the layout dirty.
 * layOut runs lazily from paintEvent, textBlockHeight or shownPixelSize, and stores the
 * QTextLayouts it builds so paintEvent can draw the positioned lines. layOut fits the text by
 * closing up line spacing and then shrinking the font. fittingPointSize instead searches for a
 * size using textHeight, which measures without columns or closed-up spacing.
 */
#include "screen/big_label.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QTextOption>

namespace screen {

BigLabel::BigLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("bigLabel"));
    // Clicks pass through the label to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void BigLabel::setRawText(const QString& text) {
    if (text == raw_) {
        return;
    }
    raw_ = text;
    QString shown = text;
    // QLabel's own text gets real line breaks, while raw_ keeps "\r", which layOut and textHeight
    // split on.
    shown.replace(QChar(13), QChar(10));
    QLabel::setText(shown);  // keeps text() meaningful for accessibility and tests
    dirty_ = true;
    update();
}

void BigLabel::setTextColour(const QColor& colour) {
    if (colour_ != colour) {
        colour_ = colour;
        update();
    }
}

void BigLabel::setBacking(bool backing) {
    if (backing_ != backing) {
        backing_ = backing;
        update();
    }
}

void BigLabel::setVerticalAlignment(Qt::Alignment alignment) {
    // Only the vertical bits are kept, and the horizontal alignment stays centred.
    vertical_ = alignment & Qt::AlignVertical_Mask;
    setAlignment(Qt::AlignHCenter | vertical_);
    update();
}

void BigLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        dirty_ = true;
    }
    QLabel::changeEvent(event);
}

void BigLabel::resizeEvent(QResizeEvent* event) {
    dirty_ = true;
    QLabel::resizeEvent(event);
}

void BigLabel::setColumns(int most) {
    // A value below 1 is clamped, so setColumns(0) gives one column.
    if (columns_ != std::max(1, most)) {
        columns_ = std::max(1, most);
        dirty_ = true;
        update();
    }
}

void BigLabel::layOut() {
    layouts_.clear();
    layoutHeight_ = 0;
    // With empty text there are no layouts and a height of 0, so paintEvent draws nothing.
    if (raw_.isEmpty()) {
        dirty_ = false;
        return;
    }
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = raw_.split(QChar(13));
    const int columns = paragraphs.size() >= 6 ? columns_ : 1;
    const int perColumn = static_cast<int>((paragraphs.size() + columns - 1) / columns);
    const qreal room = height();
    QFont used = font();
    // There are at most 40 attempts, and each one after the first uses a smaller font.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const qreal gap = columns > 1 ? QFontInfo(used).pixelSize() : 0;
        const qreal columnWidth = (width() - gap * (columns - 1)) / columns;
        layouts_.clear();
        std::vector<std::vector<QTextLine>> lines(static_cast<size_t>(columns));
        std::vector<qreal> natural(static_cast<size_t>(columns), 0);
        for (int p = 0; p < paragraphs.size(); ++p) {
            const auto column = static_cast<size_t>(p / perColumn);
            // The layouts are kept in layouts_ because their QTextLine handles are only valid
            // while the layout that made them exists.
            auto layout = std::make_unique<QTextLayout>(paragraphs.at(p), used, this);
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(columnWidth);
                natural[column] += line.height();
                lines[column].push_back(line);
            }
            layout->endLayout();
            layouts_.push_back(std::move(layout));
        }
        // Ten lines must all be seen. When the font's own line spacing would push them off the label, the
        // lines close up to one em apart (the spacing of the classic Chinese screen fonts); only when even
        // that overflows does the font shrink.
        const qreal em = QFontInfo(used).pixelSize();
        layoutHeight_ = 0;
        for (size_t c = 0; c < lines.size(); ++c) {
            // For example, with a room of 600, ten lines of 80 (800 natural) and an em of 50, the
            // pitch is 60, so each line steps 60 and rises 10 to stay centred in its step. With an
            // em of 70 the pitch is 70, the block is 700, and the font shrinks.
            const qreal pitch =
                natural[c] <= room ? 0 : std::max(room / static_cast<qreal>(std::max<size_t>(1, lines[c].size())), em);
            qreal y = 0;
            for (QTextLine& line : lines[c]) {
                // The step is never larger than the line's own height, so closing up never spreads
                // the lines apart.
                const qreal step = pitch > 0 ? std::min(pitch, line.height()) : line.height();
                line.setPosition(QPointF(static_cast<qreal>(c) * (columnWidth + gap), y - (line.height() - step) / 2));
                y += step;
            }
            layoutHeight_ = std::max(layoutHeight_, y);
        }
        shownPixels_ = static_cast<int>(em);
        // The loop stops once the block fits, or at 8 points even if the block still overflows.
        if (layoutHeight_ <= room || used.pointSizeF() <= 8) {
            break;
        }
        // Font sizes snap to whole pixels, so a step by the bare ratio can land on the same size again: every
        // step shrinks by at least a little, until the block fits on every screen.
        used.setPointSizeF(std::max<qreal>(8, used.pointSizeF() * std::min<qreal>(room / layoutHeight_, 0.97)));
    }
    dirty_ = false;
}

int BigLabel::shownPixelSize() {
    if (dirty_) {
        layOut();
    }
    return shownPixels_;
}

qreal BigLabel::textBlockHeight() {
    if (dirty_) {
        layOut();
    }
    return layoutHeight_;
}

// Sums the natural line heights at the full label width, without the columns and closed-up spacing
// that layOut uses.
qreal BigLabel::textHeight(const QFont& font) const {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal total = 0;
    for (const QString& paragraph : raw_.split(QChar(13))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            total += line.height();
        }
        layout.endLayout();
    }
    return total;
}

int BigLabel::fittingPointSize(int maxPointSize) const {
    // A binary search over sizes 1 to maxPointSize. Rounding the middle up means that setting low
    // to middle always makes progress, and the result is 1 when nothing fits.
    int low = 1;
    int high = std::max(1, maxPointSize);
    QFont probe = font();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        probe.setPointSize(middle);
        if (textHeight(probe) <= height() * 0.92) {  // room for the plate's margin
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

void BigLabel::paintEvent(QPaintEvent*) {
    if (dirty_) {
        layOut();
    }
    if (layouts_.empty()) {
        return;
    }
    qreal top = 0;
    if (vertical_ & Qt::AlignBottom) {
        top = height() - layoutHeight_;
    } else if (vertical_ & Qt::AlignVCenter) {
        top = (height() - layoutHeight_) / 2;
    }
    // With top alignment, top stays 0.
    top = std::max<qreal>(0, top);  // a block taller than the label keeps its first line on screen
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (backing_) {
        // The margin is at least 12 and grows with the font, a third of its point size.
        const qreal margin = std::max<qreal>(12.0, font().pointSizeF() / 3.0);
        QRectF block;
        if (columns_ > 1) {
            // The same plate whatever the rolling lines' widths.
            block = QRectF(margin, top, width() - 2 * margin, layoutHeight_);
        }
        // With one column the plate is the union of the painted lines' rectangles; blank lines add
        // no width and are skipped.
        for (const auto& layout : layouts_) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                if (line.naturalTextWidth() > 0) {
                    block |= line.naturalTextRect().translated(0, top);
                }
            }
        }
        // The plate is skipped when no line has any visible text.
        if (!block.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(255, 215, 120, 150), 2));
            painter.setBrush(QColor(70, 0, 8, 150));
            painter.drawRoundedRect(block.adjusted(-margin, -margin / 2, margin, margin / 2), margin, margin);
        }
    }
    const qreal shadow = std::max<qreal>(2.0, font().pointSizeF() / 24.0);
    // Dark text under a lightness of 60 gets a light shadow, and other text gets a dark one.
    const QColor shade = colour_.lightness() < 60 ? QColor(255, 255, 255, 110) : QColor(0, 0, 0, 150);
    // The shadow is drawn first at its offset, then the text at offset 0 on top of it.
    for (const auto& [offset, colour] : {std::pair{shadow, shade}, std::pair{qreal(0), colour_}}) {
        painter.setPen(colour);
        for (const auto& layout : layouts_) {
            layout->draw(&painter, QPointF(offset, top + offset));
        }
    }
}

}  // namespace screen
