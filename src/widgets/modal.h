#pragma once

#include <functional>

class QDialog;

namespace widgets {

// How the program's own windows run modally (the options dialog, the winners lists, the journal, About): to
// their end with dialog.exec(), unless a runner was set.
void runModal(QDialog& dialog);

// Test hook: how modal windows run from now on, e.g. a runner that returns at once, so a test opens a window
// without waiting for a hand to close it. An empty runner restores dialog.exec().
using ModalRunner = std::function<void(QDialog&)>;
void setModalRunner(ModalRunner runner);

}  // namespace widgets
