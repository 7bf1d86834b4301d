#pragma once

#include "reports/winners_window.h"

class QSplitter;

namespace widgets {
class PictureBox;
}  // namespace widgets

namespace reports {

// The photo winners window: everybody who has won in the photo draw, grouped by prize level, with the
// selected winner's picture and the number of winners per level. It only reads.
class PhotoWinnersWindow : public WinnersWindow {
    Q_OBJECT

public:
    PhotoWinnersWindow(store::ProgramValues& values, store::EventDatabase& database, QWidget* parent = nullptr);

    // Shows the current winner's picture; a missing file keeps the picture shown before.
    void showWinnerPhoto();
    // Exports the winners into a workbook made from the template md.xlsx beside the program, then opens it.
    void exportWorkbook();

    widgets::PictureBox* photoBox() const { return photoBox_; }

private:
    QWidget* makeListPane();
    QWidget* makePhotoPane();

    QAction* exportAction_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* absentButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QSplitter* splitter_ = nullptr;
    widgets::PictureBox* photoBox_ = nullptr;
    QString appPath_;  // the event folder, where the export template lies
};

}  // namespace reports
