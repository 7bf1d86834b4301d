#pragma once

class QWidget;

namespace options {

// Moves a window, frame included, to the middle of the free area of the screen it is on.
void centreOnScreen(QWidget& window);

}  // namespace options
