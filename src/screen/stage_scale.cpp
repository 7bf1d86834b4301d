/*
 * Scales the stage's design sizes, fonts, text band and saved places from the 1080-pixel-high
 * design to the real screen. Every size goes through stageScale, which is the screen height
 * divided by kDesignHeight, so the width matters only for centring the band and for moving saved
 * points. A place is saved together with the screen it was made on as "WxH" text. screenFromText
 * reads that text back, and placeOnScreen moves the point in proportion.
 */
#include "screen/stage_scale.h"

#include <QPoint>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace screen {

qreal stageScale(const QSize& screen) {
    // A zero or negative height, as in a default QSize, gives 1.0, so nothing is ever divided by
    // zero.
    return screen.height() > 0 ? static_cast<qreal>(screen.height()) / kDesignHeight : 1.0;
}

int stagePixels(qreal designPixels, const QSize& screen) {
    // For example, 150 design pixels on a 768-high screen come to 150 * 768 / 1080 = 106.67, which
    // rounds to 107.
    return static_cast<int>(std::lround(designPixels * stageScale(screen)));
}

QFont boldStageFont(int pixelSize, int smallest) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("sans")});
    font.setBold(true);
    font.setPixelSize(std::max(smallest, pixelSize));
    return font;
}

QFont stageFont(const QFont& design, const QSize& screen) {
    QFont shown = design;
    const qreal scale = stageScale(screen);
    if (design.pixelSize() > 0) {
        // A font with a pixel size stays in pixels; otherwise its point size is scaled; a font
        // with neither is returned as it is. The size never drops below 1, even on a tiny screen.
        shown.setPixelSize(std::max(1, static_cast<int>(std::lround(design.pixelSize() * scale))));
    } else if (design.pointSizeF() > 0) {
        shown.setPointSizeF(std::max<qreal>(1, design.pointSizeF() * scale));
    }
    return shown;
}

QRect textBand(const QSize& screen) {
    const int width = stagePixels(1200, screen);
    // On 1920 x 1080 this gives (360, 150, 1200 x 730). On 1024 x 768 the width is 853 and the
    // left edge (1024 - 853) / 2 = 85.
    return {(screen.width() - width) / 2, stagePixels(150, screen), width, stagePixels(730, screen)};
}

QString screenText(const QSize& screen) {
    return QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
}

QSize screenFromText(const QString& text) {
    // Takes one to five digits on each side, with spaces allowed around them, so "1920 X 1080" and
    // " 800x600 " both match.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,5})\\s*[xX]\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return {};
    }
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // A zero side, as in "0x1080", gives an invalid QSize, which placeOnScreen treats as no saved
    // screen.
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

QPoint placeOnScreen(const QPoint& saved, const QSize& savedOn, const QSize& screen) {
    // The isValid and isEmpty tests also keep a zero or negative saved width or height out of the
    // division below.
    if (!savedOn.isValid() || savedOn == screen || savedOn.isEmpty()) {
        return saved;  // saved on this screen, or by a version that kept no screen: pixels as they are
    }
    // For example, x = 960 saved on a 1920-wide screen and shown on a 1280-wide one gives 960 *
    // 1280 / 1920 = 640.
    return {static_cast<int>(std::lround(static_cast<qreal>(saved.x()) * screen.width() / savedOn.width())),
            static_cast<int>(std::lround(static_cast<qreal>(saved.y()) * screen.height() / savedOn.height()))};
}

}  // namespace screen
