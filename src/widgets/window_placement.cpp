/*
 * Moves a window so it sits centred in its screen's available area or over its parent's top-level
 * frame, using the screen when there is no parent.
 */
#include "widgets/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace widgets {

namespace {

const QScreen* screenOf(const QWidget* window) {
    if (const QWidget* parent = window->parentWidget()) {
        return parent->window()->screen();
    }
    // The primary screen can still be null, and centreOnScreen then leaves the window where it is.
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void centreIn(QWidget* window, const QRect& area) {
    // An 800×600 window in a 1920×1040 area at the origin moves to (560, 220).
    window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), area).topLeft());
}

}  // namespace

void centreOnScreen(QWidget* window) {
    if (const QScreen* screen = screenOf(window)) {
        centreIn(window, screen->availableGeometry());
    }
}

void centreOverParent(QWidget* window) {
    if (const QWidget* parent = window->parentWidget()) {
        centreIn(window, parent->window()->frameGeometry());
    } else {
        centreOnScreen(window);
    }
}

}  // namespace widgets
