/*
 * Declares the draw window, which holds references to the program values and data module passed
 * in, so both must outlive it; its query runs on the module's connection.
 */
#pragma once

#include <QWidget>

#include "store/data_module.h"
#include "store/program_values.h"

namespace screen {

// The draw screen.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1(store::ProgramValues& values, store::TDataModule2& dataModule, QWidget* parent = nullptr);

    const QString& AppPath() const { return values_.AppPath; }
    bool FullScreen = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillPrizeLevels();

    store::ProgramValues& values_;
    store::TDataModule2& data_;
    store::Query ADOQuery1;
    bool shownOnce_ = false;
};

}  // namespace screen
