#pragma once

namespace widgets {

// Puts the desktop's message boxes and pickers (QMessageBox, QInputDialog, QFontDialog, QColorDialog,
// QFileDialog) behind the platform seams. The program calls it once at start; tests never do, so every box
// and picker there answers through the test hooks.
void installDesktopDialogs();

}  // namespace widgets
