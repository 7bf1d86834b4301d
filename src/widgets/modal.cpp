/*
 * Runs the program's modal windows through one replaceable function, held in a function-local
 * static so it exists before its first use.
 */
#include "widgets/modal.h"

#include <QDialog>
#include <utility>

namespace widgets {

namespace {

ModalRunner& runner() {
    static ModalRunner instance;
    return instance;
}

}  // namespace

void runModal(QDialog& dialog) {
    if (runner()) {
        runner()(dialog);
    } else {
        dialog.exec();
    }
}

void setModalRunner(ModalRunner next) {
    runner() = std::move(next);
}

}  // namespace widgets
