/*
 * Builds the draw window on a shared program-values object and data module: the constructor points
 * the module's connection at the event database under the program path, and the first show runs
 * the prize-level query once to open it.
 */
#include "screen/main_window.h"

#include "platform/messages.h"
#include "store/db_error.h"
#include "store/settings.h"
#include "store/statements.h"

namespace screen {

TForm1::TForm1(store::ProgramValues& values, store::TDataModule2& dataModule, QWidget* parent)
    : QWidget(parent), values_(values), data_(dataModule), ADOQuery1(&dataModule.ADOConnection1) {
    setObjectName(QStringLiteral("Form1"));
    data_.ADOConnection1.setConnectionString(store::EventConnectionString(values_.AppPath));
    FullScreen = false;
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent comes on every show; the flag keeps the query to the first one.
    if (!shownOnce_) {
        shownOnce_ = true;
        FillPrizeLevels();
    }
}

void TForm1::FillPrizeLevels() {
    // The first statement opens the database; its failure is shown and the program keeps running.
    try {
        ADOQuery1.setStatement(store::statements::prizeLevels());
        ADOQuery1.open();
        ADOQuery1.close();
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
    }
}

}  // namespace screen
