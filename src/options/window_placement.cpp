/*
 * Centres a window on its screen's available area by subtracting half its frame size from that
 * area's centre; without a screen, nothing moves.
 */
#include "options/window_placement.h"

#include <QScreen>
#include <QWidget>

namespace options {

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QSize frame = window.frameGeometry().size();
        window.move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

}  // namespace options
