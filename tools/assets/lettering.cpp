/*
 * Turns a Lettering style and a string into a glyph outline, then paints it in layers: glow, soft
 * shadow, outline and fill. letter centres the outline on a point, re-anchors a linear-gradient
 * fill to where the text ends up, and returns the painted bounds. letterVertical stacks the string
 * one character at a time down a column by calling letter for each.
 */
#include "assets/paint_kit.h"

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Lettering

QPainterPath textPath(const Lettering& style, const QString& text) {
    QFont f(style.family);
    f.setPixelSize(static_cast<int>(style.pixelSize));
    f.setWeight(static_cast<QFont::Weight>(style.weight));
    f.setItalic(style.italic);
    // Percentage spacing, where 100 is normal and 140 widens it by 40%. Zero means "unset", so the
    // font keeps its default spacing.
    if (style.letterSpacing != 0) {
        f.setLetterSpacing(QFont::PercentageSpacing, style.letterSpacing);
    }
    // No hinting, so outlines keep their exact shape at any size instead of snapping to a pixel
    // grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    // The text is placed with its baseline at y 0, so most of the path lies above the origin.
    // Callers move it by its bounding box.
    path.addText(0, 0, f, text);
    return path;
}

namespace {

// The layers are drawn back to front: glow, shadow, outline, fill. Each later layer covers the
// earlier ones.
void paintLetters(QPainter& p, const Lettering& style, const QPainterPath& path) {
    p.save();
    if (style.glowColor.alpha() > 0) {
        // Four strokes run from widest and faintest to narrowest and strongest. For pixelSize 100,
        // widths are 12, 9, 6 and 3 px at alpha/5, /4, /3 and /2.
        for (int i = 4; i >= 1; --i) {
            p.strokePath(path, QPen(withAlpha(style.glowColor, style.glowColor.alpha() / (i + 1)),
                                    style.pixelSize * 0.03 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    if (style.shadow.alpha() > 0) {
        const QPainterPath shadow = path.translated(style.shadowOffset);
        // A soft edge from a few widening strokes.
        for (int i = 3; i >= 1; --i) {
            p.strokePath(shadow, QPen(withAlpha(style.shadow, style.shadow.alpha() / (2 * i + 1)),
                                      style.pixelSize * 0.018 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.fillPath(shadow, style.shadow);
    }
    if (style.outlineWidth > 0) {
        // The pen is doubled because the fill drawn next hides the inner half of the stroke,
        // leaving about outlineWidth visible.
        p.strokePath(path, QPen(style.outline, style.outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.fillPath(path, style.fill);
    p.restore();
}

}  // namespace

QRectF letter(QPainter& p, const Lettering& style, const QString& text, QPointF center) {
    QPainterPath path = textPath(style, text);
    // Moves the bounding-box centre onto center.
    path.translate(center - path.boundingRect().center());
    Lettering local = style;
    if (style.fill.gradient() && style.fill.gradient()->type() == QGradient::LinearGradient) {
        // Gradients given for the text's height follow it to where it is drawn.
        const QRectF b = path.boundingRect();
        // The copy keeps the gradient stops and spread. Only the endpoints are reset to run from
        // the text's top to its bottom. Other gradient types keep their original coordinates.
        QLinearGradient g(*static_cast<const QLinearGradient*>(style.fill.gradient()));
        g.setStart(QPointF(b.left(), b.top()));
        g.setFinalStop(QPointF(b.left(), b.bottom()));
        local.fill = QBrush(g);
    }
    paintLetters(p, local, path);
    return path.boundingRect();
}

void letterVertical(QPainter& p, const Lettering& style, const QString& text, QPointF center, qreal step) {
    // Each QChar is drawn separately, and character i is centred at center plus i*step downward.
    for (int i = 0; i < text.size(); ++i) {
        letter(p, style, text.mid(i, 1), center + QPointF(0, i * step));
    }
}

}  // namespace assets
