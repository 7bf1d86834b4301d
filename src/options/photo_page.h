#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace store {
class EventSettings;
}

namespace options {

// The page "照片抽奖选项": the photo folder, how photos show and the congratulation words. Its lower part,
// photoListArea(), holds the photo import and the photo list.
class PhotoPage : public QWidget {
    Q_OBJECT

public:
    explicit PhotoPage(const QString& appPath, QWidget* parent = nullptr);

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

    // Handlers.
    void choosePhotoFolder();
    // A folder that does not exist is reported and the box gets the focus; the text stays as typed.
    void validatePhotoFolder();

private:
    void buildCongratulation();

    QString appPath_;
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
};

}  // namespace options
