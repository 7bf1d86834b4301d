#pragma once

#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace platform {
class BusyCursor;
}

namespace store {
class Connection;
class EventSettings;
}  // namespace store

namespace pool {
class PhotoImport;
}

namespace options {

class ImportProgressDialog;
class PhotoList;

// The page "照片抽奖选项": the photo folder, how photos show and the congratulation words. Its lower part,
// photoListArea(), holds the photo import and the photo list.
class PhotoPage : public QWidget {
    Q_OBJECT

public:
    PhotoPage(const QString& appPath, store::Connection& connection, QWidget* parent = nullptr);
    ~PhotoPage() override;

    void loadFolder(const store::EventSettings& settings);
    // Full screen, the congratulation and the photo count.
    void loadOptions(const store::EventSettings& settings);

    QString photoFolder() const;  // as typed
    bool autoCompress() const;    // read by the photo import, never saved
    bool photosFilled() const;    // "全屏显示抽奖照片"
    int photoNumber() const;
    bool showWinner() const;
    bool showWinnerName() const;
    bool showWinnerClass() const;
    QString congratulationOpening() const;
    QString congratulationMiddle() const;

    // The empty panel under the options, laid out top to bottom, for the photo import and list.
    QWidget* photoListArea() const { return photoListArea_; }
    PhotoList* photoList() const { return photoList_; }
    pool::PhotoImport* photoImport() const { return import_; }
    // Opened with the dialog, for its whole life.
    bool openPhotoList();

    // Handlers.
    void choosePhotoFolder();
    // A folder that does not exist is reported and the box gets the focus; the text stays as typed.
    void validatePhotoFolder();
    // Imports the folder's JPEG files as candidates; the work goes on in the event loop behind a progress box.
    void importPhotos();
    // 导入名册…: people from a roster, each with the photo found for them in a folder.
    void importRoster();

private:
    void buildCongratulation();
    // The folder the box names: a text starting with "." is a folder beside the program.
    QString folderOnDisk() const;
    void importProgressed(int done, int total, const QString& file);
    void importFinished(bool cancelled);

    QString appPath_;
    store::Connection& connection_;
    QLineEdit* photoFolderEdit_;
    QPushButton* choosePhotoFolderButton_;
    QCheckBox* autoCompressCheck_;
    QCheckBox* photosFilledCheck_;
    QSpinBox* photoNumberSpin_;
    QCheckBox* showWinnerCheck_ = nullptr;
    QLineEdit* congratulationOpeningEdit_ = nullptr;
    QCheckBox* showWinnerNameCheck_ = nullptr;
    QLineEdit* congratulationMiddleEdit_ = nullptr;
    QCheckBox* showWinnerClassCheck_ = nullptr;
    QWidget* photoListArea_;
    QPushButton* importButton_;
    PhotoList* photoList_;
    pool::PhotoImport* import_;
    ImportProgressDialog* progress_ = nullptr;
    std::unique_ptr<platform::BusyCursor> busy_;
};

}  // namespace options
