#pragma once

class QWidget;

namespace widgets {

// Centres a top-level window on the screen it shows on (its parent's, or the primary one).
void centreOnScreen(QWidget* window);

// Centres a top-level window over the window of its parent; without a parent, on the screen.
void centreOverParent(QWidget* window);

}  // namespace widgets
